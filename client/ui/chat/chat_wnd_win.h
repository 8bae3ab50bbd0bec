// CChatWnd: one task's chat window. It shows the task and the worker's account, the chat record
// and the input, and sends what its buttons ask for. CChatPages (pages/chat_pages_win.h) creates
// the windows and hands them their task's replies; the main window routes chat messages and
// status pushes to them through the chat registry.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/protocol/replies.h"
#include "client/protocol/requests.h"
#include "client/ui/chat/chat_rules.h"
#include "client/ui/frame/page_controller_win.h"
#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

class CChatPages;

class CChatWnd : public CSkinnedWnd, public DuiLib::IMessageFilterUI, public IChatWindow {
 public:
  static constexpr UINT kTimerOnline = 1;  // 10 s: the worker's online state while visible
  static constexpr UINT kTimerBuzz = 5;    // 5 s: the buzz button comes back

  CChatWnd(PageHost& host, CChatPages& pages, const protocol::QueryTaskDetailRcv& detail);

  // Creates the window (title = the worker account, centred, hidden) and asks for the worker's
  // online state. Null when it could not be made.
  HWND CreateChat();
  // A newer detail of the task: replaces the one held and fills the controls again.
  void SetDetail(const protocol::QueryTaskDetailRcv& detail);
  // Shows the window and brings it to the front.
  void ShowToFront();

  // ---- From the server, through CChatPages ----
  void AppendLines(const std::vector<const protocol::ChatLine*>& lines);
  void OnlineState(uint8_t result);
  void AccountChanged(const std::string& workerAccount);
  void ReviewInfo(const protocol::QueryShaituInfoRcv& info);
  // A downloaded picture was written: the product picture of that name shows.
  void PictureArrived(const std::string& name);
  // The server took the remark `gbk`.
  void RemarkSaved(const std::string& gbk);

  // ---- IChatWindow ----
  void AppendMessage(const protocol::ChatMsgSnd& message) override;
  void TaskStatusChanged(const protocol::UpdateTaskStatusSnd& message) override;
  bool IsShown() const override;
  void Flash() override;

  int32_t taskId() const { return detail_.taskId; }
  const protocol::QueryTaskDetailRcv& detail() const { return detail_; }
  const std::vector<std::string>& sentPictures() const { return sent_; }
  const std::vector<std::string>& receivedPictures() const { return received_; }
  Online online() const { return online_; }

  // Called once the window is gone (its object may be deleted there).
  std::function<void(int32_t taskId)> onDestroyed;

  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIChat"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  void Fill();
  void FillProductPicture(const wchar_t* button, const std::string& name);
  void UpdateButtons();
  void OnClick(const std::wstring& name);
  void SendText();
  void Buzz();
  void SendPicture();
  void SaveRemark();
  void Urge();
  void CancelTask();
  void AskMonitor();
  void ShowBuyerAddress();
  void OpenRatePage();
  void BuyAgain();
  void AddToBlacklist();
  void QueryOnline();
  // A message of this task as the merchant sends it.
  std::unique_ptr<protocol::ChatMsgSnd> Message(int32_t kind, const std::string& text, const std::string& time) const;
  // Adds one message's line to the record text being built; pictures join their lists.
  void AddLine(bool own, int32_t kind, const std::string& text, const std::string& time, std::string& out);
  // Shows the record's new lines (UTF-8) and scrolls to the end.
  void ShowLines(const std::string& utf8);
  void ShowPictureCounts();
  std::string NowText() const;

  PageHost& host_;
  CChatPages& pages_;
  protocol::QueryTaskDetailRcv detail_;
  ChatRecord record_;
  std::vector<std::string> sent_, received_;
  std::set<std::string> downloadsAsked_;
  Online online_ = Online::kUnknown;
  bool urgeSent_ = false;  // urged in this session and not refused: a later detail may lag behind
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);  // lets late answers see the window is gone
  bool cancelSent_ = false;
};

}  // namespace yy::client
