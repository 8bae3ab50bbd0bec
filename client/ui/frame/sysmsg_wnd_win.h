// CSysMsgWnd: one system message from the platform, in the bottom-right corner of the work area
// above the task bar, until the merchant closes it. SysMsgPopups keeps the open ones bounded: a
// flood of messages closes the oldest rather than exhausting the window handles.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

class SysMsgPopups;

class CSysMsgWnd : public CSkinnedWnd {
 public:
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UISysMsg"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND) override;

 private:
  friend class SysMsgPopups;
  CSysMsgWnd(SysMsgPopups& popups, std::wstring text) : popups_(popups), text_(std::move(text)) {}

  SysMsgPopups& popups_;
  std::wstring text_;
};

class SysMsgPopups {
 public:
  explicit SysMsgPopups(size_t limit = 10) : limit_(limit) {}
  // Closes every popup still open.
  ~SysMsgPopups();
  SysMsgPopups(const SysMsgPopups&) = delete;
  SysMsgPopups& operator=(const SysMsgPopups&) = delete;

  // A new topmost popup with `text`, on top of the earlier ones at the same place; shown without
  // taking the focus from the window the merchant types in.
  void Show(const std::wstring& text);
  size_t open() const { return open_.size(); }

 private:
  friend class CSysMsgWnd;
  void Gone(CSysMsgWnd* window);
  void Destroy(CSysMsgWnd* window);

  size_t limit_;
  std::deque<CSysMsgWnd*> open_;
};

}  // namespace yy::client
