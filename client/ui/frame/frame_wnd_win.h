// CFrameWindowWnd: the main window. Hidden until the login succeeds; receives every server
// message the dispatcher posts (WM_USER + n, the object in wParam, owned from then on), owns
// the navigation, the announcement marquee, the unread-message queue, the tray icon and the
// registry of open chat windows.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "client/protocol/replies.h"
#include "client/ui/common/account_state.h"
#include "client/ui/common/client_services_win.h"
#include "client/ui/frame/page_controller_win.h"
#include "client/ui/publish/publish_rules.h"
#include "client/ui/frame/skinned_window_win.h"
#include "client/ui/frame/tray_icon_win.h"

namespace yy::client {

class CMarqueeUI;
class CUpdateWnd;

inline constexpr wchar_t kMainTitle[] = L"\u5546\u5bb6-\u9e6c\u9e6c\u5e73\u53f0";  // 商家-鹬鹬平台
inline constexpr UINT kIconMain = 110;
inline constexpr UINT kIconBlink = 112;
inline constexpr unsigned kNotifyTray = 28;
inline constexpr unsigned kNotifyConnectionLost = 24;

// Routes: the frame keeps navigation, the session, the marquee, the tray and the chat registry;
// every page's clicks, selections, list links, timers and replies go to the page controllers
// (one folder per feature under client/ui), which see the window only as their PageHost.
class CFrameWindowWnd : public CSkinnedWnd, public DuiLib::IMessageFilterUI, public PageHost {
 public:
  // Timer ids of the frame itself; every tick is also forwarded to the controllers.
  static constexpr UINT kTimerPreview = 1;  // the publish page's commission preview
  static constexpr UINT kTimerMarquee = 2;
  static constexpr UINT kTimerBlink = 3;

  explicit CFrameWindowWnd(ClientServices& services);
  ~CFrameWindowWnd() override;

  // Creates the window ("商家-鹬鹬平台", icon 110), centres it and hides it. The object deletes
  // itself when the window is gone.
  HWND CreateHidden();

  // The login window, modal; returns when it closes.
  void ShowLoginWindow();

  // ---- PageHost ----
  DuiLib::CControlUI* Find(const wchar_t* name) const override { return CSkinnedWnd::Find(name); }
  std::wstring Text(const wchar_t* name) const override { return CSkinnedWnd::Text(name); }
  void SetText(const wchar_t* name, const std::wstring& text) override { CSkinnedWnd::SetText(name, text); }
  void SetEnabled(const wchar_t* name, bool enabled) override { CSkinnedWnd::SetEnabled(name, enabled); }
  void SetVisible(const wchar_t* name, bool visible) override { CSkinnedWnd::SetVisible(name, visible); }
  int Box(const wchar_t* text, const wchar_t* caption, UINT type = MB_OK) override {
    return CSkinnedWnd::Box(text, caption, type);
  }
  HWND Window() const override { return m_hWnd; }
  bool Closing() const override { return closing_; }
  DuiLib::CPaintManagerUI& PaintManager() override { return m_pm; }
  // Page selection (nothing happens when that page shows already) and its index.
  void SelectPage(int page) override;
  int CurrentPage() const override;
  void Navigate(int page) override;
  ClientServices& Services() override { return services_; }
  AccountState& Account() override { return account_; }
  void ShowMoney() override;
  std::vector<PageController*> Controllers() const override;
  // Adds a controller beside those of the registry (tests add recording ones).
  void AddController(std::unique_ptr<PageController> controller) { pages_.push_back(std::move(controller)); }

  // The chat window registry: at most one window per task.
  void RegisterChatWindow(int32_t taskId, IChatWindow* window) override;
  void UnregisterChatWindow(int32_t taskId) override;

  const AccountState& account() const { return account_; }
  const std::deque<int32_t>& unreadTasks() const { return unreadTasks_; }
  HWND loginWindow() const { return loginWindow_; }
  bool updateWindowOpen() const;
  int marqueeX() const;
  // The tray icon's blink phase: true while it shows icon 112.
  bool trayBlink() const { return trayBlink_; }
  int announcementWidth() const;
  // The notification codes the frame handles itself (the others go to the page controllers).
  static std::vector<unsigned> OwnReplies();

  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIMainFrame"; }
  UINT GetClassStyle() const override { return 11; }  // CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  void OnCreate();
  void OnClick(DuiLib::CControlUI* sender);
  void OnTimer(UINT id);
  void Navigate(DuiLib::CControlUI* button, int page, int firstVisit);
  void PickDate(const wchar_t* edit);
  void ConfirmClose();
  void OpenNextUnread();

  // Server messages: n is the notification code; the object (or null) is owned here.
  struct OwnReply {
    unsigned n;
    void (*handle)(CFrameWindowWnd& frame, const protocol::NetMsgBase& message);  // null: dropped
  };
  static const std::vector<OwnReply>& FrameReplies();
  void OnServerMessage(unsigned n, std::unique_ptr<protocol::NetMsgBase> message);
  void OnMoneyPush(const protocol::MoneyUpdateMsgSnd& push);
  void OnLogin(const protocol::LoginRcv& reply);
  void OnInit(const protocol::InitRcv& reply);
  void OnRegister(const protocol::RegisterRcv& reply);
  void OnUpdateFiles(const protocol::FileListRcv& reply);
  void OnChat(const protocol::ChatMsgSnd& message);
  void OnTaskStatus(const protocol::UpdateTaskStatusSnd& message);
  void OnLogoutByOther();
  void OnConnectionLost();
  void OnTrayIcon(WPARAM id, LPARAM mouse);
  void AddUnread(int32_t taskId);
  // Hands a page reply to the controllers that handle its code; false when none does.
  bool RouteReply(unsigned n, const protocol::NetMsgBase& message);
  void SetNetStatus(const wchar_t* text, DWORD colour);

  void DrainPostedMessages();

  // No window or controller goes while one of its handlers is on the stack: every message and
  // notification counts as a handler (CSkinnedWnd::HandlerScope); a close asked for inside one
  // (a forced logout arriving in a modal loop a page opened, or in a chat window's box) is
  // carried out once no handler runs any more.
  // Asks the window to close; the close runs once no handler of this window is on the stack.
  void CloseWhenIdle();
  // WM_CLOSE: false when it was deferred.
  bool TakeClose();

  ClientServices& services_;
  AccountState account_;
  DuiLib::CControlUI* currentNavButton_ = nullptr;
  CMarqueeUI* marquee_ = nullptr;
  bool newMsgBlink_ = false;
  bool trayBlink_ = false;
  bool visited_[4] = {false, false, false, false};
  TrayIcon tray_;
  std::deque<int32_t> unreadTasks_;
  std::map<int32_t, IChatWindow*> chatWindows_;
  HWND loginWindow_ = nullptr;
  std::unique_ptr<CUpdateWnd> update_;
  bool updateTaken_ = false;       // an update list was taken: later ones are dropped
  bool installingUpdate_ = false;  // inside OnUpdateFiles (its box runs a message loop)
  std::vector<std::unique_ptr<PageController>> pages_;
  bool closing_ = false;
};

}  // namespace yy::client
