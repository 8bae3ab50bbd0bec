// The main window routes; pages act. A page controller owns one page of the main window (or a
// small group of pages that belong together) and the server replies that page shows. It reaches
// the window and the program only through its PageHost, never through the frame itself, so each
// controller can be driven in a test with a host of its own.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "client/protocol/net_msg.h"
#include "client/protocol/replies.h"
#include "client/protocol/requests.h"
#include "client/ui/common/account_state.h"
#include "client/ui/common/client_services_win.h"
#include "standins/duilib/duilib_win.h"

namespace yy::client {

// TabRight's pages.
enum Page {
  kPagePublish = 0, kPageTaskSets = 1, kPageMoney = 2, kPagePerson = 3, kPageTasks = 4,
  kPageTaskSetDetail = 5, kPageRecharge = 6, kPageWithdraw = 7, kPageRechargeRecords = 8,
  kPageWithdrawRecords = 9, kPageRules = 10, kPageRewards = 11, kPageBlacklist = 12,
  kPageVersionLog = 13, kPageShipping = 14,
};

class PageController;

// What the main window needs of a task's chat window.
class IChatWindow {
 public:
  virtual ~IChatWindow() = default;
  virtual void AppendMessage(const protocol::ChatMsgSnd& message) = 0;
  virtual void TaskStatusChanged(const protocol::UpdateTaskStatusSnd& message) = 0;
  virtual bool IsShown() const = 0;
  virtual void Flash() = 0;
};

// What the main window lends its pages.
class PageHost {
 public:
  virtual ~PageHost() = default;

  // ---- The window's controls (all of main.xml and its page files) ----
  virtual DuiLib::CControlUI* Find(const wchar_t* name) const = 0;
  virtual std::wstring Text(const wchar_t* name) const = 0;
  virtual void SetText(const wchar_t* name, const std::wstring& text) = 0;
  virtual void SetEnabled(const wchar_t* name, bool enabled) = 0;
  virtual void SetVisible(const wchar_t* name, bool visible) = 0;
  // A modal message box owned by the main window; caption null = the system's default.
  virtual int Box(const wchar_t* text, const wchar_t* caption, UINT type = MB_OK) = 0;
  // The main window, to own dialogs and for posting to the UI thread.
  virtual HWND Window() const = 0;
  virtual DuiLib::CPaintManagerUI& PaintManager() = 0;
  // True once the window is going (forced logout, quit, update). The window and its controllers
  // stay alive until every handler on the stack has returned, but a handler that ran a modal loop
  // (a box, a dialog, the chooser, the capture) checks this afterwards and does nothing more.
  virtual bool Closing() const = 0;

  // ---- Navigation ----
  virtual void SelectPage(int page) = 0;
  virtual int CurrentPage() const = 0;
  // As a click on the navigation button of `page` would: the button state, the page, and the
  // first-visit query.
  virtual void Navigate(int page) = 0;

  // ---- The program and the session ----
  virtual ClientServices& Services() = 0;
  virtual AccountState& Account() = 0;
  // Shows the account state's balance and frozen amount in the side bar.
  virtual void ShowMoney() = 0;
  // The chat registry: the main window routes a task's chat messages and status pushes to its
  // registered window (at most one per task) and counts the others as unread.
  virtual void RegisterChatWindow(int32_t taskId, IChatWindow* window) = 0;
  virtual void UnregisterChatWindow(int32_t taskId) = 0;

  // Another controller of the same window, for the few hand-overs between pages (a task set's
  // conditions copied into the publish form, a set's tasks shown on the task page). Null when
  // that window has no such controller.
  template <class T>
  T* Controller() const {
    for (PageController* c : Controllers()) {
      if (auto* typed = dynamic_cast<T*>(c)) return typed;
    }
    return nullptr;
  }
  virtual std::vector<PageController*> Controllers() const = 0;
};

class PageController {
 public:
  explicit PageController(PageHost& host) : host_(host) {}
  virtual ~PageController() = default;
  PageController(const PageController&) = delete;
  PageController& operator=(const PageController&) = delete;

  // Once, after the window's skin is built: presets, tool tips, combo items.
  virtual void OnCreate() {}
  // After every successful session start (InitRcv with result 0), once the account state holds it.
  // After a reconnect, an answer awaited since before the loss that has not come by now never
  // will (client/ui/common/awaited_answers.h).
  virtual void OnSessionData(const protocol::InitRcv& reply) {}
  // The main connection died (a reconnect follows).
  virtual void OnConnectionLost() {}
  // The first time the merchant opens `page` (one of this controller's) from the navigation.
  virtual void OnFirstVisit(int page) {}
  // `page` was just shown (by navigation or by SelectPage).
  virtual void OnPageShown(int page) {}

  // Notifications by the sender's name. True when the controller took it; the frame stops there.
  virtual bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) { return false; }
  virtual bool OnSelectChanged(const std::wstring& name, DuiLib::CControlUI& sender) { return false; }
  // A combo's or list's chosen item changed.
  virtual bool OnItemSelect(const std::wstring& name, DuiLib::CControlUI& sender, int item) { return false; }
  // Link `link` (counted in column order) of row `row` of the list `list`.
  virtual bool OnListLink(const std::wstring& list, int row, int link) { return false; }
  // Timers set on the root control with the window's paint manager (the frame forwards every tick).
  virtual void OnTimer(UINT id) {}

  // The notification codes (WM_USER + n) whose replies this controller handles.
  virtual std::vector<unsigned> Replies() const { return {}; }
  // A reply of one of those codes, already checked to be of the code's class. The frame owns and
  // deletes it after every interested controller has seen it; copy what must outlive the call.
  virtual void OnReply(unsigned n, const protocol::NetMsgBase& message) {}
  // A task's status changed (server push): re-query what the page shows, when it shows.
  virtual void OnTaskStatusChanged(const protocol::UpdateTaskStatusSnd& message) {}

 protected:
  PageHost& host() const { return host_; }

 private:
  PageHost& host_;
};

// Every controller of the main window, created once when its skin is built. One line per page
// group, in client/ui/frame/page_registry_win.cpp.
std::vector<std::unique_ptr<PageController>> CreatePageControllers(PageHost& host);

}  // namespace yy::client
