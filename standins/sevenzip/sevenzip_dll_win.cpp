// 7-zip32.dll: the SevenZip entry point over the portable extraction core.
#include <atomic>
#include <cstring>
#include <string>

#include "base/text.h"
#include "standins/sevenzip/command_line.h"
#include "standins/sevenzip/extract.h"
#include "standins/sevenzip/sevenzip_api_win.h"

namespace {

// The registration is process-wide, as the interface has no handle to keep it in.
std::atomic<LPARCHIVERPROC> g_progress{nullptr};
// The owner registered together with the callback; it is read at each SevenZip call.
std::atomic<HWND> g_progressOwner{nullptr};

// Truncates to capacity - 1 bytes and always terminates, so capacity must be at least 1. A
// 513-byte name field holds 512 characters.
void CopyText(char* dst, size_t capacity, const std::string& text) {
  const size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(dst, text.data(), n);
  dst[n] = 0;
}

// Archive names and paths use '/'; the callback receives '\'.
std::string ToWindowsSeparators(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

class LibraryCallback : public sevenzip::ExtractCallback {
 public:
  LibraryCallback(LPARCHIVERPROC proc, HWND owner)
      : proc_(proc), owner_(owner), message_(RegisterWindowMessageA("wm_arcextract")) {}

  bool OnProgress(const sevenzip::FileProgress& p) override {
    if (!proc_) return true;
    // Zeroing leaves the fields that are never set (compressed size, ratio, date, attributes) at
    // 0.
    EXTRACTINGINFOEX info;
    std::memset(&info, 0, sizeof info);
    // Sizes above 0xFFFFFFFE saturate at 0xFFFFFFFF.
    info.exinfo.dwFileSize = p.size > 0xFFFFFFFEull ? 0xFFFFFFFFu : DWORD(p.size);
    info.exinfo.dwWriteSize = p.written > 0xFFFFFFFEull ? 0xFFFFFFFFu : DWORD(p.written);
    CopyText(info.exinfo.szSourceFileName, sizeof info.exinfo.szSourceFileName,
             yy::Utf8ToGbkLossy(ToWindowsSeparators(p.item.name)));
    CopyText(info.exinfo.szDestFileName, sizeof info.exinfo.szDestFileName,
             yy::Utf8ToGbkLossy(ToWindowsSeparators(p.path)));
    info.dwCRC = p.item.crc;
    UINT state = ARCEXTRACT_INPROCESS;
    if (p.phase == sevenzip::FileProgress::Phase::kBegin) state = ARCEXTRACT_BEGIN;
    if (p.phase == sevenzip::FileProgress::Phase::kEnd) state = ARCEXTRACT_END;
    // A FALSE from proc returns false to the extraction core, which stops it.
    return proc_(owner_, message_, state, &info) != FALSE;
  }

  // Messages accumulate as CRLF lines and become the output text.
  void OnMessage(const std::string& line) override { messages_ += line + "\r\n"; }
  std::string& messages() { return messages_; }

 private:
  LPARCHIVERPROC proc_;
  HWND owner_;
  UINT message_;
  std::string messages_;
};

int ToResult(const sevenzip::ExtractResult& r) {
  // Cancellation is checked first, then memory errors; everything else maps through ExitCodeOf.
  if (r.cancelled) return SEVENZIP_ERROR_CANCELLED;
  if (r.fatal && r.firstError == sevenzip::ErrorKind::kMemory) return SEVENZIP_ERROR_MEMORY;
  return sevenzip::ExitCodeOf(r);
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI SevenZip(HWND owner, LPCSTR commandLine, LPSTR output,
                                                     DWORD outputSize) {
  std::string report;
  int result;
  try {
    // A null command line is parsed as empty; the text is converted to UTF-8 before parsing.
    const std::string text = yy::GbkToUtf8Lossy(commandLine ? commandLine : "");
    std::string error;
    const auto cmd = sevenzip::ParseCommandLine(text, &error);
    if (!cmd) {
      report = "ERROR: " + error + "\r\n";
      result = SEVENZIP_ERROR_COMMAND;
    } else {
      const HWND progressOwner = g_progressOwner.load();
      // Without a registered owner, the window passed to this call receives the progress messages.
      LibraryCallback callback(g_progress.load(), progressOwner ? progressOwner : owner);
      const sevenzip::ExtractResult r = sevenzip::Extract(cmd->archive, cmd->options, callback);
      result = ToResult(r);
      report = callback.messages();
      // The success line is appended only when the result is 0.
      if (result == 0) report += "Everything is Ok\r\n";
    }
  } catch (const std::bad_alloc&) {
    report = "ERROR: not enough memory\r\n";
    result = SEVENZIP_ERROR_MEMORY;
  } catch (...) {
    report = "ERROR: internal error\r\n";
    result = SEVENZIP_ERROR_FATAL;
  }
  // output is optional; when given, it receives the report, cut to fit.
  if (output && outputSize > 0) CopyText(output, outputSize, yy::Utf8ToGbkLossy(report));
  return result;
}

extern "C" __declspec(dllexport) BOOL WINAPI SevenZipSetOwnerWindowEx(HWND owner, LPARCHIVERPROC proc) {
  // Passing a null proc turns progress callbacks off for later calls.
  g_progressOwner.store(owner);
  g_progress.store(proc);
  return TRUE;
}
