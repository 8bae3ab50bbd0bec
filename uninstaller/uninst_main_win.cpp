// uninst.exe: copies the uninstall worker (uninst.dat) out of the install folder into the
// temporary folder and starts it there, so that the worker can remove the install folder.
#include <windows.h>

#include <string>

#include "installer/win_util_win.h"

namespace {

// Marks a worker folder as made by this launcher (the only kind it ever clears).
constexpr wchar_t kMarkerName[] = L"yy-uninstall-folder";

std::wstring ModulePath() {
  std::wstring buf(32768, L'\0');
  buf.resize(GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size())));
  return buf;
}

std::wstring NameResource() {
  HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(100), L"NAME");
  HGLOBAL g = r ? LoadResource(nullptr, r) : nullptr;
  const char* p = g ? static_cast<const char*>(LockResource(g)) : nullptr;
  if (!p) return L"uninstall";
  const int size = int(SizeofResource(nullptr, r));
  const int n = MultiByteToWideChar(936, 0, p, size, nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(936, 0, p, size, w.data(), n);
  while (!w.empty() && w.back() == L'\0') w.pop_back();
  return w;
}

std::wstring ArgumentsAfterProgram() {
  const wchar_t* p = GetCommandLineW();
  bool quoted = false;
  while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
    if (*p == L'"') quoted = !quoted;
    ++p;
  }
  return p;
}

// A worker copy that cannot be opened for writing is a running worker: a second run must neither
// pull its files away nor start another uninstall beside it.
bool WorkerRunning(const std::wstring& worker) {
  HANDLE h = CreateFileW(worker.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

int Fail(const wchar_t* text) {
  MessageBoxW(nullptr, text, L"", MB_OK | MB_ICONERROR);
  return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t tempBuf[MAX_PATH + 1];
  std::wstring temp(tempBuf, GetTempPathW(MAX_PATH + 1, tempBuf));
  if (temp.empty() || temp.back() != L'\\') temp += L'\\';
  // 1. A fresh worker folder. Only the folder an earlier run of ours made (it carries our marker
  // file) is cleared: "Uninstall" in the temporary folder may hold other programs' files.
  const std::wstring workerFolder = temp + L"Uninstall\\" + NameResource();
  const std::wstring marker = workerFolder + L"\\" + kMarkerName;
  const std::wstring self = ModulePath();
  const size_t slash = self.find_last_of(L'\\');
  const std::wstring installFolder = self.substr(0, slash), ownName = self.substr(slash + 1);
  const std::wstring worker = workerFolder + L"\\" + ownName;
  if (WorkerRunning(worker)) {
    MessageBoxW(nullptr, L"卸载程序已经在运行，请先完成或关闭它。", L"", MB_OK | MB_ICONINFORMATION);
    return 1;
  }
  const DWORD attributes = GetFileAttributesW(workerFolder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES)
    installer::RemoveTree(workerFolder);
  CreateDirectoryW((temp + L"Uninstall").c_str(), nullptr);
  // 2. The worker's data must be beside us.
  const std::wstring data = installFolder + L"\\uninst.dat";
  if (GetFileAttributesW(data.c_str()) == INVALID_FILE_ATTRIBUTES) return Fail(L"卸载数据丢失，无法启动卸载程序！");
  // 3-4. The worker folder and the worker copy (named like us).
  CreateDirectoryW(workerFolder.c_str(), nullptr);
  HANDLE m = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m != INVALID_HANDLE_VALUE) CloseHandle(m);
  if (!CopyFileW(data.c_str(), worker.c_str(), FALSE)) return Fail(L"无法把卸载程序复制到临时文件夹，无法启动卸载程序！");
  if (HRSRC icon = FindResourceW(nullptr, MAKEINTRESOURCEW(200), MAKEINTRESOURCEW(10))) {
    HGLOBAL g = LoadResource(nullptr, icon);
    HANDLE f = CreateFileW((workerFolder + L"\\uninst.ico").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
      DWORD n = 0;
      WriteFile(f, LockResource(g), SizeofResource(nullptr, icon), &n, nullptr);
      CloseHandle(f);
    }
  }
  // 5. Start it and end.
  std::wstring command = L"\"" + worker + L"\" \"" + installFolder + L"\" \"" + workerFolder + L"\" 卸载 ";
  const std::wstring args = ArgumentsAfterProgram();
  size_t at = 0;
  while (at < args.size()) {
    while (at < args.size() && args[at] == L' ') ++at;
    if (at >= args.size()) break;
    size_t end = at;
    bool quoted = false;
    while (end < args.size() && (quoted || args[end] != L' ')) {
      if (args[end] == L'"') quoted = !quoted;
      ++end;
    }
    command += args.substr(at, end - at) + L" ";
    at = end;
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(worker.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, workerFolder.c_str(), &si, &pi))
    return Fail(L"无法启动卸载程序！");
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
