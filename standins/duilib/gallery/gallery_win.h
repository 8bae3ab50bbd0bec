// The toolkit's gallery window: every control kind with Chinese text, wired the way client
// windows are (skinned skeleton, one Notify dispatching by type and control name).
#pragma once

#include <string>

#include "standins/duilib/duilib_win.h"

namespace duigallery {

class CGalleryWnd : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
 public:
  // Creates, centres and shows the gallery from gallery.xml of the resource folder.
  // quitOnClose: the process ends when the window goes (the gallery program).
  static CGalleryWnd* Open(bool quitOnClose);

  DuiLib::CPaintManagerUI& Manager() { return m_pm; }
  std::wstring BuildError() const { return m_sError; }
  std::wstring Status() const;
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIGallery"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  void OnCreate();
  void FillList();
  void SetStatus(const std::wstring& text);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnLink(DuiLib::TNotifyUI& msg);

  DuiLib::CPaintManagerUI m_pm;
  std::wstring m_sError;
  bool m_bQuitOnClose = false;
};

}  // namespace duigallery
