#include "installer/uninstall_win.h"

#include <commctrl.h>
#include <shlobj.h>

#include <iterator>

#include "base/text.h"
#include "installer/common_controls_win.h"
#include "installer/config_codec.h"
#include "installer/disk_win.h"
#include "installer/path_rules.h"
#include "installer/install_actions_win.h"
#include "installer/picture_win.h"
#include "installer/plugin_parts.h"
#include "installer/plugins_win.h"
#include "installer/program_rules.h"
#include "installer/request_window_win.h"
#include "installer/variables_win.h"
#include "installer/taskbar_win.h"
#include "installer/window_keys_win.h"
#include "installer/win_util_win.h"

namespace installer {

namespace {

std::string Gbk(const std::string& utf8) { return yy::Utf8ToGbkLossy(utf8); }
std::string Utf8(const std::string& gbk) { return yy::GbkToUtf8Lossy(gbk); }
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The worker whose request routine plug-ins reach.
UninstallWorker* requestWorker = nullptr;

// The client holds this mutex while it runs.
constexpr wchar_t kClientMutex[] = L"dazedovad";

// A regular file (not a folder, not a reparse point).
bool IsRegularFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// The files of the work folder, in the order of the parts of the uninst_dat block.
constexpr const wchar_t* kWorkFiles[] = {L"SHADLL_s.ini", L"SHADLL.db", L"var_data.ini", L"variable.ini"};

// The worker runs from the worker folder the launcher made (its image lies there): only then is
// that folder the worker's own to write into and to clear.
bool RunsFromWorkerFolder(const std::wstring& dataFile, const WorkerArguments& args) {
  return !args.workerFolder.empty() && FolderOf(dataFile) == W(args.workerFolder);
}

// Deletes a key's values and then the key itself; a key with subkeys stays (never recursive).
bool DeleteKeyWithoutSubkeys(HKEY root, const std::wstring& path, REGSAM view) {
  HKEY key;
  // Only a key that is not there counts as gone; a refused open (no rights) is a failure.
  const LONG opened = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_SET_VALUE | view, &key);
  if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND;
  DWORD subkeys = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  if (subkeys) return false;
  using DeleteKeyEx = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);
  const auto ex = reinterpret_cast<DeleteKeyEx>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegDeleteKeyExW")));
  const LONG rc = ex ? ex(root, path.c_str(), view, 0) : RegDeleteKeyW(root, path.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window: plain controls at fixed places.

class UninstallWindow {
 public:
  UninstallWindow(HINSTANCE instance, UninstallWorker* worker) : instance_(instance), worker_(worker) {}
  ~UninstallWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    for (HFONT f : {font_, bold_})
      if (f) DeleteObject(f);
    if (white_) DeleteObject(white_);
    if (bitmap_) DeleteObject(bitmap_);
  }

  bool Create(const std::string& caption, const std::wstring& iconFile) {
    InitCommonControlClasses(ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &UninstallWindow::Proc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"YYUninstallWindow";
    if (!iconFile.empty())
      wc.hIcon = static_cast<HICON>(LoadImageW(nullptr, iconFile.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    RegisterClassExW(&wc);
    // Centred in the work area, as the wizard is.
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, W(caption).c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            work.left + (work.right - work.left - 507) / 2, work.top + (work.bottom - work.top - 360) / 2,
                            507, 360, nullptr, nullptr, instance_, this);
    if (!hwnd_) return false;
    font_ = CreateUiFont(-12);
    bold_ = CreateUiFont(-14, true);
    white_ = CreateSolidBrush(RGB(255, 255, 255));
    RECT rc;
    GetClientRect(hwnd_, &rc);
    const int width = rc.right;
    header_ = Add(L"STATIC", 0, 0, 0, width, 56, 0, SS_WHITERECT);
    Add(L"STATIC", kTitle, 16, 9, 330, 20, 0, SS_LEFT | SS_NOPREFIX);
    Add(L"STATIC", kSubtitle, 28, 31, 320, 18, 0, SS_LEFT | SS_NOPREFIX);
    picture_ = Add(L"STATIC", 0, width - 147, 1, 147, 53, 0, SS_BITMAP | SS_CENTERIMAGE);
    Add(L"STATIC", 0, 0, 56, width, 2, 0, SS_ETCHEDHORZ);
    Add(L"STATIC", kIntro, 20, 70, width - 40, 34, 0, SS_LEFT | SS_NOPREFIX);
    Add(L"STATIC", kFolderLabel, 20, 111, 70, 20, 0, SS_LEFT);
    Add(L"EDIT", kFolderBox, 90, 108, width - 110, 22, WS_EX_CLIENTEDGE, ES_AUTOHSCROLL | ES_READONLY);
    Add(PROGRESS_CLASSW, kProgress, 20, 70, 456, 16, 0, 0, false);
    Add(L"STATIC", kStatus, 20, 92, 456, 18, 0, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, false);
    // Long lines (deep paths) scroll sideways instead of being cut at the edge.
    Add(L"LISTBOX", kLogList, 20, 112, 456, 148, WS_EX_CLIENTEDGE, WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
        false);
    Add(L"STATIC", kCompany, 10, 266, 110, 16, 0, SS_LEFT | SS_NOPREFIX);
    Add(L"STATIC", 0, 122, 274, width - 132, 2, 0, SS_ETCHEDHORZ);  // the rule after the company
    Add(L"BUTTON", kUninstallButton, 320, 300, 80, 22, 0, BS_DEFPUSHBUTTON | WS_TABSTOP);
    Add(L"BUTTON", kCancelButton, 407, 300, 80, 22, 0, BS_PUSHBUTTON | WS_TABSTOP);
    SetText(kFolderLabel, "卸载目录:");
    SetText(kUninstallButton, "卸载");
    SetText(kCancelButton, "取消");
    SendMessageW(Item(kTitle), WM_SETFONT, WPARAM(bold_), TRUE);
    return true;
  }

  HWND Add(const wchar_t* cls, int id, int x, int y, int w, int h, DWORD exStyle, DWORD style, bool visible = true) {
    HWND c = CreateWindowExW(exStyle, cls, L"", WS_CHILD | (visible ? WS_VISIBLE : 0) | style, x, y, w, h, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SendMessageW(c, WM_SETFONT, WPARAM(id == kTitle ? bold_ : font_), FALSE);
    return c;
  }
  HWND AddOption(int index, int x, int y, const std::string& text, bool visible, bool checked) {
    HWND c = Add(L"BUTTON", kFirstOption + index, x, y, 440, 20, 0, BS_AUTOCHECKBOX | WS_TABSTOP, visible);
    SetWindowTextW(c, W(text).c_str());
    SendMessageW(c, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    options_.push_back(c);
    return c;
  }
  std::vector<bool> OptionStates() const {
    std::vector<bool> out;
    for (HWND c : options_) out.push_back(SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED);
    return out;
  }
  void ShowProgressLayout() {
    for (int id : {kIntro, kFolderLabel, kFolderBox}) ShowWindow(Item(id), SW_HIDE);
    for (HWND c : options_) ShowWindow(c, SW_HIDE);
    for (int id : {kProgress, kStatus, kLogList}) ShowWindow(Item(id), SW_SHOW);
    EnableWindow(Item(kUninstallButton), FALSE);
  }
  void AddLog(const std::string& line) {
    const std::wstring w = W(line);
    SetWindowTextW(Item(kStatus), w.c_str());
    HWND list = Item(kLogList);
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    SendMessageW(list, LB_SETCURSEL, WPARAM(at), 0);
    if (HDC dc = GetDC(list)) {
      HGDIOBJ old = SelectObject(dc, font_);
      SIZE size{};
      GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
      SelectObject(dc, old);
      ReleaseDC(list, dc);
      if (size.cx + 8 > logWidth_) {
        logWidth_ = size.cx + 8;
        SendMessageW(list, LB_SETHORIZONTALEXTENT, WPARAM(logWidth_), 0);
      }
    }
  }
  void SetPicture(HBITMAP bitmap) {
    if (!bitmap) return;
    bitmap_ = bitmap;
    SendMessageW(picture_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  }
  void SetProgress(int percent) { SendMessageW(Item(kProgress), PBM_SETPOS, WPARAM(percent), 0); }
  void SetText(int id, const std::string& text) { SetWindowTextW(Item(id), W(text).c_str()); }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  HWND hwnd() const { return hwnd_; }
  bool closed() const { return closed_; }
  void Close() { closed_ = true; }
  void StartTimer() { SetTimer(hwnd_, 1, 1, nullptr); }
  // After a button changed its state under the focus.
  void SettleFocus() { keys_.Settle(hwnd_, keys_.Current(hwnd_), kUninstallButton); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<UninstallWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (LRESULT result = 0; self->keys_.Handle(hwnd, msg, wp, lp, kUninstallButton, &result)) return result;
    switch (msg) {
      case WM_CTLCOLORSTATIC: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
        if (id == kTitle || id == kSubtitle) {
          SetBkColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
          return reinterpret_cast<LRESULT>(self->white_);
        }
        break;
      }
      case WM_TIMER:
        KillTimer(hwnd, 1);
        self->worker_->Uninstall();
        return 0;
      case WM_COMMAND:
        if (LOWORD(wp) == kUninstallButton && HIWORD(wp) == BN_CLICKED) {
          if (self->finished) self->Close();
          else self->worker_->Uninstall();
          return 0;
        }
        if ((LOWORD(wp) == kCancelButton && HIWORD(wp) == BN_CLICKED) || LOWORD(wp) == IDCANCEL) {  // or Esc
          if (!self->busy) self->Close();
          return 0;
        }
        break;
      case WM_CLOSE:
        if (!self->busy) self->Close();
        return 0;
      default: break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

 public:
  bool finished = false, busy = false;

 private:
  HINSTANCE instance_;
  UninstallWorker* worker_;
  HWND hwnd_ = nullptr, header_ = nullptr;
  HFONT font_ = nullptr, bold_ = nullptr;
  HBRUSH white_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HWND picture_ = nullptr;
  std::vector<HWND> options_;
  int logWidth_ = 0;  // the widest log line so far, in pixels
  bool closed_ = false;
  WindowKeys keys_;
};

// ---------------------------------------------------------------------------------------------

struct UninstallWorker::Data {
  std::string iniGbk;  // uninst.ini with its records (GBK)
  IniText ini;         // UTF-8
  std::string skinGbk, datBlock;
  std::string product, version, company, startMenuGroup;
  std::wstring workFolder;  // temporary folder + product + "\\" once written
  UninstallOptions options;
  std::unique_ptr<PrivateFolder> privateFolder;
  std::unique_ptr<PluginHost> plugins;
};

UninstallWorker::UninstallWorker(HINSTANCE instance, std::wstring dataFile, WorkerArguments args)
    : instance_(instance), dataFile_(std::move(dataFile)), args_(std::move(args)) {}

UninstallWorker::~UninstallWorker() {
  if (requestWorker == this) requestWorker = nullptr;
  requestWindow_.reset();
  window_.reset();
  if (data_) {
    data_->plugins.reset();  // libraries unloaded before their folder goes
    RemoveWorkFolder();
  }
}

HWND UninstallWorker::window() const { return window_ ? window_->hwnd() : nullptr; }
HWND UninstallWorker::requestWindow() const { return requestWindow_ ? requestWindow_->hwnd() : nullptr; }
std::wstring UninstallWorker::workFolder() const { return data_ ? data_->workFolder : std::wstring(); }

void UninstallWorker::Log(const std::string& line) {
  log_.push_back(line);
  if (window_) window_->AddLog(line);
  if (data_ && data_->plugins) data_->plugins->OnLog(Gbk(line));
  if (logSink_) logSink_(Gbk(line).c_str());
}

void UninstallWorker::CreateRequestWindow() {
  requestWorker = this;
  const Data& d = *data_;
  recordTexts_[0] = Gbk(d.product);
  recordTexts_[1] = Gbk(d.version);
  recordTexts_[2] = Gbk(d.company);
  recordTexts_[3] = Gbk(args_.installFolder);
  record_ = {window(), recordTexts_[0].c_str(), recordTexts_[1].c_str(), recordTexts_[2].c_str(), recordTexts_[3].c_str()};
  requestWindow_ = std::make_unique<RequestWindow>(
      L"备用的传递消息x_", reinterpret_cast<uintptr_t>(&UninstallWorker::Request), instance_);
}

intptr_t __stdcall UninstallWorker::Request(intptr_t request, intptr_t value, intptr_t) {
  // Only plug-in code running on this process's window thread may drive the uninstall.
  UninstallWorker* self = requestWorker;
  if (!self || !self->requestWindow_ || !self->requestWindow_->OnOwnThread()) return 0;
  switch (request) {
    case 2001: return reinterpret_cast<intptr_t>(&self->record_);
    case 2002:
      if (value) {
        self->kept_.clear();
        for (const std::string& item : SplitList(Utf8(reinterpret_cast<const char*>(value)), ","))
          if (!item.empty()) self->kept_.push_back(item);
        self->keptFromPlugin_ = true;
      }
      return 0;
    case 2003: ShowWindow(self->window(), value == 1 ? SW_SHOW : SW_HIDE); return 0;
    case 2010:
      self->logSink_ = reinterpret_cast<LogSink>(value);
      self->closeAtEnd_ = false;
      self->Uninstall();
      return 0;
    default: return 0;
  }
}

void UninstallWorker::Refuse(const std::string& reason) {
  refused_ = true;
  Log(reason);
  if (!background_) MessageBoxW(window(), W(reason).c_str(), L"卸载", MB_OK | MB_ICONERROR);
}

bool UninstallWorker::Start() {
  data_ = std::make_unique<Data>();
  Data& d = *data_;
  auto file = FileSource::Open(dataFile_);
  if (!file) return false;
  const auto block = [&](Marker start, Marker end) -> std::string {
    const auto span = FindBlockForward(*file, start, end);
    return span ? ReadSpan(*file, span->content, span->contentSize).value_or("") : "";
  };
  d.iniGbk = block(Marker::kUninstIniStart, Marker::kUninstIniEnd);
  d.datBlock = block(Marker::kUninstDatStart, Marker::kUninstDatEnd);
  d.skinGbk = block(Marker::kSkinStart, Marker::kSkinEnd);
  file.reset();
  // The blocks as files beside the worker. Created new: a file already there is not ours to
  // replace. Closing removes them with the folder.
  if (RunsFromWorkerFolder(dataFile_, args_)) {
    const std::wstring folder = W(args_.workerFolder) + L"\\";
    WriteNewFile(folder + L"uninst.ini", d.iniGbk);
    WriteNewFile(folder + L"uninst.dat", d.datBlock);
  }
  d.ini = IniText(Utf8(d.iniGbk));
  constexpr std::string_view section = "软件卸载配置";
  d.product = d.ini.Get(section, "软件名称");
  d.version = d.ini.Get(section, "软件版本");
  d.startMenuGroup = d.ini.Get(section, "开始菜单栏名称");
  d.company = Utf8(FindRecord(d.skinGbk, Gbk("版权")).value_or(""));
  if (d.company == kEmptyValueFiller) d.company.clear();
  d.options = ParseUninstallOptions(d.ini);

  // Switches.
  const std::string mode = d.ini.Get(section, "卸载模式");
  const auto has = [&](const std::string& key) {
    const std::string text = d.ini.Get("安装包命令行", key);
    if (text.empty()) return false;
    for (const std::string& a : args_.switches)
      if (a == text) return true;
    return false;
  };
  background_ = has("hp") || mode == "后台卸载";
  hideEnd_ = has("hideend");
  direct_ = has("jp") || mode == "直接卸载";

  const std::string name = d.product + d.version;
  window_ = std::make_unique<UninstallWindow>(instance_, this);
  if (!window_->Create(name + " 卸载向导", args_.workerFolder.empty() ? L"" : W(args_.workerFolder + "\\uninst.ico")))
    return false;
  window_->SetText(kTitle, "卸载 “" + name + "”");
  window_->SetText(kSubtitle, "从你的计算机卸载 “" + name + "”");
  window_->SetText(kIntro, "这个向导将从你的计算机卸载“" + name + "”。 单击 [卸载] 开始解除安装程序。");
  window_->SetText(kFolderBox, args_.installFolder);
  window_->SetText(kCompany, d.company);
  const std::string picture = FindRecord(d.skinGbk, Gbk("界面小图片")).value_or("");
  if (picture != kEmptyValueFiller) window_->SetPicture(BitmapFromPictureBytes(picture, 147, 53));
  int y = d.options.top;
  for (size_t i = 0; i < d.options.options.size() && d.options.placed; ++i) {
    const UninstallOption& o = d.options.options[i];
    window_->AddOption(int(i), d.options.left, y, o.title, o.visible, o.checked);
    if (o.visible) y += 23;
  }

  if (!CheckSafety()) {
    done_ = true;
    window_->finished = true;
    window_->SetText(kUninstallButton, "完成");
    if (background_ || hideEnd_) window_->Close();
    else ShowWindow(window(), SW_SHOW);
    return false;
  }

  CreateRequestWindow();
  // Plug-in libraries of the uninstaller phase.
  d.privateFolder = PrivateFolder::Create();
  const std::vector<std::string> parts = WriteWorkFolder();
  if (d.privateFolder) {
    d.plugins = std::make_unique<PluginHost>(d.privateFolder.get());
    std::string libraries = parts[1];
    if (!libraries.empty() && libraries.rfind("DLLname", 0) != 0) libraries = Decompress(libraries).value_or("");
    d.plugins->CallAll(ParsePluginParts(parts[0], libraries), true);
  }

  if (background_ || direct_) window_->StartTimer();
  bool show = !background_;
  const std::wstring visibility = TempFolder() + L"x_show";
  if (auto text = ReadWholeFile(visibility); text && !text->empty()) {
    show = Utf8(*text) == kTrue;
    DeleteFileW(visibility.c_str());
  }
  if (show) ShowWindow(window(), SW_SHOW);
  return true;
}

std::vector<std::string> UninstallWorker::WriteWorkFolder() {
  Data& d = *data_;
  std::vector<std::string> parts = SplitList(d.datBlock, Gbk("#！★！#"));
  parts.resize(std::size(kWorkFiles));
  // The settings text gets the variables; library bytes and data items stay as they are.
  parts[0] = SubstitutePluginSettings(
      parts[0], PackageVariables({d.product, d.version, d.company, d.ini.Get("软件卸载配置", "主程序名")}, parts[3]));
  // The product name was checked (a plain file name) before this point.
  const std::wstring folder = TempFolder() + W(d.product);
  const DWORD a = GetFileAttributesW(folder.c_str());
  const bool usable = a == INVALID_FILE_ATTRIBUTES ? CreateDirectoryW(folder.c_str(), nullptr) != FALSE
                                                    : (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
  if (!usable) return parts;
  d.workFolder = folder + L"\\";
  for (size_t i = 0; i < parts.size(); ++i) WriteFileReplacing(d.workFolder + kWorkFiles[i], parts[i]);
  return parts;
}

void UninstallWorker::RemoveWorkFolder() {
  // Only what the worker wrote; the folder goes when nothing else is in it.
  const std::wstring folder = data_->workFolder;
  if (folder.empty()) return;
  for (const wchar_t* name : kWorkFiles) DeleteFileW((folder + name).c_str());
  RemoveDirectoryW(folder.substr(0, folder.size() - 1).c_str());
  data_->workFolder.clear();
}

bool UninstallWorker::CheckSafety() {
  const Data& d = *data_;
  if (!SafeProductName(d.product)) {
    Refuse("卸载数据中的软件名称无效，已停止卸载，没有删除任何内容。");
    return false;
  }
  if (!d.startMenuGroup.empty() && !SafeProductName(d.startMenuGroup)) {
    Refuse("卸载数据中的开始菜单名称无效，已停止卸载，没有删除任何内容。");
    return false;
  }
  // The install always records both lists (an empty one as the filler): a missing one means
  // damaged data, and removing links and keys alone would claim an uninstall that left the files.
  if (!FindRecord(d.iniGbk, Gbk("卸载路径")) || !FindRecord(d.iniGbk, Gbk("卸载注册表"))) {
    Refuse("卸载数据已损坏（缺少安装记录），已停止卸载，没有删除任何内容。");
    return false;
  }
  const std::string recorded = NormalizeInstallPath(d.ini.Get("软件卸载配置", "卸载路径"));
  std::string reason = CheckUninstallFolder(args_.installFolder, ProtectedFolders());
  if (reason.empty() && !SamePath(recorded, args_.installFolder)) reason = "卸载目录与安装记录不符";
  if (!reason.empty()) {
    Refuse("不能卸载这个目录（" + reason + "）: " + args_.installFolder + "\n没有删除任何内容。");
    return false;
  }
  return true;
}

void UninstallWorker::Uninstall() {
  if (done_ || !window_ || window_->busy) return;
  Data& d = *data_;
  window_->busy = true;
  // Step 1: the option boxes' scripts (unless a plug-in named the items to keep).
  if (!keptFromPlugin_) kept_ = KeptItems(d.options, window_->OptionStates());
  const std::vector<std::string> kept = kept_;
  // Step 2.
  if (d.plugins && d.plugins->Vetoes(2000, {1})) {
    window_->busy = false;
    return;
  }
  // The client must not run while its files go.
  if (HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, kClientMutex)) {
    CloseHandle(m);
    window_->busy = false;
    Refuse(d.product + "正在运行，请先退出程序再卸载。没有删除任何内容。");
    if (background_ || hideEnd_) window_->Close();
    return;
  }
  refused_ = false;  // an earlier refusal (the client was running) no longer holds
  // Step 1's program lines, run as the install runs component scripts: once the uninstall is sure
  // to go ahead, so that a vetoed or refused one changes nothing.
  const std::vector<bool> states = window_->OptionStates();
  for (size_t i = 0; i < d.options.options.size() && d.privateFolder; ++i) {
    const bool checked = i < states.size() ? states[i] : d.options.options[i].checked;
    for (const std::string& line : d.options.options[i].lines) {
      const ScriptEffect e = InterpretLine(line, checked);
      if (e.kind == ScriptEffect::kRun)
        RunConfiguredCommand(ReplaceAll(e.command, "%InstallPath%", args_.installFolder), false, true, *d.privateFolder,
                             [] {});
    }
  }
  // Steps 3-4.
  Log("正在获取所需要的卸载信息中");
  window_->ShowProgressLayout();
  window_->SetText(kTitle, "正在卸载…");
  window_->SetText(kSubtitle, d.product + "正在卸载，请稍候…");
  // Step 5.
  constexpr std::string_view runs = "卸载时运行命令";
  const int count = std::atoi(d.ini.Get(runs, "欲运行的次数", "0").c_str());
  for (int i = 1; i <= count && i <= 1000 && d.privateFolder; ++i) {
    const std::string n = std::to_string(i);
    const std::string command = ProgramEntryCommand(args_.installFolder, d.ini.Get(runs, "参数运行文件名" + n),
                                                    d.ini.Get(runs, "是否外部运行" + n) == kTrue);
    if (command.empty()) continue;
    RunConfiguredCommand(command, d.ini.Get(runs, "是否隐藏窗口" + n) == kTrue,
                         d.ini.Get(runs, "是否等待返回" + n) == kTrue, *d.privateFolder, [] {});
  }
  // Step 6.
  RemoveEverything(kept);
  // Step 7.
  window_->SetProgress(100);
  window_->busy = false;
  window_->finished = true;
  done_ = true;
  SetWindowTextW(window_->Item(kUninstallButton), L"完成");
  EnableWindow(window_->Item(kUninstallButton), TRUE);
  window_->SettleFocus();
  if (failures_ == 0) {
    window_->SetText(kTitle, "已完成卸载！");
    window_->SetText(kSubtitle, d.product + "已完成卸载，请点完成按钮~");
  } else {
    // Never claim a clean removal when something stayed.
    window_->SetText(kTitle, "卸载已结束，但有 " + std::to_string(failures_) + " 项无法删除");
    window_->SetText(kSubtitle, "无法删除的项目已列在下面，请手动删除。");
  }
  if (d.plugins) d.plugins->Notify(2000, {2});
  // Step 8.
  if ((background_ || hideEnd_) && closeAtEnd_) window_->Close();
}

void UninstallWorker::RemoveEverything(const std::vector<std::string>& kept) {
  Data& d = *data_;
  const std::string& product = d.product;
  const std::string folder = args_.installFolder;
  const auto removeLink = [&](const std::string& link, bool log = true) {
    if (Lower(link).size() < 4 || Lower(link).substr(link.size() - 4) != ".lnk") return;
    const std::wstring w = W(link);
    if (!IsRegularFile(w)) return;
    if (log) Log("删除文件: " + link);
    SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(w.c_str())) {
      ++failures_;
      Log("无法删除文件: " + link);
    }
  };
  // The links this install recorded (d); only .lnk files.
  std::vector<std::string> links;
  const int lists = std::atoi(d.ini.Get("软件卸载配置", "快捷方式个数", "0").c_str());
  for (int i = 1; i <= lists && i <= 1000; ++i)
    for (const std::string& link : SplitList(d.ini.Get("软件卸载配置", "快捷方式" + std::to_string(i)), ","))
      if (!link.empty()) links.push_back(link);
  // a. Unpin the main program (nothing happens where the system has no such verb).
  const std::string mainExe = d.ini.Get("软件卸载配置", "主程序名");
  if (!mainExe.empty()) PinToTaskbar(folder + "\\" + mainExe, false);
  // b. The product's desktop and quick launch links, recorded or not (the client makes its own
  // desktop link when it finds none).
  const std::string quickLaunch = QuickLaunchFolder();
  if (!quickLaunch.empty()) Log("删除文件: " + quickLaunch + "\\" + product + ".lnk");
  if (const std::string desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY); !desktop.empty())
    removeLink(desktop + "\\" + product + ".lnk");
  // c. The Uninstall key (values, then the key; it has no subkeys), then the quick launch link.
  Log("删除注册项: " + std::string(kUninstallKeyPrefix) + product);
  if (!DeleteKeyWithoutSubkeys(HKEY_LOCAL_MACHINE, W(kUninstallKeyPrefix + product), 0)) {
    ++failures_;
    Log("无法删除注册项: " + std::string(kUninstallKeyPrefix) + product);
  }
  if (!quickLaunch.empty()) removeLink(quickLaunch + "\\" + product + ".lnk", false);
  // d. The links this install recorded.
  for (const std::string& link : links) removeLink(link);
  // e. Start menu folders, only when empty.
  const std::string programs = ShellFolder(CSIDL_PROGRAMS);
  if (!programs.empty()) {
    RemoveDirectoryW(W(programs + "\\" + product).c_str());
    if (!d.startMenuGroup.empty()) RemoveDirectoryW(W(programs + "\\" + d.startMenuGroup).c_str());
  }
  const std::string common = ShellFolder(CSIDL_COMMON_PROGRAMS);
  if (!common.empty()) RemoveDirectoryW(W(common + "\\" + product).c_str());
  // f. Registry lines: values, or keys without subkeys; never a root or its first level.
  const REGSAM view = Is64BitWindows() ? KEY_WOW64_64KEY : 0;
  for (const std::string& raw : SplitList(Utf8(FindRecord(d.iniGbk, Gbk("卸载注册表")).value_or("")), "\n")) {
    const auto r = ParseRegistryRemoval(raw);
    if (!r) continue;
    Log("删除注册项: " + raw.substr(0, raw.find('\r')));
    bool ok = true;
    if (r->wholeKey) {
      ok = DeleteKeyWithoutSubkeys(RootKey(r->root), W(r->key), view);
    } else {
      HKEY key;
      const LONG opened = RegOpenKeyExW(RootKey(r->root), W(r->key).c_str(), 0, KEY_SET_VALUE | view, &key);
      if (opened == ERROR_SUCCESS) {
        const LONG rc = RegDeleteValueW(key, W(r->value).c_str());
        ok = rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
        RegCloseKey(key);
      } else {
        ok = opened == ERROR_FILE_NOT_FOUND;  // a refused open (no rights) is not a removal
      }
    }
    if (!ok) {
      ++failures_;
      Log("无法删除注册项: " + raw.substr(0, raw.find('\r')));
    }
  }
  // g. The recorded files inside the install folder, kept items left out; the launcher last (i).
  std::string recorded = FindRecord(d.iniGbk, Gbk("卸载路径")).value_or("");
  std::vector<std::string> files = FilesToRemove(Utf8(recorded), folder, kept);
  const std::string launcher = folder + "\\uninst.exe";
  std::vector<std::string> last;
  for (auto it = files.begin(); it != files.end();) {
    if (SamePath(*it, launcher)) {
      last.push_back(*it);
      it = files.erase(it);
    } else {
      ++it;
    }
  }
  size_t doneCount = 0;
  const WindowsDisk disk;
  // g. Taskbar progress follows the progress bar until the end (j).
  HWND bar = window_->Item(kProgress);
  TaskbarProgress taskbar(window_->hwnd(), [bar] { return int(SendMessageW(bar, PBM_GETPOS, 0, 0)); });
  for (const std::string& f : files) {
    const std::wstring w = W(f);
    if (!IsRegularFile(w)) {
      // Gone already, or no longer a plain file: nothing of ours to delete.
    } else if (CrossesReparsePoint(folder, f, disk)) {
      // Reached through a junction or a folder link: not the install's own copy to delete.
      ++failures_;
      Log("未删除链接目录中的文件: " + f);
    } else {
      SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileW(w.c_str())) {
        ++failures_;
        Log("无法删除文件: " + f);
      }
    }
    window_->SetProgress(int(++doneCount * 100 / (files.size() + 1)));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // h. Empty folders, deepest first.
  Log("获取剩余目录信息");
  RemoveFolders();
  // i.
  for (const std::string& f : last) {
    const std::wstring w = W(f);
    if (!IsRegularFile(w)) continue;
    SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(w.c_str())) {
      ++failures_;
      Log("无法删除文件: " + f);
    }
  }
  RemoveDirectoryW(W(folder).c_str());
  if (FolderExists(W(folder))) Log("安装目录中还有其他文件，已保留: " + folder);
  // j.
  window_->SetProgress(100);
  taskbar.Finish();
}

void UninstallWorker::RemoveFolders() {
  for (const std::string& f : FoldersDeepestFirst(args_.installFolder, WindowsDisk())) {
    if (IsKept(f, args_.installFolder, kept_)) continue;
    if (RemoveDirectoryW(W(f).c_str())) Log("删除目录: " + f);
  }
}

int UninstallWorker::Loop() {
  if (!window_) return 1;
  MSG msg;
  while (!window_->closed() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window(), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return refused_ || failures_ || !done_ ? 1 : 0;
}

int RunUninstaller(HINSTANCE instance, const std::wstring& dataFile, const std::wstring& arguments) {
  const auto args = ParseWorkerArguments(SplitArguments(U(arguments)));
  if (!args) return 1;  // started without the launcher's arguments: nothing to do
  int code = 1;
  {
    UninstallWorker worker(instance, dataFile, *args);
    worker.Start();
    code = worker.Loop();
  }
  // Closing: the work folders go. The running image cannot delete itself; it goes at the next
  // restart, and the next launcher run clears the folder anyway.
  if (RunsFromWorkerFolder(dataFile, *args)) {
    const std::wstring workerFolder = W(args->workerFolder);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((workerFolder + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring child = workerFolder + L"\\" + fd.cFileName;
        if (!(fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) && child != dataFile &&
            std::wstring(fd.cFileName) != L"yy-uninstall-folder")  // the launcher's mark: it clears the rest later
          DeleteFileW(child.c_str());
      } while (FindNextFileW(h, &fd));
      FindClose(h);
    }
    MoveFileExW(dataFile.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    MoveFileExW(workerFolder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
  return code;
}

}  // namespace installer
