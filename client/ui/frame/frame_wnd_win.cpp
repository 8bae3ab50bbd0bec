/*
 * Runs the client's main window. OnCreate builds the skin, the page controllers and three timers.
 * HandleMessage takes each WM_USER notification posted by the network side, becomes the owner of
 * the posted message object, and either handles it through the frame's own reply table or passes
 * it to every controller that lists its code. UI notifications go to the controllers first and
 * fall back to the frame's navigation, date-picker and window buttons. Login, init, money pushes,
 * chat and task status update the shared account data, the unread-task queue and the chat window
 * map, while closing_ and a running-handler count delay closes until no handler is running.
 */
#include "client/ui/frame/frame_wnd_win.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/text.h"
#include "client/net/dispatch.h"
#include "client/ui/common/account_rules.h"
#include "client/ui/login/kefu_wnd_win.h"
#include "client/ui/login/login_wnd_win.h"
#include "client/ui/frame/marquee_win.h"
#include "client/ui/common/ui_settings.h"
#include "client/ui/update/update_wnd_win.h"

namespace yy::client {

using namespace DuiLib;
using namespace yy::protocol;

namespace {

constexpr UINT kTimerPreview = CFrameWindowWnd::kTimerPreview;
constexpr UINT kTimerMarquee = CFrameWindowWnd::kTimerMarquee;
constexpr UINT kTimerBlink = CFrameWindowWnd::kTimerBlink;
// The highest WM_USER offset treated as a notification; HandleMessage and DrainPostedMessages both
// use the range 1 to this value.
constexpr unsigned kLastNotification = 55;

// Indexes into visited_, so each of the four pages triggers its first-visit notification once per
// window; kNoQuery pages never record a visit.
enum FirstVisit { kVisitTaskSets = 0, kVisitMoney = 1, kVisitTasks = 2, kVisitShipping = 3, kNoQuery = -1 };

// The seven navigation buttons, their pages and first-visit queries.
struct NavigationButton {
  const wchar_t* name;
  int page;
  int firstVisit;
};
// OnClick searches this table by button name and Navigate(int) searches it by page, so both paths
// keep button state and first visits the same.
const NavigationButton kNavigation[] = {
    {L"BtnPublishMg", kPagePublish, kNoQuery},    {L"BtnTaskMg", kPageTaskSets, kVisitTaskSets},
    {L"BtnMoneyMg", kPageMoney, kVisitMoney},     {L"BtnT", kPageTasks, kVisitTasks},
    {L"BtnFahuo", kPageShipping, kVisitShipping}, {L"BtnRule", kPageRules, kNoQuery},
    {L"BtnPersonInfo", kPagePerson, kNoQuery},
};

const wchar_t kTip[] = L"提示";
const wchar_t kLoginFailed[] = L"登陆失败";

// Formats a wire double directly with two decimals for the money labels.
std::wstring Money(double value) {
  wchar_t text[64];
  swprintf(text, 64, L"%0.2f", value);
  return text;
}

std::wstring Wide(const std::string& gbk) { return GbkToWideLossy(gbk); }

}  // namespace

// The tray icon reports mouse events as WM_USER + kNotifyTray, which falls in the notification
// range HandleMessage routes to OnTrayIcon.
CFrameWindowWnd::CFrameWindowWnd(ClientServices& services)
    : services_(services), tray_(kIconMain, WM_USER + kNotifyTray, kMainTitle) {}

CFrameWindowWnd::~CFrameWindowWnd() = default;

HWND CFrameWindowWnd::CreateHidden() {
  // The window is created, centred and then hidden; it is shown only by a successful login or a
  // tray click.
  HWND hwnd = Create(nullptr, kMainTitle, 0x10CF0000, 0x00060000);
  if (!hwnd) return nullptr;
  SetIcon(kIconMain);
  CenterWindow();
  ShowWindow(false, false);
  return hwnd;
}

void CFrameWindowWnd::ShowLoginWindow() {
  // Runs modally. loginWindow_ holds its handle only during ShowModal, so OnLogin can post
  // WM_CLOSE to it while the modal loop runs.
  CLoginWnd login(services_);
  loginWindow_ = login.CreateLogin();
  if (!loginWindow_) return;
  login.ShowModal();
  loginWindow_ = nullptr;
  // Closed from the system menu or the taskbar without a request: nothing would ever show the
  // hidden main window again, so the program ends as with BtnClose.
  if (!login.requestSent()) PostQuitMessage(0);
}

bool CFrameWindowWnd::updateWindowOpen() const { return update_ && IsWindow(update_->GetHWND()); }

int CFrameWindowWnd::marqueeX() const { return marquee_ ? marquee_->offset() : CMarqueeUI::kStart; }

int CFrameWindowWnd::announcementWidth() const { return marquee_ ? marquee_->wrapWidth() : 0; }

// ---- Creation and window messages ----

void CFrameWindowWnd::OnCreate() {
  // The filter sends messages to MessageHandler before the skin sees them, which is how Enter is
  // swallowed.
  m_pm.AddPreMessageFilter(this);
  tray_.SetWindow(m_hWnd);
  CMarqueeBuilder marquees;
  // Without the skin nothing else is set up: no marquee, no controllers and no timers.
  if (!BuildSkin(L"main.xml", &marquees)) return;
  CControlUI* announcement = Find(L"LabelUI57");
  marquee_ = announcement ? static_cast<CMarqueeUI*>(announcement->GetInterface(L"Marquee")) : nullptr;
  if (marquee_) marquee_->SetText(marquee_->GetText());
  // The publish button starts as the current navigation button, disabled like every current one.
  currentNavButton_ = Find(L"BtnPublishMg");
  if (currentNavButton_) currentNavButton_->SetEnabled(false);
  ShowLink(L"BtnWeb", L"<a href=\"推广制度\">推广制度</a>");
  ShowLink(L"BtnQQ", L"<a href=\"QQ客服\">QQ客服</a>");
  // Controllers are created after the skin is built, so their OnCreate runs with the controls in
  // place.
  pages_ = CreatePageControllers(*this);
  for (auto& page : pages_) page->OnCreate();
  // All three timers are on the root control. Notify hands each tick to OnTimer and then to every
  // controller.
  m_pm.SetTimer(m_pm.GetRoot(), kTimerPreview, 1000);
  m_pm.SetTimer(m_pm.GetRoot(), kTimerMarquee, 100);
  m_pm.SetTimer(m_pm.GetRoot(), kTimerBlink, 500);
}

LRESULT CFrameWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // HandlerScope counts the handlers running on this thread; TakeClose uses that count to tell
  // whether this WM_CLOSE is the only one.
  HandlerScope scope;
  // When TakeClose returns false, the close is put off until no handler runs, and owned windows
  // are asked to close first.
  if (uMsg == WM_CLOSE && !TakeClose()) return 0;
  if (uMsg == WM_CREATE) {
    OnCreate();
    return 0;
  }
  if (uMsg == WM_DESTROY) {
    tray_.Remove();
    // Draining before quitting deletes message objects that are still queued for this window.
    DrainPostedMessages();
    PostQuitMessage(0);
  }
  if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) return 0;
  // Checked after TakeClose. While files install the close is ignored, and OnUpdateFiles closes
  // the window itself once InstallFiles returns.
  if (uMsg == WM_CLOSE && installingUpdate_) return 0;  // the update closes the window itself
  // Tray and connection-lost codes carry plain values. Every other code carries a heap message,
  // and the unique_ptr built here takes ownership so it is deleted after OnServerMessage.
  if (uMsg > WM_USER && uMsg <= WM_USER + kLastNotification) {
    const unsigned n = uMsg - WM_USER;
    if (n == kNotifyTray) {
      OnTrayIcon(wParam, lParam);
    } else if (n == kNotifyConnectionLost) {
      OnConnectionLost();
    } else {
      OnServerMessage(n, std::unique_ptr<NetMsgBase>(reinterpret_cast<NetMsgBase*>(wParam)));
    }
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

LRESULT CFrameWindowWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
  if (uMsg == WM_KEYDOWN && wParam == VK_RETURN) bHandled = true;  // Enter does nothing here
  return 0;
}

