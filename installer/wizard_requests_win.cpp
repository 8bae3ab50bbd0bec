/*
 * Answers the requests plug-ins make of the setup wizard and passes wizard events back to the
 * callbacks they registered. Requests arrive through Routine, which forwards to the one active
 * instance only on its request window's thread, and through YY_LABEL_MESSAGE sent to the hidden
 * spare header label, whose window procedure LabelProc replaces. Before Attach only the start-up
 * requests that set flags, the start menu group or the selection and check callbacks are served,
 * and every other request returns 0. Texts handed to plug-ins are converted to GBK and stored by
 * Keep or KeepList, so the pointers returned refer to storage this object owns.
 */
#include "installer/wizard_requests_win.h"

#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "installer/disk_win.h"
#include "installer/path_rules.h"
#include "installer/plugin_request_rules.h"
#include "installer/plugins_win.h"
#include "installer/setup_engine_win.h"
#include "installer/uninstall_rules.h"
#include "installer/win_util_win.h"
#include "installer/wizard_win.h"

namespace installer {
namespace {

// The wizard whose routine plug-ins reach (one wizard per process).
WizardRequests* active = nullptr;

// Window class registered in Attach for the spare frame and for each frame a plug-in asks for.
constexpr wchar_t kFrameClass[] = L"YYPluginPage";
// Height of the spare frame and of every frame NewFrame creates.
constexpr int kPageAreaHeight = 296;  // above the buttons
// Caps how far strnlen scans plug-in memory: text with no terminator within 64 KiB is cut there.
constexpr size_t kMaxArgumentText = 64 * 1024;

// Characters without a GBK form are replaced rather than making the conversion fail.
std::string Gbk(const std::string& utf8) { return yy::Utf8ToGbkLossy(utf8); }

// A text argument: GBK from a plug-in's memory, bounded; nullopt when absent or not GBK.
std::optional<std::string> ArgumentText(intptr_t address) {
  const char* p = reinterpret_cast<const char*>(address);
  if (!p) return std::nullopt;
  const std::string gbk(p, strnlen(p, kMaxArgumentText));
  // Returns nullopt when the bytes are not valid GBK.
  return yy::GbkToUtf8(gbk);
}

// The header inside a page frame colours itself through the wizard, which knows its labels.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Colour requests go to the wizard window so its brushes apply inside frames; every other
  // message gets default handling.
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) return SendMessageW(GetParent(hwnd), msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

}  // namespace

WizardRequests::WizardRequests(WizardRequestHost& host)
    : host_(host) {
  // The most recently constructed instance serves Routine and the hook; the destructor clears it
  // only if it is still this one.
  active = this;
  // Label requests carry addresses: a posted one may come from another process, so posted
  // ones are turned into nothing before any message loop of this thread dispatches them.
  hook_ = SetWindowsHookExW(WH_GETMESSAGE, &GetMessageHook, nullptr, GetCurrentThreadId());
}

WizardRequests::~WizardRequests() {
  if (hook_) UnhookWindowsHookEx(hook_);
  // The original procedure is put back so the label never calls LabelProc with a destroyed object.
  if (spareLabel_ && IsWindow(spareLabel_)) SetWindowLongPtrW(spareLabel_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(labelProc_));
  if (active == this) active = nullptr;
}

LRESULT CALLBACK WizardRequests::GetMessageHook(int code, WPARAM wp, LPARAM lp) {
  auto* msg = reinterpret_cast<MSG*>(lp);
  // Only label messages addressed to the spare label are emptied; WM_NULL is then dispatched as a
  // no-op.
  if (code == HC_ACTION && active && msg->message == YY_LABEL_MESSAGE && msg->hwnd == active->spareLabel_)
    msg->message = WM_NULL;
  return CallNextHookEx(nullptr, code, wp, lp);
}

const char* WizardRequests::Keep(std::string gbk) { return texts_.emplace_back(std::move(gbk)).c_str(); }

void WizardRequests::Attach(SetupEngine& engine, const std::array<bool, kPageCount>& visible) {
  engine_ = &engine;
  const SetupConfig& c = engine.config();
  HWND wizard = host_.hwnd();
  // Routine answers only on the thread that owns this window.
  window_ = std::make_unique<RequestWindow>(L"备用的传递消息I_", reinterpret_cast<uintptr_t>(&WizardRequests::Routine),
                                            GetModuleHandleW(nullptr));

  // The spare page header, beyond the right edge of the window.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &FrameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kFrameClass;
  RegisterClassExW(&wc);
  RECT client{};
  GetClientRect(wizard, &client);
  // Placed 100 pixels beyond the right edge of the client area, so it exists but is not seen.
  spareFrame_ = CreateWindowExW(0, kFrameClass, L"", WS_CHILD | WS_VISIBLE, client.right + 100, 0, client.right,
                                kPageAreaHeight, wizard, nullptr, wc.hInstance, nullptr);
  // Index -1, unlike the frames NewFrame numbers from tabCount_.
  host_.AddPageFrame(spareFrame_, -1, true, "备用的传递消息", "");
  // Found by its text; if absent, spareLabel_ stays null and no label request can reach this
  // object.
  spareLabel_ = FindWindowExW(spareFrame_, nullptr, L"Static", L"备用的传递消息");
  if (spareLabel_) {
    // The user data lets the static LabelProc find this object.
    SetWindowLongPtrW(spareLabel_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    labelProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(spareLabel_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WizardRequests::LabelProc)));
  }

