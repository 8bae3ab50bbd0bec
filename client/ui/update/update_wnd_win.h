// CUpdateWnd: shown while the server sends a newer client. Counts 60 seconds with a cycling
// "系统正在升级." label, then offers the manual update through the web site or closing.
#pragma once

#include "client/protocol/replies.h"
#include "client/ui/common/client_services_win.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

class CUpdateWnd : public CSkinnedWnd {
 public:
  static constexpr int kCountdownSeconds = 60;

  explicit CUpdateWnd(ClientServices& services) : services_(services) {}

  // No owner, title "自动升级"; centred and shown (not modal).
  HWND CreateUpdate();
  int countdown() const { return countdown_; }
  // Verifies and installs the files the server sent; tells the merchant, in a box of this window,
  // when no new program was started.
  void InstallFiles(const protocol::FileListRcv& reply);

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIupdate"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnCreate();
  void Tick();

  ClientServices& services_;
  int countdown_ = kCountdownSeconds;
};

}  // namespace yy::client