// The object deletes itself once its HWND is gone, so no caller may delete it or use it after
// destruction.
void CFrameWindowWnd::OnFinalMessage(HWND) { delete this; }

namespace {

// Ends the modal loop of a window the main window owns, so the handler that opened it returns.
// A disabled window has a box of its own open: it stays, the merchant answers the box first.
BOOL CALLBACK CloseOwnedWindow(HWND window, LPARAM owner) {
  // Posting WM_CLOSE with IDCANCEL makes each enabled owned window end its modal loop, so the
  // handler that opened it can return and the deferred close can proceed.
  if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsWindowEnabled(window)) {
    ::PostMessageW(window, WM_CLOSE, IDCANCEL, 0);
  }
  return TRUE;
}

}  // namespace

void CFrameWindowWnd::CloseWhenIdle() {
  // closing_ is set before Close so pages returning from a modal loop stop there.
  closing_ = true;
  Close(IDOK);
}

bool CFrameWindowWnd::TakeClose() {
  closing_ = true;
  // The count includes this WM_CLOSE's own HandlerScope, so 1 means no other handler is on the
  // stack.
  if (HandlersRunning() <= 1) return true;  // only this WM_CLOSE itself
  CloseWhenNoHandlerRuns(m_hWnd);
  EnumThreadWindows(GetCurrentThreadId(), CloseOwnedWindow, reinterpret_cast<LPARAM>(m_hWnd));
  return false;
}