  // The page table, the finish options, the page frames and the fixed texts.
  for (int i = 0; i < kPageCount; ++i) {
    tabs_[i] = i;
    // Stored as 0 or 1 integers because plug-ins read the array directly.
    visible_[i] = visible[size_t(i)] ? 1 : 0;
  }
  const std::vector<FinishOption>& options = host_.finishOptions();
  finishItems_.clear();
  for (size_t i = 0; i < options.size(); ++i) {
    const FinishOption& o = options[i];
    // A hidden option gets no check box handle.
    HWND box = o.visible ? GetDlgItem(wizard, kFirstFinishOption + int(i)) : nullptr;
    finishItems_.push_back({Keep(Gbk(o.title)), Keep(Gbk(o.command)), box, o.visible, o.checked});
  }
  // finish_ points into finishItems_'s buffer, so that vector must not change size until the next
  // Attach rebuilds both.
  finish_ = {intptr_t(finishItems_.size()), finishItems_.data()};
  children_.assign(kPageCount, {});
  for (int tab = 0; tab < kPageCount; ++tab) {
    for (HWND w : host_.PageControls(tab)) children_[size_t(tab)].push_back(w);
    // Each frame record holds the inner vector's data pointer; children_ is sized before any
    // pointer is taken so none moves.
    frames_.pages[tab] = {wizard, intptr_t(children_[size_t(tab)].size()), children_[size_t(tab)].data()};
  }
  frames_.work_folder = Keep(Gbk(U(engine.workFolder())));
  browseTexts_[0] = Keep(Gbk("请选择安装目录"));
  // browseTexts_[1] is the path_ buffer itself, refreshed by PathText before request 1014 hands
  // the array out.
  browseTexts_[1] = PathText();
  browseTexts_[2] = Keep(Gbk(c.Setting("浏览目录自动添加")));
  // An unparseable setting reads as 0 bytes.
  requiredSize_ = Keep(Gbk(SizeText(std::strtoull(c.Setting("压缩原大小").c_str(), nullptr, 10))));
  // With no placement recorded, the next call only records the starting one.
  placement_.reset();
  PlacementChanged();  // the starting place is remembered, not told
}

void WizardRequests::ReadVisible(std::array<bool, kPageCount>& visible) const {
  // Without Attach the caller's array is left untouched.
  if (!engine_) return;
  for (int i = 0; i < kPageCount; ++i) visible[size_t(i)] = visible_[i] != 0;
}

