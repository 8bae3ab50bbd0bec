/*
 * Runs one task's chat window: the constructor keeps a copy of the task detail, CreateChat builds
 * the hidden, centred window, and WM_CREATE loads the skin, disables cancel and monitor and starts
 * a 10 s online poll. Server replies come in through AppendLines, AppendMessage, OnlineState,
 * SetDetail and the like, which update detail_, the ChatRecord and the two picture lists, then
 * redraw through Fill, UpdateButtons and ShowLines. Clicks go from Notify to OnClick, which builds
 * requests and queues them on host_.Services(); several steps show or record something only when
 * Enqueue accepts. Closing just hides the window, and destruction is reported once through
 * onDestroyed.
 */
#include "client/ui/chat/chat_wnd_win.h"

#include <cstdio>

#include "base/text.h"
#include "client/ui/chat/chat_pages_win.h"
#include "client/ui/shipping/shipping_page_win.h"
#include "client/ui/pictures/picture_folders_win.h"
#include "client/ui/pictures/picture_files_win.h"
#include "client/ui/pictures/picture_rules.h"
#include "client/ui/pictures/picture_viewers_win.h"
#include "client/ui/frame/tip_wnd_win.h"

namespace yy::client {

using namespace DuiLib;
using namespace yy::protocol;

namespace {

// The caption of every information and question box this window shows.
constexpr wchar_t kTip[] = L"提示";

// Text that is not valid UTF-8 becomes an empty string rather than an error.
std::wstring FromUtf8(const std::string& utf8) { return Utf8ToWide(utf8).value_or(L""); }
std::wstring FromGbk(const std::string& gbk) { return GbkToWideLossy(gbk); }

// Formats one double into at most 63 characters; with "%0.2f", 88.5 gives "88.50". The snprintf
// output is ASCII, so decoding it as UTF-8 keeps it unchanged.
std::wstring Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return FromUtf8(text);
}

// Blanks at both ends, line breaks included.
std::wstring Trimmed(const std::wstring& text) {
  // Includes U+3000, the ideographic space, so full-width blanks from Chinese input are trimmed as
  // well.
  const wchar_t* blanks = L" \t\r\n\x3000";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::wstring::npos) return L"";
  // Example: "  明天发货 " gives first = 2 and last = 5, so substr(2, 4) yields "明天发货". Input made
  // only of blanks already returned "" above.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

CChatWnd::CChatWnd(PageHost& host, CChatPages& pages, const QueryTaskDetailRcv& detail)
    : host_(host), pages_(pages), detail_(detail) {}

// The window is created without WS_VISIBLE, so it stays hidden until the caller shows it. A failed
// Create gives null, which the caller checks.
HWND CChatWnd::CreateChat() {
  HWND hwnd = Create(nullptr, FromGbk(detail_.workerAccount).c_str(), 0x10CF0000 & ~WS_VISIBLE, 0x00060000, 0, 0,
                     650, 500);
  if (!hwnd) return nullptr;
  CenterWindow();
  return hwnd;
}

LRESULT CChatWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      // Registered as a pre-message filter so MessageHandler sees Enter before the focused control
      // does. The filter is removed again in WM_DESTROY.
      m_pm.AddPreMessageFilter(this);
      // Returning -1 from WM_CREATE makes creation fail, so CreateChat returns null when the skin
      // cannot be built.
      if (!BuildSkin(L"chat.xml")) return -1;
      SetEnabled(L"BtnCancelTask", false);
      SetEnabled(L"BtnMonitor", false);
      // The first query goes out at once; the timer then repeats it every 10 s.
      QueryOnline();
      ::SetTimer(m_hWnd, kTimerOnline, 10000, nullptr);
      return 0;
    case WM_CLOSE:
      // The taskbar's close and Alt+F4 hide the window like BtnClose: it stays registered.
      ShowWindow(false, false);
      return 0;
    case WM_TIMER:
      if (wParam == kTimerOnline) {
        // While hidden, ticks are skipped but the timer keeps running, so polling resumes as soon
        // as the window shows again.
        if (::IsWindowVisible(m_hWnd)) QueryOnline();
        return 0;
      }
      if (wParam == kTimerBuzz) {
        ::KillTimer(m_hWnd, kTimerBuzz);
        SetEnabled(L"BtnLaba", true);
        return 0;
      }
      // Timer ids other than these two fall through to the skin handler.
      break;
    case WM_DESTROY:
      ::KillTimer(m_hWnd, kTimerOnline);
      ::KillTimer(m_hWnd, kTimerBuzz);
      m_pm.RemovePreMessageFilter(this);
      break;
    default:
      break;
  }
  // Every message ends up at the skin handler, including WM_DESTROY after its own cleanup.
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CChatWnd::OnFinalMessage(HWND) {
  // The main window must never hold a window that is gone.
  const int32_t taskId = detail_.taskId;
  auto done = std::move(onDestroyed);  // it may delete this object
  if (done) done(taskId);
}