// Objects still queued when the window goes would leak: take them out and delete them.
void CFrameWindowWnd::DrainPostedMessages() {
  MSG msg;
  // Only this window's messages in the notification range are removed; tray and connection-lost
  // codes carry no object to delete.
  while (PeekMessageW(&msg, m_hWnd, WM_USER + 1, WM_USER + kLastNotification, PM_REMOVE)) {
    const unsigned n = msg.message - WM_USER;
    if (n != kNotifyTray && n != kNotifyConnectionLost) delete reinterpret_cast<NetMsgBase*>(msg.wParam);
  }
}

// ---- Notifications ----

std::vector<PageController*> CFrameWindowWnd::Controllers() const {
  std::vector<PageController*> controllers;
  for (const auto& page : pages_) controllers.push_back(page.get());
  return controllers;
}

void CFrameWindowWnd::Notify(TNotifyUI& msg) {
  HandlerScope scope;
  CControlUI* sender = msg.pSender;
  if (!sender) return;
  const std::wstring name = sender->GetName();
  // Timer ticks go to the frame first and then to every controller, without any stopping the
  // chain.
  if (msg.sType == L"timer") {
    OnTimer(static_cast<UINT>(msg.wParam));
    for (auto& page : pages_) page->OnTimer(static_cast<UINT>(msg.wParam));
    return;
  }
  if (msg.sType == L"link") {
    // A link inside a list row is reported as owner list name, row index and link number. It goes
    // only to OnListLink and stops at the first controller that takes it, or at the end if none
    // does.
    if (auto* row = static_cast<CListElementUI*>(sender->GetInterface(L"ListElement"))) {
      const std::wstring list = row->GetOwner() ? row->GetOwner()->GetName() : std::wstring();
      const int index = row->GetIndex();
      const int link = static_cast<int>(msg.wParam);
      for (auto& page : pages_) {
        if (page->OnListLink(list, index, link)) return;
      }
      return;
    }
  }
  // A link outside a list is treated as a click; BtnWeb and BtnQQ are shown as links. The frame's
  // OnClick runs only when no controller took it.
  if (msg.sType == L"click" || msg.sType == L"link") {
    for (auto& page : pages_) {
      if (page->OnClick(name, *sender)) return;
    }
    OnClick(sender);
  } else if (msg.sType == L"selectchanged") {
    for (auto& page : pages_) {
      if (page->OnSelectChanged(name, *sender)) return;
    }
  } else if (msg.sType == L"itemselect") {
    for (auto& page : pages_) {
      if (page->OnItemSelect(name, *sender, static_cast<int>(msg.wParam))) return;
    }
  }
}

