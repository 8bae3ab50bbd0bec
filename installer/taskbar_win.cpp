/*
 * Shows install progress on a window's taskbar button, and finds and runs a file's shell verb by
 * its menu text. TaskbarProgress polls its position callback on a window timer and sends only
 * changed percentages to a sink, either the shell's taskbar list or one set for tests; Finish or
 * the destructor stops the timer and clears the button. PinToTaskbar loads the verb's text from
 * shell32.dll and hands it to InvokeShellVerb, which walks folder, item and verbs through the
 * shell's automation object.
 */
#include "installer/taskbar_win.h"

#include <objbase.h>
#include <oleauto.h>
#include <shldisp.h>
#include <shobjidl.h>

#include "installer/taskbar_rules.h"
#include "installer/win_util_win.h"

namespace installer {
namespace {

TaskbarSink* testSink = nullptr;

// The shell's taskbar list object. Without one (older systems, some Wine set-ups) calls do nothing.
class ShellTaskbar : public TaskbarSink {
 public:
  ShellTaskbar() {
    // An object whose HrInit fails is released, leaving list_ null so every later call does
    // nothing.
    if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                   reinterpret_cast<void**>(&list_))) &&
        FAILED(list_->HrInit())) {
      list_->Release();
      list_ = nullptr;
    }
  }
  ~ShellTaskbar() override {
    if (list_) list_->Release();
  }
  void SetProgress(HWND window, int percent) override {
    if (!list_) return;
    list_->SetProgressState(window, TBPF_NORMAL);
    list_->SetProgressValue(window, ULONGLONG(percent), 100);
  }
  void Stop(HWND window) override {
    if (list_) list_->SetProgressState(window, TBPF_NOPROGRESS);
  }

 private:
  ITaskbarList3* list_ = nullptr;
};

template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
};

struct Bstr {
  BSTR b;
  explicit Bstr(const std::wstring& s) : b(SysAllocStringLen(s.data(), UINT(s.size()))) {}
  ~Bstr() { SysFreeString(b); }
};

std::string VerbText(unsigned id) {
  // Loaded as a data file only, for its string table; the first try looks in System32 alone, the
  // second without that restriction.
  HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!shell) shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!shell) return {};
  wchar_t buf[256] = {};
  const int n = LoadStringW(shell, id, buf, 256);
  FreeLibrary(shell);
  return n > 0 ? U(std::wstring(buf, size_t(n))) : std::string();
}

}  // namespace

void SetTaskbarSinkForTesting(TaskbarSink* sink) { testSink = sink; }

TaskbarProgress::TaskbarProgress(HWND window, std::function<int()> position)
    : window_(window), position_(std::move(position)) {
  // Without a window there is no sink and no timer, so Update, Finish and Halt do nothing.
  if (!window_) return;
  if (testSink) {
    sink_ = testSink;
  } else {
    owned_ = new ShellTaskbar;
    sink_ = owned_;
  }
  // The object's address is the timer's id: unique on the window, and it leads back here.
  running_ = SetTimer(window_, reinterpret_cast<UINT_PTR>(this), 80, &TaskbarProgress::OnTimer) != 0;
  // Shows the current position at once instead of after the first 80 ms tick.
  Update();
}

TaskbarProgress::~TaskbarProgress() {
  // Halt runs before the delete because it calls Stop on the sink, which may be owned_.
  Halt();
  delete owned_;
}

void CALLBACK TaskbarProgress::OnTimer(HWND, UINT, UINT_PTR id, DWORD) { reinterpret_cast<TaskbarProgress*>(id)->Update(); }

void TaskbarProgress::Update() {
  if (!sink_ || !running_) return;
  const int percent = TaskbarPercent(position_ ? position_() : 0);
  // last_ starts at -1, so the first update always reaches the sink; a repeated percentage is not
  // sent again.
  if (percent == last_) return;
  last_ = percent;
  sink_->SetProgress(window_, percent);
}

void TaskbarProgress::Finish() {
  if (!running_) return;
  if (last_ != 100) sink_->SetProgress(window_, 100);
  last_ = 100;
  Halt();
}

void TaskbarProgress::Halt() {
  if (!running_) return;
  // Cleared first, so a second Halt, from Finish and then the destructor, returns at once.
  running_ = false;
  KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
  sink_->Stop(window_);
}

VerbResult InvokeShellVerb(const std::string& file, const std::string& verbName, bool invoke) {
  if (verbName.empty()) return VerbResult::kNoVerbText;
  const std::wstring path = W(file);
  // For "C:\a\b.exe" the folder is "C:\a" and the item "b.exe"; a path without a backslash has no
  // folder to open.
  const size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) return VerbResult::kNoItem;
  ComPtr<IShellDispatch> shell;
  if (FAILED(CoCreateInstance(CLSID_Shell, nullptr, CLSCTX_INPROC_SERVER, IID_IShellDispatch,
                              reinterpret_cast<void**>(shell.out()))))
    return VerbResult::kNoShell;
  Bstr folderName(path.substr(0, slash)), itemName(path.substr(slash + 1));
  VARIANT dir;
  VariantInit(&dir);
  dir.vt = VT_BSTR;
  dir.bstrVal = folderName.b;
  ComPtr<Folder> folder;
  // Only S_OK counts: S_FALSE or a null folder means the path named no folder.
  if (shell->NameSpace(dir, folder.out()) != S_OK || !folder.p) return VerbResult::kNoItem;
  ComPtr<FolderItem> item;
  if (folder->ParseName(itemName.b, item.out()) != S_OK || !item.p) return VerbResult::kNoItem;
  ComPtr<FolderItemVerbs> verbs;
  if (FAILED(item->Verbs(verbs.out())) || !verbs.p) return VerbResult::kNoVerb;
  long count = 0;
  if (FAILED(verbs->get_Count(&count))) return VerbResult::kNoVerb;
  // At most 256 verbs are looked at; the first whose display name matches is used.
  for (long i = 0; i < count && i < 256; ++i) {
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = i;
    ComPtr<FolderItemVerb> verb;
    if (FAILED(verbs->Item(index, verb.out())) || !verb.p) continue;
    BSTR name = nullptr;
    if (FAILED(verb->get_Name(&name)) || !name) continue;
    const std::string text = U(std::wstring(name, SysStringLen(name)));
    SysFreeString(name);
    if (!VerbNameMatches(text, verbName)) continue;
    if (!invoke) return VerbResult::kFound;
    return SUCCEEDED(verb->DoIt()) ? VerbResult::kInvoked : VerbResult::kFailed;
  }
  return VerbResult::kNoVerb;
}

VerbResult PinToTaskbar(const std::string& file, bool pin) {
  if (OsVersionTimesTen() < 60 || file.empty()) return VerbResult::kNotApplicable;
  // When shell32.dll has no such string, the empty text makes InvokeShellVerb return kNoVerbText.
  return InvokeShellVerb(file, VerbText(pin ? kPinVerbText : kUnpinVerbText));
}

}  // namespace installer