LRESULT CChatWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
  // Enter anywhere in the window sends the input box's text. Setting bHandled keeps the key from
  // going any further.
  if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) {
    bHandled = true;
    SendText();
    return 1;
  }
  return 0;
}

void CChatWnd::SetDetail(const QueryTaskDetailRcv& detail) {
  // The whole detail is replaced, so server fields such as urged come from the new one. urgeSent_
  // is kept, so an urge from this session still keeps its button off.
  detail_ = detail;
  // An urge stands until the server refuses it: its detail may not show it yet.
  cancelSent_ = false;
  Fill();
}

void CChatWnd::ShowToFront() {
  ShowWindow(true, true);
  // A minimised window is restored first; SwitchToThisWindow then brings it to the foreground.
  if (::IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
  ::SwitchToThisWindow(m_hWnd, TRUE);
}

// ---- Filling ----

void CChatWnd::Fill() {
  // Rewrites every label from detail_, so it can run any number of times. Callers change detail_
  // first and then call Fill.
  const QueryTaskDetailRcv& d = detail_;
  const std::wstring worker = FromGbk(d.workerAccount);
  ::SetWindowTextW(m_hWnd, worker.c_str());
  SetText(L"LblTitle", worker);
  SetText(L"LblStoreType", FromUtf8(StoreTypeLabel(d.storeType)));
  ShowLink(L"BtnStroeName", UIMakeLink(FromGbk(d.shopName), FromGbk(d.shopName)));
  ShowLink(L"BtnSmall", UIMakeLink(worker, worker));
  SetText(L"LblConnCount", FromUtf8(LinkCountLabel(d.linkCount)));
  SetText(L"LblMoney", Format("%0.2f", d.principal));
  SetText(L"LblBuyerCommission", Format("%0.2f", d.commissionPart1 + d.commissionPart2));
  SetText(L"LblNeedAccept", d.needSignFor ? L"需要签收" : L"不用签收");
  SetText(L"LblNeedChat", d.needChat ? L"需要聊天" : L"不用聊天");
  SetText(L"LblByPhone", d.byPhone ? L"手机任务" : L"电脑任务");
  // For storeType 2, which the tests label "京东：", the real-name and open-shop labels are left
  // blank.
  const bool jd = d.storeType == 2;
  SetText(L"LblTrueName", jd ? L"" : d.accountRealName ? L"实名认证" : L"未认证");
  SetText(L"LblOpenStore", jd ? L"" : d.accountOpenShop ? L"已开店" : L"未开店");
  SetText(L"LblDarenhao", d.expertAccount == 1 ? L"达人号" : L"");
  SetText(L"LblTaskType", FromUtf8(TaskTypeLabel(d.orderKind)));
  // For a credit outside the store type's grades, LevelName gives no name and only "等级：" remains.
  // The test's storeType 2 with credit 7 shows this.
  SetText(L"LblSmallClass", L"等级：" + FromUtf8(LevelName(d.storeType, d.accountCredit)));
  SetText(L"LblAddr", FromGbk(d.accountRegion));
  SetText(L"LblIp", FromGbk(d.accountIp));
  SetText(L"LblSmallName", worker);
  SetText(L"LblRegTime", FromGbk(d.accountRegTime));
  SetText(L"LblWeekCount", L"周不过：" + std::to_wstring(d.accountWeekTrades));
  SetText(L"LblMonthCount", L"月不过：" + std::to_wstring(d.accountMonthTrades));
  SetText(L"LblHalfCount", L"半年不过：" + std::to_wstring(d.accountHalfYearTrades));
  SetText(L"ReEnterWay", FromGbk(d.enterWay));
  SetText(L"ReComment", FromGbk(d.comment));
  SetText(L"EdSalerComment", FromGbk(d.remark));
  const std::string status = TaskStatusLabel(d.status);
  // An empty status label leaves the previous status text in place rather than blanking it.
  if (!status.empty()) SetText(L"LblTaskStatus", FromUtf8(status));
  FillProductPicture(L"BtnPic1", d.picture1Name);
  FillProductPicture(L"BtnPic2", d.picture2Name);
  // The buttons are updated last, because they depend on the status that was just written.
  UpdateButtons();
}

// Shows the picture on the button when its local file has a nonzero size; otherwise it asks the
// server once per name for this window's lifetime. PictureArrived calls back here once the
// downloaded file is written.
void CChatWnd::FillProductPicture(const wchar_t* name, const std::string& picture) {
  CControlUI* button = Find(name);
  if (!button || picture.empty()) return;
  ClientServices& services = host_.Services();
  const std::wstring path = TaskPicturePath(services, picture);
  if (path.empty()) return;  // not a plain picture name
  // A missing file and a zero-byte file both count as absent.
  if (PictureFileSize(path) > 0) {
    button->SetBkImage(path);
    return;
  }
  // Fill runs again on every new detail, and this set stops a second DownloadPicSnd for the same
  // name. A name stays in the set even after its picture arrives.
  if (!downloadsAsked_.insert(picture).second) return;
  auto request = std::make_unique<DownloadPicSnd>();
  request->userId = services.UserId();
  request->pictureName = picture;
  request->viewerFlag = 0;
  services.Enqueue(std::move(request));
}

// Each button's state comes from the chat rules, given the status and online_. An urge counts as
// done when the server's detail says so or when this session sent one. Cancel stays off after it
// was sent, until SetDetail clears cancelSent_.
void CChatWnd::UpdateButtons() {
  const int32_t status = detail_.status;
  SetEnabled(L"BtnMonitor", MonitorEnabled(status, online_));
  SetEnabled(L"BtnShouhuo", UrgeEnabled(status, detail_.urged || urgeSent_));
  SetEnabled(L"BtnCancelTask", !cancelSent_ && CancelEnabled(status, online_));
}

// ---- The record ----

void CChatWnd::AddLine(bool own, int32_t kind, const std::string& text, const std::string& time, std::string& out) {
  // Own lines carry the shop name, the others the worker's account.
  const std::string& name = own ? detail_.shopName : detail_.workerAccount;
  // When Append returns false, the line adds nothing and no picture is listed.
  if (!record_.Append(own, name, kind, text, time, out)) return;
  if (kind != ChatMsgSnd::kPictureReceived && kind != ChatMsgSnd::kPictureSent) return;
  // The picture's file name comes from the line's time and task id; the test's line at "2026-12-14
  // 10:07:00" for task 71 gives "20261214100700_71.jpg". An empty name is not listed.
  const std::string picture = ChatPictureNameOf(time, detail_.taskId);
  if (!picture.empty()) (own ? sent_ : received_).push_back(picture);
}

void CChatWnd::ShowLines(const std::string& utf8) {
  // An empty text, because there were no lines or none were added, leaves the record and its
  // scroll position alone.
  if (utf8.empty()) return;
  CControlUI* control = Find(L"ReAll");
  // Lines are dropped when ReAll is missing or is not a rich edit.
  auto* record = control ? static_cast<CRichEditUI*>(control->GetInterface(L"RichEdit")) : nullptr;
  if (!record) return;
  record->AppendText(FromUtf8(utf8));
  record->EndDown();
  // The counts are refreshed after every append, since AddLine may have grown either list.
  ShowPictureCounts();
}

void CChatWnd::ShowPictureCounts() {
  // Each button is touched only once its list has an entry; until then it keeps the state the skin
  // gave it.
  if (!sent_.empty()) {
    SetText(L"BtnSndPicSet", L"发图" + std::to_wstring(sent_.size()) + L"张");
    SetEnabled(L"BtnSndPicSet", true);
  }
  if (!received_.empty()) {
    SetText(L"BtnRcvPicSet", L"收图" + std::to_wstring(received_.size()) + L"张");
    SetEnabled(L"BtnRcvPicSet", true);
  }
}

void CChatWnd::AppendMessage(const ChatMsgSnd& message) {
  // The main window may route any task's message here, so other tasks are ignored.
  if (message.taskId != detail_.taskId) return;
  std::string lines;
  // A message counts as own when its fromId is this side's chat id.
  AddLine(message.fromId == detail_.myChatId, message.kind, message.text, message.time, lines);
  ShowLines(lines);
}

void CChatWnd::AppendLines(const std::vector<const ChatLine*>& lines) {
  std::string text;  // one append for the whole record: long records open fast
  for (const ChatLine* line : lines) {
    // Lines of other tasks are skipped; the test's line for task 99 never shows.
    if (line->taskId == detail_.taskId) AddLine(line->fromId == detail_.myChatId, line->kind, line->text, line->time, text);
  }
  ShowLines(text);
}

// ---- Replies ----

void CChatWnd::OnlineState(uint8_t result) {
  // The tests show results 0 and 0xFF both read as offline, and 1 as online.
  online_ = OnlineFromResult(result);
  SetText(L"LblOnlieStatus", online_ == Online::kOffline ? L"对方状态：离线" : L"对方状态：在线");
  UpdateButtons();
}

void CChatWnd::AccountChanged(const std::string& workerAccount) {
  // Status is set to 0 together with the new account, which the tests show as "任务状态：未开始", and
  // every label is filled again.
  detail_.status = 0;
  detail_.workerAccount = workerAccount;
  Fill();
}

void CChatWnd::TaskStatusChanged(const UpdateTaskStatusSnd& message) {
  // Pushes for other tasks are ignored.
  if (message.taskId != detail_.taskId) return;
  detail_.status = message.status;
  Fill();
}

void CChatWnd::ReviewInfo(const QueryShaituInfoRcv& info) {
  SetText(L"LblShaitu", info.pictureReview ? L"需要晒图" : L"不用晒图");
  // Example: followUpDays 5 shows as "5天后追评".
  SetText(L"LblZhuiping", info.followUpReview ? std::to_wstring(static_cast<uint32_t>(info.followUpDays)) + L"天后追评"
                                              : L"不用追评");
}

void CChatWnd::PictureArrived(const std::string& name) {
  // Only this detail's two product pictures react; chat pictures pass by. Both names are checked,
  // so a name used by both buttons fills both.
  if (name.empty()) return;
  if (name == detail_.picture1Name) FillProductPicture(L"BtnPic1", name);
  if (name == detail_.picture2Name) FillProductPicture(L"BtnPic2", name);
}

// Called only after the server accepted the remark. SaveRemark then compares against this text, so
// resending the same remark sends nothing.
void CChatWnd::RemarkSaved(const std::string& gbk) { detail_.remark = gbk; }

bool CChatWnd::IsShown() const { return ::IsWindowVisible(m_hWnd) != FALSE; }

void CChatWnd::Flash() {
  // Flashes caption and taskbar button three times, and keeps flashing until the window comes to
  // the foreground (FLASHW_TIMERNOFG).
  FLASHWINFO flash{sizeof flash, m_hWnd, FLASHW_ALL | FLASHW_TIMERNOFG, 3, 0};
  ::FlashWindowEx(&flash);
}

// ---- Clicks ----

void CChatWnd::Notify(TNotifyUI& msg) {
  // Clicks on the links that Fill made with UIMakeLink arrive as "link" and are dispatched by the
  // sender's name, just like button clicks.
  if (msg.sType == L"click" || msg.sType == L"link") OnClick(msg.pSender->GetName());
}

void CChatWnd::OnClick(const std::wstring& name) {
  // Each branch returns, so at most one action runs per click. The viewers controller may be null,
  // in which case the picture branches do nothing.
  ClientServices& services = host_.Services();
  auto* viewers = host_.Controller<CPictureViewers>();
  if (name == L"BtnSnd") return SendText();
  if (name == L"BtnLaba") return Buzz();
  if (name == L"BtnPic") return SendPicture();
  if (name == L"BtnSndPicSet" || name == L"BtnRcvPicSet") {
    // The viewer gets the whole list of names for that direction, in the order they were added.
    if (viewers) viewers->ShowPictures(name == L"BtnSndPicSet" ? sent_ : received_);
    return;
  }
  if (name == L"BtnPic1" || name == L"BtnPic2") {
    const std::string& picture = name == L"BtnPic1" ? detail_.picture1Name : detail_.picture2Name;
    // The path is built whether or not the file has been downloaded yet.
    const std::wstring path = picture.empty() ? L"" : TaskPicturePath(services, picture);
    if (viewers && !path.empty()) viewers->ShowPicture(path);
    return;
  }
  if (name == L"BtnAddComment") return SaveRemark();
  if (name == L"BtnShouhuo") return Urge();
  if (name == L"BtnCancelTask") return CancelTask();
  if (name == L"BtnMonitor") return AskMonitor();
  if (name == L"BtnBuyerAddr") return ShowBuyerAddress();
  // void(...) discards CopyWithTip's result so the branch can return from this void method.
  if (name == L"BtnStroeName") return void(CopyWithTip(services, FromGbk(detail_.shopName)));
  if (name == L"BtnSmall") return void(CopyWithTip(services, FromGbk(detail_.workerAccount)));
  if (name == L"BtnSmallDetail") return OpenRatePage();
  if (name == L"BtnBuyAgain") return BuyAgain();
  if (name == L"BtnAddBadList") return AddToBlacklist();
  // Minimises through WM_SYSCOMMAND, the same way the caption button does.
  if (name == L"BtnMin") return void(::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0));
  // Hides only; CChatPages keeps the window registered.
  if (name == L"BtnClose") ShowWindow(false, false);
}