void CFrameWindowWnd::OnClick(CControlUI* sender) {
  const std::wstring name = sender->GetName();
  for (const NavigationButton& nav : kNavigation) {
    if (name == nav.name) return Navigate(sender, nav.page, nav.firstVisit);
  }
  static const struct {
    const wchar_t* name;
    int page;
  } kPageButtons[] = {
      {L"BtnBackTaskSet", kPageTaskSets}, {L"Btn12Back", kPageTaskSets}, {L"Btn11Back", kPagePerson},
      {L"Btn13Back", kPageRules},         {L"Btn10VersionLog", kPageVersionLog},
  };
  for (const auto& button : kPageButtons) {
    if (name == button.name) return SelectPage(button.page);
  }
  static const struct {
    const wchar_t* button;
    const wchar_t* edit;
  } kDateButtons[] = {{L"Btn1Date", L"Ed1Date"}, {L"Btn2Date", L"Ed2Date"}, {L"Btn4Date", L"Ed4Date"},
                      {L"Btn8Date", L"Ed8Date"}, {L"Btn9Date", L"Ed9Date"}, {L"Btn14Date", L"Ed14Date"}};
  for (const auto& date : kDateButtons) {
    if (name == date.button) return PickDate(date.edit);
  }
  // The task lists' date edits are read-only and the picker only ever hands back a day: these
  // take them back to all days.
  if (name == L"Btn1ClearDate") return SetText(L"Ed1Date", L"");
  if (name == L"Btn4ClearDate") return SetText(L"Ed4Date", L"");
  if (name == L"BtnClose") {
    ConfirmClose();
  } else if (name == L"BtnMin") {
    // Minimising hides the window behind a tray icon; OnTrayIcon brings it back.
    tray_.Add();
    ShowWindow(false, false);
  } else if (name == L"BtnWeb") {
    services_.OpenAddress(RulesPageAddress());
  } else if (name == L"BtnQQ") {
    CKefuWnd kefu(services_);
    if (kefu.CreateKefu(m_hWnd)) kefu.ShowModal();
  } else if (name == L"BtnHelp") {
    Box(L"鹬鹬特价暂停使用", kTip);
  } else if (name == L"BtnNewMsg") {
    OpenNextUnread();
  }
}

void CFrameWindowWnd::Navigate(CControlUI* button, int page, int firstVisit) {
  button->SetEnabled(false);
  // Only one navigation button is disabled at a time: the current one.
  if (currentNavButton_ && currentNavButton_ != button) currentNavButton_->SetEnabled(true);
  currentNavButton_ = button;
  SelectPage(page);
  if (firstVisit == kNoQuery || visited_[firstVisit]) return;
  visited_[firstVisit] = true;
  // Every controller hears the first visit and decides from the page number whether to send its
  // query.
  for (auto& controller : pages_) controller->OnFirstVisit(page);
}

void CFrameWindowWnd::SelectPage(int page) {
  CControlUI* control = Find(L"TabRight");
  auto* tab = control ? static_cast<CTabLayoutUI*>(control->GetInterface(L"TabLayout")) : nullptr;
  // Nothing is announced when the tab is missing, already shows the page or refuses the index, so
  // OnPageShown fires only on a real change.
  if (!tab || tab->GetCurSel() == page || !tab->SelectItem(page)) return;
  for (auto& controller : pages_) controller->OnPageShown(page);
}

// A page that has a navigation button goes through that button, so button state and first-visit
// queries follow. Any other page is only selected.
void CFrameWindowWnd::Navigate(int page) {
  for (const NavigationButton& nav : kNavigation) {
    if (nav.page != page) continue;
    if (CControlUI* button = Find(nav.name)) Navigate(button, nav.page, nav.firstVisit);
    return;
  }
  SelectPage(page);
}

