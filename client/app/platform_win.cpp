/*
 * Wraps the Win32, shell and COM calls the client needs outside its own windows. ProgramPath grows
 * its buffer until the module path fits. ProgramFolder, CreateDesktopShortcut and PlayProgramSound
 * build on it, and DesktopFolder supplies the folder for the three shortcut functions. A small
 * non-copyable COM holder releases the shell-link and persist-file interfaces when
 * CreateDesktopShortcut returns on any path. The single-instance pieces work as a pair:
 * InstanceMutex tells whether the named mutex already existed, and BringBackRunningInstance finds
 * the other instance by its window titles.
 */
#include "client/app/platform_win.h"

#include <iphlpapi.h>
#include <mmsystem.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "client/app/startup_rules.h"

namespace yy::client {
namespace {

const wchar_t kMutexName[] = L"dazedovad";
const wchar_t kLoginTitle[] = L"商家-登陆";
const wchar_t kMainTitle[] = L"商家-鹬鹬平台";

// Returns empty when the shell call fails, and each of the three shortcut functions treats empty
// as "no desktop" and does nothing; otherwise the trailing backslash lets callers append a file
// name directly.
std::wstring DesktopFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  std::wstring folder(path);
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

std::wstring ProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A result equal to the buffer size means the path was cut short. A 300-character path fills
    // all 260 slots, so the buffer doubles to 520 and the call is repeated.
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

// Holds one COM interface pointer and releases it on destruction; copying is deleted so each
// pointer is released exactly once.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* operator->() const { return p_; }
  // Gives the slot to a creating call such as CoCreateInstance or QueryInterface, which writes the
  // new pointer into it.
  T** Out() { return &p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace

std::wstring ProgramFolder() {
  std::wstring path = ProgramPath();
  // Either separator counts; with none, npos + 1 wraps to 0 and the result is an empty string.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

bool BringBackRunningInstance() {
  // The login window is looked up first, then the main window; FindWindowW needs an exact title
  // match among top-level windows.
  HWND found = FindWindowW(nullptr, kLoginTitle);
  if (!found) found = FindWindowW(nullptr, kMainTitle);
  if (!found) return false;
  // Minimising first means the window goes through SC_RESTORE whether or not it was minimised, and
  // SW_SHOW then makes a hidden window visible.
  SendMessageW(found, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessageW(found, WM_SYSCOMMAND, SC_RESTORE, 0);
  ShowWindow(found, SW_SHOW);
  return true;
}

InstanceMutex::InstanceMutex() {
  handle_ = CreateMutexW(nullptr, FALSE, kMutexName);
  // GetLastError is read straight after CreateMutexW, which still returns a handle when the name
  // exists and then reports ERROR_ALREADY_EXISTS; with a null handle the flag stays false.
  existedBefore_ = handle_ && GetLastError() == ERROR_ALREADY_EXISTS;
}

InstanceMutex::~InstanceMutex() {
  if (handle_) CloseHandle(handle_);
}

bool DesktopShortcutExists(const std::wstring& name) {
  const std::wstring folder = DesktopFolder();
  if (folder.empty()) return false;
  return GetFileAttributesW((folder + name + L".lnk").c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CreateDesktopShortcut() {
  const std::wstring folder = DesktopFolder();
  const std::wstring target = ProgramPath();
  // Fewer than three characters would put the extension replacement below out of range.
  if (folder.empty() || target.size() < 3) return false;
  std::wstring fileName = target.substr(target.find_last_of(L"\\/") + 1);
  // The last three characters become "lnk", so "client.exe" gives "client.lnk", which
  // DesktopShortcutExists and DeleteShortcut find under the name "client".
  fileName.replace(fileName.size() - 3, 3, L"lnk");

  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(link.Out()))))
    return false;
  link->SetPath(target.c_str());
  link->SetWorkingDirectory(ProgramFolder().c_str());
  link->SetIconLocation(target.c_str(), 0);
  link->SetShowCmd(SW_SHOWNORMAL);
  // Declared after link, so it is released before link when the function returns.
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out())))) return false;
  return SUCCEEDED(file->Save((folder + fileName).c_str(), TRUE));
}

void DeleteShortcut(const std::wstring& name) {
  const std::wstring folder = DesktopFolder();
  if (!folder.empty()) DeleteFileW((folder + name + L".lnk").c_str());
}

bool StartProgram(const std::wstring& program, const std::wstring& arguments) {
  // Quoting keeps a program path with spaces as a single token at the start of the command line;
  // arguments follow after one space.
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command-line buffer, so it gets the string's writable data
  // rather than c_str().
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  // Both handles are closed at once; the child keeps running and is never waited for.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::string FirstAdapterAddress() {
  ULONG size = 0;
  // The call without a buffer only asks for the size; any result but ERROR_BUFFER_OVERFLOW, for
  // example when there are no adapters, gives an empty string.
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) return {};
  std::vector<unsigned char> buffer(size, 0);
  auto* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
  if (GetAdaptersInfo(adapters, &size) != NO_ERROR) return {};
  if (adapters->AddressLength < 6) return {};
  uint8_t address[6];
  // Only the head of the adapter list is read. Its bytes 00 1a 2B c3 ff 09 would come back as
  // "00-1A-2B-C3-FF-09".
  for (int i = 0; i < 6; ++i) address[i] = adapters->Address[i];
  return FormatAdapterAddress(address);
}

void TrySetLocalClock(const SYSTEMTIME& localTime) {
  // A clock within a few seconds of the server's is left alone: no needless jumps.
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME a, b;
  // When either conversion fails, the comparison is skipped and the clock is set anyway.
  if (SystemTimeToFileTime(&now, &a) && SystemTimeToFileTime(&localTime, &b)) {
    // A FILETIME counts 100-nanosecond ticks, so 5 × 10,000,000 ticks is five seconds: a 4-second
    // gap returns early, and a 6-second gap falls through.
    const auto ticks = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    const ULONGLONG x = ticks(a), y = ticks(b);
    const ULONGLONG difference = x > y ? x - y : y - x;
    if (difference < 5ULL * 10000000ULL) return;
  }
  // The result is ignored, so a process without the right to set the clock leaves it unchanged.
  SetLocalTime(&localTime);
}

void PlayProgramSound(const wchar_t* fileName) {
  const std::wstring path = ProgramFolder() + fileName;
  // SND_ASYNC returns at once. SND_NODEFAULT keeps a missing file silent instead of playing the
  // system default sound.
  PlaySoundW(path.c_str(), nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
}

}  // namespace yy::client