// Taken from the services' clock, so the tests fix every timestamp through fake.now.
std::string CChatWnd::NowText() const { return FormatLocalTime(ToLocalTime(host_.Services().Now())); }

// The message is sent from this side to the peer of this task's detail; userId is read from the
// services at call time.
std::unique_ptr<ChatMsgSnd> CChatWnd::Message(int32_t kind, const std::string& text, const std::string& time) const {
  auto message = std::make_unique<ChatMsgSnd>();
  message->userId = host_.Services().UserId();
  message->fromId = detail_.myChatId;
  message->toId = detail_.peerChatId;
  message->kind = kind;
  message->text = text;
  message->time = time;
  message->taskId = detail_.taskId;
  return message;
}

void CChatWnd::SendText() {
  const std::wstring text = Trimmed(Text(L"ReSnd"));
  if (text.empty()) return;
  const std::string time = NowText();
  const std::string gbk = WideToGbkLossy(text);
  // The input is cleared and the line shown only after the queue accepts the message; on refusal
  // the text stays for another try.
  if (!host_.Services().Enqueue(Message(ChatMsgSnd::kText, gbk, time))) return;
  SetText(L"ReSnd", L"");
  std::string lines;
  AddLine(true, ChatMsgSnd::kText, gbk, time, lines);
  ShowLines(lines);
}

