// A program the installer tests let the engine run, leaving evidence of how it was run.
//   probe TAG LOGFILE [FILE]   after 300 ms appends "TAG show=N exists=0|1" to LOGFILE: N the
//                              show state it was started with (-1: none), exists: whether FILE is there
//   probe -d -q FILE           stands in for a broken UPX tool: damages FILE, then exits 1
//                              (YY_PROBE_UPX=fail) or never ends (YY_PROBE_UPX=hang)
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return 3;
  if (std::wstring(argv[1]) == L"-d") {
    HANDLE f = CreateFileW(argv[argc - 1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    if (f != INVALID_HANDLE_VALUE) {
      WriteFile(f, "damaged", 7, &n, nullptr);
      CloseHandle(f);
    }
    wchar_t mode[16] = {};
    GetEnvironmentVariableW(L"YY_PROBE_UPX", mode, 16);
    if (std::wstring(mode) == L"hang") Sleep(INFINITE);
    return 1;
  }
  Sleep(300);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  GetStartupInfoW(&si);
  const int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1;
  const bool exists = argc > 3 && GetFileAttributesW(argv[3]) != INVALID_FILE_ATTRIBUTES;
  char line[256];
  const int len = std::snprintf(line, sizeof line, " show=%d exists=%d\r\n", show, exists ? 1 : 0);
  const int tagLen = WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, nullptr, 0, nullptr, nullptr);
  std::string text(size_t(tagLen > 0 ? tagLen - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, text.data(), tagLen, nullptr, nullptr);
  text.append(line, size_t(len));
  HANDLE log = CreateFileW(argv[2], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (log == INVALID_HANDLE_VALUE) return 4;
  DWORD n = 0;
  WriteFile(log, text.data(), DWORD(text.size()), &n, nullptr);
  CloseHandle(log);
  return 0;
}
