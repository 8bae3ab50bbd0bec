/*
 * Appends one timing line per call to the file named by YY_SETUP_TRACE, opening and closing the
 * file on every mark so nothing stays open between steps.
 */
#include "installer/startup_trace_win.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace installer {
namespace {

uint64_t Ticks(FILETIME t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

}  // namespace

void TraceMark(const char* what) {
  // Checked once per process, so a variable set later never turns tracing on, though the file name
  // is read again on every mark.
  static const bool enabled = GetEnvironmentVariableW(L"YY_SETUP_TRACE", nullptr, 0) > 0;
  if (!enabled) return;
  wchar_t path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"YY_SETUP_TRACE", path, MAX_PATH);
  // Zero means the variable is gone; a result of MAX_PATH or more is the size a longer name would
  // need, and such a mark is skipped.
  if (n == 0 || n >= MAX_PATH) return;
  FILETIME now, created, unused1, unused2, unused3;
  GetSystemTimePreciseAsFileTime(&now);
  if (!GetProcessTimes(GetCurrentProcess(), &created, &unused1, &unused2, &unused3)) created = now;
  constexpr uint64_t kUnixEpoch = 116444736000000000ull;  // 1970-01-01 in 100 ns ticks since 1601
  char line[256];
  const int len = std::snprintf(line, sizeof line, "%.3f %.3f %s\n", double(Ticks(now) - kUnixEpoch) / 1e4,
                                double(Ticks(now) - Ticks(created)) / 1e4, what);
  HANDLE h = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (len > 0) WriteFile(h, line, DWORD(len), &written, nullptr);
  CloseHandle(h);
}

}  // namespace installer