void CChatWnd::Buzz() {
  const std::string time = NowText();
  // A buzz carries empty text.
  if (!host_.Services().Enqueue(Message(ChatMsgSnd::kBuzz, "", time))) return;
  std::string lines;
  AddLine(true, ChatMsgSnd::kBuzz, "", time, lines);
  ShowLines(lines);
  // The button comes back when kTimerBuzz ticks, 5 s later.
  SetEnabled(L"BtnLaba", false);
  ::SetTimer(m_hWnd, kTimerBuzz, 5000, nullptr);
  host_.Services().PlaySoundFile(L"8.wav");
}

void CChatWnd::SendPicture() {
  ClientServices& services = host_.Services();
  // One moment names the file and stamps the message: the receiver finds the picture by both.
  const LocalTime now = ToLocalTime(services.Now());
  // Example: task 71 at 2026-12-14 10:20:31 gives "20261214102031_71.jpg" in the
  // "..\pis\20261214\" folder, as the test checks.
  const std::string name = ChatPictureName(now, detail_.taskId);
  const std::wstring path = TaskPicturePath(services, name);
  // The folder is the path up to its last backslash. Nothing is captured when the name gives no
  // path or the folder cannot be made.
  if (path.empty() || !EnsureFolder(path.substr(0, path.find_last_of(L'\\')))) return;
  HWND main = host_.Window();
  // Whether the main window was visible is remembered, so it is shown again only if it was visible
  // before.
  const bool mainVisible = main && ::IsWindowVisible(main);
  if (main) ::ShowWindow(main, SW_HIDE);
  ShowWindow(false, false);
  // Both windows are hidden, with a 500 ms pause before the capture, so the capture shows the
  // screen without them.
  services.Sleep(500);
  const bool captured = services.CaptureScreen(path);
  if (mainVisible) ::ShowWindow(main, SW_SHOW);
  // The chat window comes back even when the capture failed.
  ShowWindow(true, true);
  if (!captured) return;

  std::vector<uint8_t> bytes;
  // The read is capped at kMaxCaptureBytes; the box text below calls the limit 500K.
  const ReadResult read = ReadPictureFile(path, kMaxCaptureBytes, &bytes);
  if (read == ReadResult::kTooLarge) return void(Box(L"截图不能大于500K，请截图更小区域", kTip));
  if (read == ReadResult::kNoMemory) return void(Box(L"内存不够!\n", kTip));
  // Any other read failure ends the send silently.
  if (read != ReadResult::kOk) return;
  const std::string time = FormatLocalTime(now);
  auto upload = Message(ChatMsgSnd::kPictureSent, "", time);
  upload->picture = std::move(bytes);
  // Nothing is shown or told on the main connection unless the picture itself went out.
  if (!services.EnqueuePicture(std::move(upload))) return void(Box(L"图片发送失败，请稍后再试", kTip));
  std::string lines;
  AddLine(true, ChatMsgSnd::kPictureSent, "", time, lines);
  ShowLines(lines);
  // The copy on the main connection has the same time but no bytes; whether it was queued is not
  // checked.
  services.Enqueue(Message(ChatMsgSnd::kPictureSent, "", time));
}