const char* WizardRequests::PathText() {
  const std::wstring box = [&] {
    wchar_t buf[1024] = {};
    GetWindowTextW(GetDlgItem(host_.hwnd(), kPathBox), buf, 1024);
    return std::wstring(buf);
  }();
  // Text that cannot be expressed in GBK becomes an empty path.
  const std::string gbk = yy::WideToGbk(box).value_or("");
  // A path that does not fit is left empty rather than cut.
  const size_t n = gbk.size() < sizeof path_ ? gbk.size() : 0;
  std::memcpy(path_, gbk.data(), n);
  path_[n] = '\0';
  return path_;
}

void WizardRequests::PathChanged() {
  // Keeps path_ current as the box changes; before Attach there is nothing to update.
  if (engine_) PathText();
}

// --- events ---

void WizardRequests::Selected(HTREEITEM item) {
  HWND label = GetDlgItem(host_.hwnd(), kDescription);
  // The description follows the mouse: tell plug-ins when it changes, not on every move.
  wchar_t text[512] = {};
  GetWindowTextW(label, text, 512);
  // Both the item and the description text must repeat to skip; the same item with a new text
  // still notifies.
  if (item == lastSelected_.first && text == lastSelected_.second) return;
  lastSelected_ = {item, text};
  // The label handle is passed so the plug-in can write its own description.
  if (onSelect_) reinterpret_cast<yy_selection_callback>(onSelect_)(reinterpret_cast<intptr_t>(item), label);
}

bool WizardRequests::CheckChanging(HTREEITEM item, bool checked) {
  // Only a callback result of 1 vetoes the change; without a callback every change is allowed.
  return !onCheck_ || reinterpret_cast<yy_check_callback>(onCheck_)(reinterpret_cast<intptr_t>(item), checked ? 1 : 0) != 1;
}

void WizardRequests::PageChanged(int tab) {
  if (onPage_) reinterpret_cast<yy_page_callback>(onPage_)(tab);
}

void WizardRequests::PlacementChanged() {
  HWND wizard = host_.hwnd();
  // Before Attach, or without a wizard window, nothing is recorded.
  if (!engine_ || !wizard) return;
  Placement p;
  p.minimised = IsIconic(wizard);
  p.maximised = IsZoomed(wizard);
  const RECT r = WindowRect(wizard);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // Without monitor information the placement is not updated.
  if (!GetMonitorInfoW(MonitorFromWindow(wizard, MONITOR_DEFAULTTONEAREST), &mi)) return;
  p.window = {r.left, r.top, r.right, r.bottom};
  p.workArea = {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
  p.monitor = {mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom};
  const int state = PlacementState(p);
  const bool first = !placement_;
  // Notifies only when the state or the window rectangle differs from the last recorded ones.
  if (!first && placement_->first == state && EqualRect(&placement_->second, &r)) return;
  placement_ = std::make_pair(state, r);
  if (!first) engine_->plugins().Notify(kMsgPlacement, {state});
}

// --- the request routine ---

intptr_t YY_CALL WizardRequests::Routine(intptr_t request, intptr_t value, intptr_t extra) {
  WizardRequests* self = active;
  // Returns 0 when no instance is active, before Attach creates the request window, or on any
  // other thread.
  if (!self || !self->window_ || !self->window_->OnOwnThread()) return 0;
  return self->Request(request, value, extra);
}

intptr_t WizardRequests::Request(intptr_t request, intptr_t value, intptr_t extra) {
  // These take effect before the pages exist (plug-ins' entry functions run at start-up).
  switch (request) {
    // Only a value of exactly 1 turns these on; any other value turns them off.
    case 1003: dragAnywhere_ = value == 1; return 0;
    case 1004: showAtSetUp_ = value == 1; return 0;
    case 1008:
      // A name that is not valid GBK or fails SafeProductName leaves the group unchanged.
      if (const auto name = ArgumentText(value); name && SafeProductName(*name)) startMenuGroup_ = *name;
      return 0;
    case 8888:
      // 0 clears a callback; an address outside a loaded module is refused and keeps the previous
      // one.
      if (extra != 0 && !IsModuleAddress(uintptr_t(extra))) return 0;
      if (value == 1) onSelect_ = uintptr_t(extra);
      if (value == 2) onCheck_ = uintptr_t(extra);
      return 0;
    default: break;
  }
  // Everything below needs the engine and pages that Attach provides.
  if (!engine_) return 0;
  HWND wizard = host_.hwnd();
  switch (request) {
    case 1001: return reinterpret_cast<intptr_t>(host_.PagePicture(int(value)));
    case 1002:
      // Only the back, next and cancel buttons are handed out; any other id gives 0.
      return value == kBackButton || value == kNextButton || value == kCancelWizardButton
                 ? reinterpret_cast<intptr_t>(GetDlgItem(wizard, int(value)))
                 : 0;
    case 1005: return reinterpret_cast<intptr_t>(&finish_);
    case 1006: return reinterpret_cast<intptr_t>(PathText());
    case 1007:
      if (value == 1) return engine_->config().Setting("选择框_显示空间") == kTrue ? 1 : 0;
      if (value == 2) return reinterpret_cast<intptr_t>(requiredSize_);
      return 0;
    default: return 0;
  }
}

// --- the spare title label ---

LRESULT CALLBACK WizardRequests::LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<WizardRequests*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == YY_LABEL_MESSAGE) {
    // Sent from this thread only: another thread's (or process's) addresses are not ours to read.
    if (InSendMessage() || !self->window_ || !self->window_->OnOwnThread()) return 0;
    return self->LabelRequest(intptr_t(wp), intptr_t(lp));
  }
  // Every other message goes to the label's original procedure.
  return CallWindowProcW(self->labelProc_, hwnd, msg, wp, lp);
}