int CFrameWindowWnd::CurrentPage() const {
  CControlUI* control = Find(L"TabRight");
  auto* tab = control ? static_cast<CTabLayoutUI*>(control->GetInterface(L"TabLayout")) : nullptr;
  // -1 when the tab control is missing.
  return tab ? tab->GetCurSel() : -1;
}

void CFrameWindowWnd::PickDate(const wchar_t* edit) {
  const int64_t chosen = services_.PickDay();
  if (closing_) return;  // the picker runs a message loop; the window is going
  if (chosen == 0) {  // left before any day was ever chosen: no day, not 1970-01-01
    SetText(edit, L"");
    return;
  }
  const time_t seconds = static_cast<time_t>(chosen);
  struct tm local = {};
  // A time localtime_s cannot convert leaves the edit as it was.
  if (localtime_s(&local, &seconds) != 0) return;
  wchar_t text[32];
  // For the local midnight of 18 June 2024 this writes "2024-06-18".
  swprintf(text, 32, L"%u-%02u-%02u", static_cast<unsigned>(local.tm_year + 1900),
           static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
  SetText(edit, text);
}

void CFrameWindowWnd::ConfirmClose() {
  const wchar_t* question = unreadTasks_.empty()
                                ? L"确定要退出平台？"
                                : L"您还有未读消息，现在退出将丢失这些消息，确定要退出平台？";
  // The box runs a message loop. If another path started closing meanwhile, a yes is ignored.
  if (Box(question, kTip, MB_YESNO | MB_ICONQUESTION) != IDYES || closing_) return;
  tray_.Remove();
  // Background threads are told to stop before the window closes.
  services_.SetAppStopping();
  CloseWhenIdle();
}

// Opens the oldest unread task by asking for its details. The button is cleared and disabled once
// the queue is empty.
void CFrameWindowWnd::OpenNextUnread() {
  if (unreadTasks_.empty()) return;
  auto query = std::make_unique<QueryTaskDetailSnd>();
  query->userId = services_.UserId();
  query->taskId = unreadTasks_.front();
  unreadTasks_.pop_front();
  services_.Enqueue(std::move(query));
  if (unreadTasks_.empty()) {
    SetEnabled(L"BtnNewMsg", false);
    SetText(L"BtnNewMsg", L"");
  }
}

void CFrameWindowWnd::OnTimer(UINT id) {
  if (id == kTimerPreview) {
    return;  // the publish form's commission preview lives with the publish page
  }
  if (id == kTimerMarquee) {
    if (marquee_) marquee_->Step();
    return;
  }
  // The blink runs only while unread tasks remain: the button text alternates while the window is
  // visible, and the tray icon while it is hidden.
  if (id == kTimerBlink && !unreadTasks_.empty()) {
    if (IsWindowVisible(m_hWnd)) {
      newMsgBlink_ = !newMsgBlink_;
      SetText(L"BtnNewMsg", newMsgBlink_ ? L"新消息" + std::to_wstring(unreadTasks_.size()) : L"");
    } else {
      trayBlink_ = !trayBlink_;
      tray_.Show(trayBlink_ ? kIconBlink : kIconMain);
    }
  }
}

// ---- Tray icon ----

void CFrameWindowWnd::OnTrayIcon(WPARAM id, LPARAM mouse) {
  // Only the main icon and these three mouse events restore the window; restoring also stops the
  // tray blink.
  if (id != kIconMain) return;
  if (mouse != WM_LBUTTONUP && mouse != WM_LBUTTONDBLCLK && mouse != WM_RBUTTONUP) return;
  ShowWindow(true);
  SetForegroundWindow(m_hWnd);
  trayBlink_ = false;
  tray_.Show(kIconMain);
}

// ---- Server messages ----

// The replies the frame keeps; every other page reply goes to the controllers that list it.
// SetTaskAddrRcv is dropped on arrival: nothing shows it.
const std::vector<CFrameWindowWnd::OwnReply>& CFrameWindowWnd::FrameReplies() {
  using F = CFrameWindowWnd;
  using M = const NetMsgBase&;
  // Each entry maps a notification code to a handler. An entry with a null handler still keeps its
  // code from the controllers.
  static const std::vector<OwnReply> table = {
      {1, [](F& f, M m) { f.OnLogin(static_cast<const LoginRcv&>(m)); }},
      {2, [](F& f, M) { f.OnLogoutByOther(); }},
      {4, [](F& f, M m) { f.Box(static_cast<int8_t>(static_cast<const ReadyRcv&>(m).result) == 0 ? L"准备成功" : L"准备失败", L""); }},
      {5, [](F& f, M) { f.services_.PlaySoundFile(L"2.wav"); }},
      {14, [](F& f, M m) { f.OnMoneyPush(static_cast<const MoneyUpdateMsgSnd&>(m)); }},
      {15, [](F& f, M m) { f.OnInit(static_cast<const InitRcv&>(m)); }},
      {21, [](F& f, M m) { f.OnChat(static_cast<const ChatMsgSnd&>(m)); }},
      {27, [](F& f, M m) { if (f.marquee_) f.marquee_->SetText(Wide(static_cast<const NoticeSnd&>(m).text)); }},
      {31, [](F& f, M m) { f.OnTaskStatus(static_cast<const UpdateTaskStatusSnd&>(m)); }},
      {32, [](F& f, M m) { f.OnRegister(static_cast<const RegisterRcv&>(m)); }},
      {33, [](F& f, M m) { f.OnUpdateFiles(static_cast<const FileListRcv&>(m)); }},
      {43, nullptr},
  };
  return table;
}

std::vector<unsigned> CFrameWindowWnd::OwnReplies() {
  std::vector<unsigned> codes;
  // Includes codes whose handler is null, since those are kept by the frame too.
  for (const OwnReply& reply : FrameReplies()) codes.push_back(reply.n);
  return codes;
}

void CFrameWindowWnd::OnServerMessage(unsigned n, std::unique_ptr<NetMsgBase> message) {
  // The object goes when this returns, after every handler has seen it.
  const net::DispatchEntry* entry = message ? net::FindDispatchEntry(message->msgType) : nullptr;
  if (!entry || entry->n != n) return;  // a code that does not match its object
  for (const OwnReply& reply : FrameReplies()) {
    if (reply.n != n) continue;
    if (reply.handle) reply.handle(*this, *message);
    return;
  }
  RouteReply(n, *message);
}

// Every controller listing the code gets the reply, not only the first; the result tells whether
// any did.
bool CFrameWindowWnd::RouteReply(unsigned n, const NetMsgBase& message) {
  bool handled = false;
  for (auto& page : pages_) {
    const std::vector<unsigned> codes = page->Replies();
    if (std::find(codes.begin(), codes.end(), n) == codes.end()) continue;
    page->OnReply(n, message);
    handled = true;
  }
  return handled;
}

void CFrameWindowWnd::OnLogin(const LoginRcv& reply) {
  SetNetStatus(L"已连接", 0xFF1E8E3E);
  // Result 2 opens the update window instead of showing the main window. The heartbeat starts here
  // as on a successful login.
  if (reply.result == 2) {
    update_ = std::make_unique<CUpdateWnd>(services_);
    update_->CreateUpdate();
    ShowWindow(false, false);
    services_.StartHeartbeat();
    return;
  }
  // Results are read as signed bytes: 253, 254 and 255 are negative (254 is -2) and choose
  // specific texts, and other negatives get the general one.
  const int8_t result = static_cast<int8_t>(reply.result);
  if (result < 0) {
    const wchar_t* text = L"登陆失败，请稍后重试，如有疑问请联系客服(QQ1470258369)！";
    if (reply.result == 254) text = L"账号或者密码错误！";
    if (reply.result == 253) text = L"此账号已被封，请联系客服(QQ1470258369)！";
    if (reply.result == 255) text = L"系统错误，请联系客服(QQ1470258369)！";
    UIMessageBox(nullptr, text, kLoginFailed, MB_OK);
    services_.SetAppStopping();
    // The process quits and a new one starts in update mode, which opens a fresh login window.
    PostQuitMessage(0);
    services_.RestartInUpdateMode();
    return;
  }
  // Posting WM_CLOSE ends ShowModal in ShowLoginWindow once this handler returns.
  if (loginWindow_ && IsWindow(loginWindow_)) ::PostMessageW(loginWindow_, WM_CLOSE, IDOK, 0);
  ShowWindow(true);
  services_.StartHeartbeat();
  account_.userId = reply.userId;
  account_.accountName = reply.accountName;
  // The init request follows the login; its reply arrives as code 15 and is handled by OnInit.
  auto init = std::make_unique<InitSnd>();
  init->userId = reply.userId;
  init->accountName = reply.accountName;
  services_.Enqueue(std::move(init));
}

void CFrameWindowWnd::OnInit(const InitRcv& reply) {
  // A nonzero result ignores the whole reply, leaving the account unfilled.
  if (reply.result != 0) return;
  account_.Fill(reply);

  services_.SetPictureServer(reply.pictureServerAddress, reply.pictureServerPort);

  // Fields the server does not send, such as day of week and milliseconds, stay zero.
  SYSTEMTIME clock = {};
  clock.wYear = static_cast<WORD>(reply.serverYear);
  clock.wMonth = static_cast<WORD>(reply.serverMonth);
  clock.wDay = static_cast<WORD>(reply.serverDay);
  clock.wHour = static_cast<WORD>(reply.serverHour);
  clock.wMinute = static_cast<WORD>(reply.serverMinute);
  clock.wSecond = static_cast<WORD>(reply.serverSecond);
  services_.SetLocalClock(clock);

  wchar_t date[32];
  swprintf(date, 32, L"%04d-%02d-%02d", reply.serverYear, reply.serverMonth, reply.serverDay);
  for (const wchar_t* edit : {L"Ed2Date", L"Ed14Date"}) SetText(edit, date);

  ShowMoney();
  SetText(L"LblUsername", Wide(account_.displayName));

  // AddUnread skips ids already queued; the sound plays once for the whole list.
  for (int32_t taskId : reply.unreadTasks) AddUnread(taskId);
  if (!reply.unreadTasks.empty()) services_.PlaySoundFile(L"4.wav");

  SetText(L"LblType", Utf8ToWide(CreditRankLabel(reply.creditPoints)).value_or(L""));

  // The adapter address is reported only when one was found and the server does not list it yet.
  const std::string adapter = services_.AdapterAddress();
  if (!adapter.empty() &&
      std::find(reply.knownMacs.begin(), reply.knownMacs.end(), adapter) == reply.knownMacs.end()) {
    auto mac = std::make_unique<AddUserMacSnd>();
    mac->userId = services_.UserId();
    mac->phone = account_.phone;
    mac->macAddress = adapter;
    services_.Enqueue(std::move(mac));
  }
  // Pages receive the session data last, after the account and labels are filled.
  for (auto& page : pages_) page->OnSessionData(reply);
}

void CFrameWindowWnd::SetNetStatus(const wchar_t* text, DWORD colour) {
  CControlUI* control = Find(L"LblNetStatus");
  if (!control) return;
  control->SetText(text);
  if (auto* label = static_cast<CLabelUI*>(control->GetInterface(L"Label"))) label->SetTextColor(colour);
}

void CFrameWindowWnd::OnMoneyPush(const MoneyUpdateMsgSnd& push) {
  account_.balance = push.balance;
  account_.frozen = push.frozen;
  ShowMoney();
}

void CFrameWindowWnd::ShowMoney() {
  SetText(L"LblMoney", Money(account_.balance));
  SetText(L"LblFrozen", Money(account_.frozen));
}

void CFrameWindowWnd::AddUnread(int32_t taskId) {
  // Duplicate task ids are kept once, so the blink count is the number of distinct unread tasks.
  if (std::find(unreadTasks_.begin(), unreadTasks_.end(), taskId) == unreadTasks_.end()) {
    unreadTasks_.push_back(taskId);
  }
  SetEnabled(L"BtnNewMsg", true);
}

void CFrameWindowWnd::RegisterChatWindow(int32_t taskId, IChatWindow* window) { chatWindows_[taskId] = window; }

void CFrameWindowWnd::UnregisterChatWindow(int32_t taskId) { chatWindows_.erase(taskId); }

void CFrameWindowWnd::OnChat(const ChatMsgSnd& message) {
  auto it = chatWindows_.find(message.taskId);
  // A task may have no chat window, or a null one; both are treated as no window.
  IChatWindow* chat = it == chatWindows_.end() ? nullptr : it->second;
  if (chat) chat->AppendMessage(message);
  // A text to a shown chat window only flashes it; otherwise the task becomes unread. Either way
  // the sound plays.
  if (message.kind == ChatMsgSnd::kText) {
    if (chat && chat->IsShown()) {
      chat->Flash();
    } else {
      AddUnread(message.taskId);
    }
    services_.PlaySoundFile(L"4.wav");
  } else if (message.kind == ChatMsgSnd::kPictureReceived) {
    services_.PlaySoundFile(L"7.wav");
  } else if (message.kind == ChatMsgSnd::kBuzz) {
    // A buzz asks the server for the task's details.
    auto query = std::make_unique<QueryTaskDetailSnd>();
    query->userId = services_.UserId();
    query->taskId = message.taskId;
    services_.Enqueue(std::move(query));
  }
}

void CFrameWindowWnd::OnTaskStatus(const UpdateTaskStatusSnd& message) {
  // Status values above 1 play a sound. Every controller then hears the change, whether or not a
  // chat window is open.
  if (message.status > 1) services_.PlaySoundFile(L"3.wav");
  auto it = chatWindows_.find(message.taskId);
  if (it != chatWindows_.end() && it->second) it->second->TaskStatusChanged(message);
  for (auto& page : pages_) page->OnTaskStatusChanged(message);
}

void CFrameWindowWnd::OnLogoutByOther() {
  if (closing_) return;  // a second push while the first box is open
  closing_ = true;  // pages that return from a modal loop from now on stop there
  services_.SetAppStopping();
  Box(L"该账号在其他地方登陆，被迫下线，如有疑问请联系客服！", L"");
  tray_.Remove();
  // Closes after the box returns; CloseWhenIdle goes through the same deferred close as any
  // WM_CLOSE.
  CloseWhenIdle();
}

void CFrameWindowWnd::OnConnectionLost() {
  SetNetStatus(L"重连中", 0xFFD46B08);
  // Pages hear the loss before reconnecting starts.
  for (auto& page : pages_) page->OnConnectionLost();
  ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  services_.StartReconnect();
}

void CFrameWindowWnd::OnRegister(const RegisterRcv& reply) {
  const int8_t result = static_cast<int8_t>(reply.result);
  // Result 0 ends this process and restarts in update mode; any other result shows its box and
  // reopens the login window.
  if (result == 0) {
    UIMessageBox(nullptr, L"恭喜您，注册成功!", kTip, MB_OK);
    services_.SetAppStopping();
    PostQuitMessage(0);
    services_.RestartInUpdateMode();
    return;  // this process ends; the new one opens the login window
  }
  if (reply.result == 254) {
    UIMessageBox(nullptr, L"手机号已经被注册，如是自己的手机号可联系客服解决", kTip, MB_OK);
  } else {
    UIMessageBox(nullptr, L"注册失败", nullptr, MB_OK);
  }
  // Reopens the login window modally from inside this reply handler.
  ShowLoginWindow();
}

void CFrameWindowWnd::OnUpdateFiles(const FileListRcv& reply) {
  // Update files are only taken while the update window is open, and only the first list: the
  // box that tells its outcome runs a message loop in which more lists may arrive, and the
  // process ends after it anyway.
  if (!updateWindowOpen() || updateTaken_) return;
  updateTaken_ = true;
  installingUpdate_ = true;  // a close meanwhile waits: this object and update_ are in use
  update_->InstallFiles(reply);
  installingUpdate_ = false;
  // After installing, the background threads stop and the window closes, which ends the message
  // loop through WM_DESTROY.
  services_.SetAppStopping();
  Close(IDOK);
}

}  // namespace yy::client