void CChatWnd::SaveRemark() {
  // The text is compared as GBK with detail_.remark, which changes only in RemarkSaved, so an
  // unchanged remark sends nothing.
  const std::string text = WideToGbkLossy(Text(L"EdSalerComment"));
  if (text == detail_.remark) return;
  auto request = std::make_unique<AddTaskCommentSnd>();
  request->userId = host_.Services().UserId();
  request->taskId = detail_.taskId;
  request->comment = text;
  // The remark counts as saved only once the server says so (CChatPages matches the answer).
  if (host_.Services().Enqueue(std::move(request))) pages_.RemarkSent(detail_.taskId, text);
}

void CChatWnd::Urge() {
  if (Box(L"催收会使刷手在接下一单任务前必须收货好评该任务，且不受物流限制，确定物流已到？", kTip,
          MB_YESNO | MB_ICONQUESTION) != IDYES ||
      host_.Closing()) {  // the box runs a message loop: the main window may be going
    return;
  }
  // Set before any answer arrives, so no detail that comes in meanwhile can bring the button back.
  urgeSent_ = true;
  SetEnabled(L"BtnShouhuo", false);
  // The shipping page answers every urge in the order sent; an urge from here shows its result.
  if (auto* shipping = host_.Controller<CShippingPage>()) {
    // A refused urge urged nothing: the task's detail decides again.
    shipping->SendUrge({detail_.taskId}, nullptr, [this, alive = std::weak_ptr<int>(lifetime_)] {
      // lifetime_ dies with this object, so a late answer finds the weak pointer expired and
      // touches nothing.
      if (alive.expired()) return;
      urgeSent_ = false;
      UpdateButtons();
    });
  } else {
    // Without the shipping page the request is queued directly, and no refusal callback will clear
    // urgeSent_.
    auto request = std::make_unique<AskShouhuoSnd>();
    request->userId = host_.Services().UserId();
    request->taskIds = {detail_.taskId};
    host_.Services().Enqueue(std::move(request));
  }
}

