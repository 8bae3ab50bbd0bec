// A plug-in library for the installer's tests: records its call and every notification in the
// log file named by its first parameter; vetoes "next or back" (1002) and a confirmed cancel.
#include <windows.h>

#include <cstdio>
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
}  // namespace

// Takes three of the fifteen arguments the engine passes (the engine must cope with that).
extern "C" __declspec(dllexport) int __stdcall PluginEntry(const char* logPath, int number, const char* text) {
  g_log = logPath ? logPath : "";
  Append("entry " + std::to_string(number) + " " + (text ? text : "(null)"));
  return 7;
}

extern "C" __declspec(dllexport) int __stdcall qolu_msg(int message, int a, int b) {
  Append("msg " + std::to_string(message) + " " + std::to_string(a) + " " + std::to_string(b));
  return message == 1002 || (message == 1003 && a == 1) ? 1 : 0;
}
