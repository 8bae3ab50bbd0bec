// A plug-in library for the installer's tests: records its call and every notification in the
// log file named by its first parameter; vetoes "next or back" (1002) and a confirmed cancel.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string g_log;

void Append(const std::string& line) {
  if (g_log.empty()) return;
  if (FILE* f = std::fopen(g_log.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}
using Routine = intptr_t(__stdcall*)(intptr_t, intptr_t, intptr_t);

// The wizard's request routine, found as plug-ins find it: the hidden window of this process
// titled "备用的传递消息I_" and the routine's decimal address.
BOOL CALLBACK FindRoutine(HWND hwnd, LPARAM out) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  const std::wstring prefix = L"备用的传递消息I_", text = title;
  if (text.rfind(prefix, 0) != 0) return TRUE;
  *reinterpret_cast<Routine*>(out) = reinterpret_cast<Routine>(static_cast<uintptr_t>(_wcstoui64(text.c_str() + prefix.size(), nullptr, 10)));
  return FALSE;
}
}  // namespace

// Takes three of the fifteen arguments the engine passes (the engine must cope with that).
extern "C" __declspec(dllexport) int __stdcall PluginEntry(const char* logPath, int number, const char* text) {
  g_log = logPath ? logPath : "";
  Append("entry " + std::to_string(number) + " " + (text ? text : "(null)"));
  // What the wizard lets an entry function reach: its next button (request 1002, 102).
  Routine routine = nullptr;
  EnumWindows(&FindRoutine, reinterpret_cast<LPARAM>(&routine));
  Append(routine ? "wizard next=" + std::to_string(static_cast<long long>(routine(1002, 102, 0))) : "wizard none");
  return 7;
}

extern "C" __declspec(dllexport) int __stdcall qolu_msg(int message, int a, int b) {
  Append("msg " + std::to_string(message) + " " + std::to_string(a) + " " + std::to_string(b));
  return message == 1002 || (message == 1003 && a == 1) ? 1 : 0;
}