void CChatWnd::CancelTask() {
  if (Box(L"确定取消该任务？", kTip, MB_YESNO | MB_ICONQUESTION) != IDYES || host_.Closing()) return;
  // Keeps the button off even if a later Fill finds cancelling allowed, until the next SetDetail.
  cancelSent_ = true;
  SetEnabled(L"BtnCancelTask", false);
  auto request = std::make_unique<UpdateTaskStatusSnd>();
  request->userId = host_.Services().UserId();
  request->taskId = detail_.taskId;
  request->status = 4;
  request->setId = detail_.setId;
  request->myChatId = detail_.myChatId;
  request->peerChatId = detail_.peerChatId;
  request->changedBy = "\xC9\xCC\xBC\xD2";  // 商家
  host_.Services().Enqueue(std::move(request));
  // The status is set locally as well, so Fill shows the new state at once, which the test reads
  // as "已取消".
  detail_.status = 4;
  Fill();
}

void CChatWnd::AskMonitor() {
  // The button is disabled before queuing; it comes back only through UpdateButtons on a later
  // fill or online change. CChatPages is told only when the request was queued.
  SetEnabled(L"BtnMonitor", false);
  auto request = std::make_unique<AskMonitorSnd>();
  request->userId = host_.Services().UserId();
  request->accountName = host_.Account().accountName;
  request->peerChatId = detail_.peerChatId;
  request->taskId = detail_.taskId;
  if (host_.Services().Enqueue(std::move(request))) pages_.MonitorAsked(detail_.taskId);
}