HWND WizardRequests::NewFrame(bool header, const std::string& title, const std::string& subtitle) {
  RECT client{};
  GetClientRect(host_.hwnd(), &client);
  // Frames start hidden; the host shows them by tab.
  HWND frame = CreateWindowExW(WS_EX_CONTROLPARENT, kFrameClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, client.right,
                               kPageAreaHeight, host_.hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  // A failed creation does not consume a tab index.
  if (!frame) return nullptr;
  host_.AddPageFrame(frame, tabCount_++, header, title, subtitle);
  return frame;
}

const yy_text_list* WizardRequests::KeepList(const std::vector<std::string>& utf8Items) {
  StoredList& stored = lists_.emplace_back();
  for (const std::string& item : utf8Items) stored.items.push_back(Keep(Gbk(item)));
  // The list's count and item pointer refer to the stored entry, which KeepList returns.
  stored.list = {intptr_t(stored.items.size()), stored.items.data()};
  return &stored.list;
}

intptr_t WizardRequests::SetPath(const char* gbk) {
  const auto text = ArgumentText(reinterpret_cast<intptr_t>(gbk));
  if (!text) return 0;
  const std::string path = NormalizeInstallPath(*text);
  // Any complaint from CheckInstallPath or a protected folder inside the path rejects it, leaving
  // the box unchanged and returning 0.
  if (!CheckInstallPath(path).empty() || !ProtectedFolderIn(path, ProtectedFolders()).empty()) return 0;
  SetWindowTextW(GetDlgItem(host_.hwnd(), kPathBox), W(path).c_str());
  PathText();
  return 1;
}

intptr_t WizardRequests::Install(const std::string& argument) {
  // Field 0 is the GBK password, fields 1 and 2 the decimal addresses of the progress and log
  // callbacks; a missing or empty address means none.
  const std::vector<std::string> fields = SplitRequestFields(argument);
  const auto address = [&](size_t i) -> std::optional<uintptr_t> {
    if (i >= fields.size() || fields[i].empty()) return 0;
    const auto a = ParseDecimalAddress(fields[i]);
    if (!a || (*a != 0 && !IsModuleAddress(*a))) return std::nullopt;
    return a;
  };
  const auto progress = address(1), log = address(2);
  const auto password = yy::GbkToUtf8(fields[0]);
  // Returns -1 for a bad address, a password that is not GBK, or a request made while an install
  // is already running.
  if (!progress || !log || !password || installing_) return -1;
  engine_->plugins().SetProgressCallback(reinterpret_cast<PluginHost::ProgressCallback>(*progress));
  engine_->plugins().SetLogCallback(reinterpret_cast<PluginHost::LogCallback>(*log));
  // installing_ refuses nested install requests arriving while the install runs.
  installing_ = true;
  const bool installed = host_.InstallWithPassword(*password);
  installing_ = false;
  return installed ? 0 : -1;
}

intptr_t WizardRequests::LabelRequest(intptr_t request, intptr_t argument) {
  if (!engine_) return 0;
  const auto text = [&]() -> std::string {
    const char* p = reinterpret_cast<const char*>(argument);
    // A null argument reads as empty text.
    return p ? std::string(p, strnlen(p, kMaxArgumentText)) : std::string();
  };
  switch (request) {
    case 1000: {
      const std::vector<std::string> fields = SplitRequestFields(text());
      const std::string title = yy::GbkToUtf8Lossy(fields[0]);
      const std::string subtitle = fields.size() > 1 ? yy::GbkToUtf8Lossy(fields[1]) : "";
      // "NO" as both title and subtitle asks for a frame without a header.
      return reinterpret_cast<intptr_t>(NewFrame(!(title == "NO" && subtitle == "NO"), title, subtitle));
    }
    case 1001: return reinterpret_cast<intptr_t>(tabs_);
    case 1002: return reinterpret_cast<intptr_t>(visible_);
    case 1003: return tabCount_;
    // Only an argument equal to the current count is honoured, so frames are added strictly in
    // order.
    case 1004: return argument == tabCount_ ? reinterpret_cast<intptr_t>(NewFrame(false, "", "")) : 0;
    case 1005: return reinterpret_cast<intptr_t>(&frames_);
    case 1006:
      if (argument != 0 && !IsModuleAddress(uintptr_t(argument))) return 0;
      onPage_ = uintptr_t(argument);
      return 0;
    case 1007: return host_.page();
    case 1008:
      // Tabs outside 0 to tabCount_ - 1 are refused with 0.
      if (argument < 0 || argument >= tabCount_) return 0;
      host_.ShowTab(int(argument));
      return 1;
    // A null argument fails with -1 without touching the engine.
    case 1009: return argument ? Install(text()) : -1;
    case 1010: return SetPath(reinterpret_cast<const char*>(argument));
    case 1011:
      // The plug-in's slot receives a pointer to path_, refreshed first.
      if (argument) *reinterpret_cast<const char**>(argument) = PathText();
      return 0;
    case 1013: {
      const std::vector<std::string> fields = SplitRequestFields(text());
      if (fields.size() < 2) return 0;
      // Both fields are decimal addresses of pointer slots; a slot of 0 skips that list, and a
      // field that does not parse refuses the request.
      const auto excludeSlot = ParseDecimalAddress(fields[0]), includeSlot = ParseDecimalAddress(fields[1]);
      if (!excludeSlot || !includeSlot) return 0;
      const ExtractionLists lists = ScriptExtractionLists(engine_->config().components, host_.CheckedComponents());
      if (*excludeSlot) *reinterpret_cast<const yy_text_list**>(*excludeSlot) = KeepList(lists.exclude);
      if (*includeSlot) *reinterpret_cast<const yy_text_list**>(*includeSlot) = KeepList(lists.include);
      return 0;
    }
    case 1014:
      // Refreshes path_ so the array's path entry is current.
      PathText();
      return reinterpret_cast<intptr_t>(browseTexts_);
    default: return 0;
  }
}

}  // namespace installer
