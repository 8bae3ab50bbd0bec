// The scrolling announcement: a label whose text moves 2 px to the left on every step and starts
// again from the right once it has scrolled past. A step repaints only the strip the text
// leaves and enters, not the whole label: the announcement runs all day, ten steps a second.
#pragma once

#include <string>

#include "standins/duilib/duilib_win.h"

namespace yy::client {

class CMarqueeUI : public DuiLib::CLabelUI {
 public:
  static constexpr int kStart = 670;  // the text's first offset from the label's left edge
  static constexpr int kStep = 2;

  LPCWSTR GetClass() const override { return L"MarqueeUI"; }
  void* GetInterface(const std::wstring& name) override;

  // New text; the scroll position is kept. The text restarts once the offset passes minus its
  // wrap width, 6 px per byte of its GBK form.
  void SetText(const std::wstring& text) override;
  // Shows the text at the current offset, then moves the offset on.
  void Step();
  int offset() const { return offset_; }
  int wrapWidth() const { return wrapWidth_; }

 private:
  int TextPixels();  // the drawn text's width in the label's font, measured once per text
  void InvalidateText(int from, int to);  // the label's part between these offsets

  int offset_ = kStart;
  int wrapWidth_ = 0;
  int pixels_ = -1;
};

// Builds <Marquee> elements of a layout as CMarqueeUI.
class CMarqueeBuilder : public DuiLib::IDialogBuilderCallback {
 public:
  DuiLib::CControlUI* CreateControl(LPCWSTR pstrClass) override;
};

}  // namespace yy::client