void CChatWnd::ShowBuyerAddress() {
  // BuyerAddressShown decides from the status. The address is placed in the input box, not sent.
  if (!BuyerAddressShown(detail_.status)) return void(Box(L"已完成的任务才能查看买家的收货地址", kTip));
  SetText(L"ReSnd", FromGbk(detail_.buyerAddress));
}

void CChatWnd::OpenRatePage() {
  std::string prefix = host_.Services().ConfigValue("RATEURL");
  if (prefix.rfind("https://", 0) != 0 && prefix.rfind("http://", 0) != 0) prefix = kDefaultRatePrefix;
  const std::string address = RatePageAddress(prefix, detail_.accountRateKey);
  // When RatePageAddress gives an empty address, nothing is opened.
  if (!address.empty()) host_.Services().OpenAddress(FromGbk(address));
}

void CChatWnd::BuyAgain() {
  if (Box(L"确定让该刷手用该小号再做一次吗？", kTip, MB_YESNO | MB_ICONQUESTION) != IDYES || host_.Closing()) return;
  auto request = std::make_unique<BuyAgainSnd>();
  request->userId = host_.Services().UserId();
  request->taskId = detail_.taskId;
  host_.Services().Enqueue(std::move(request));
}

void CChatWnd::AddToBlacklist() {
  if (Box(L"加入后该刷手将再也接不到自己的任务,确定要将做该任务的刷手加入黑名单吗？", kTip,
          MB_YESNO | MB_ICONQUESTION) != IDYES ||
      host_.Closing()) {
    return;
  }
  auto request = std::make_unique<AddBadUserSnd>();
  request->userId = host_.Services().UserId();
  request->phone = host_.Account().phone;
  request->workerId = detail_.peerChatId;
  request->workerAccount = detail_.workerAccount;
  host_.Services().Enqueue(std::move(request));
}

// Each query names this task, so its reply can be routed back to this window.
void CChatWnd::QueryOnline() {
  auto request = std::make_unique<QueryUserOnlineSnd>();
  request->userId = host_.Services().UserId();
  request->peerChatId = detail_.peerChatId;
  request->taskId = detail_.taskId;
  host_.Services().Enqueue(std::move(request));
}

}  // namespace yy::client
