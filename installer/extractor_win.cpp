/*
 * Extracts archives through the 7-zip32.dll library kept in the engine's resources. Load writes
 * the library once into the private folder, reads it back and loads it only if the bytes match.
 * tried_ and module_ cache that result. Run creates the destination, converts the command line to
 * GBK and sets a progress callback for the call. It returns the library's code and its GBK output
 * as UTF-8.
 */
#include "installer/extractor_win.h"

#include "base/text.h"
#include "installer/setup_engine_win.h"
#include "standins/sevenzip/sevenzip_api_win.h"

namespace installer {
namespace {

using SevenZipFn = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using SetOwnerFn = BOOL(WINAPI*)(HWND, LPARCHIVERPROC);

// The library's callback carries no context; extraction runs on one thread at a time.
const Extractor::Progress* g_progress = nullptr;
UINT g_message = 0;

BOOL CALLBACK OnArchiveProgress(HWND, UINT message, UINT, LPVOID info) {
  // Other messages, and calls with no progress function, let extraction continue. Otherwise the
  // function's answer goes back as TRUE or FALSE.
  if (message != g_message || !info || !g_progress || !*g_progress) return TRUE;
  const auto* ex = static_cast<const EXTRACTINGINFOEX*>(info);
  const std::string dest = yy::GbkToUtf8Lossy(ex->exinfo.szDestFileName);
  return (*g_progress)(dest, ex->exinfo.dwWriteSize, ex->exinfo.dwFileSize) ? TRUE : FALSE;
}

}  // namespace

Extractor::Extractor(PrivateFolder& folder, HMODULE resources) : folder_(folder), resources_(resources) {}

Extractor::~Extractor() {
  if (module_) FreeLibrary(module_);
}

bool Extractor::Load() {
  // Later calls return the first attempt's result without writing the file again.
  if (tried_) return module_ != nullptr;
  tried_ = true;
  const std::string bytes = ResourceBytes(resources_, MAKEINTRESOURCEW(10), L"SEVENZIP_DLL");
  if (bytes.empty()) return false;
  const auto path = folder_.WriteNew(L"7-zip32.dll", bytes);
  if (!path) return false;
  const auto back = ReadWholeFile(*path);  // load only what we wrote
  if (!back || *back != bytes) return false;
  module_ = LoadLibraryExW(path->c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return module_ != nullptr;
}

ExtractReport Extractor::Run(const ExtractCommand& command, const Progress& progress) {
  ExtractReport report;
  if (!Load()) {
    report.output = "7-zip32.dll could not be loaded";
    return report;
  }
  const auto run = reinterpret_cast<SevenZipFn>(reinterpret_cast<void*>(GetProcAddress(module_, "SevenZip")));
  const auto setOwner =
      reinterpret_cast<SetOwnerFn>(reinterpret_cast<void*>(GetProcAddress(module_, "SevenZipSetOwnerWindowEx")));
  if (!run || !setOwner) return report;
  // The destination is created level by level first; it must begin with a drive letter.
  if (!CreateFolderLevels(W(command.destination.substr(0, command.destination.size() - 1)))) {
    report.output = "cannot create " + command.destination;
    return report;
  }
  const auto line = yy::Utf8ToGbk(BuildExtractCommandLine(command));
  if (!line) {
    report.output = "the command line cannot be written in GBK";
    return report;
  }
  g_message = RegisterWindowMessageA("wm_arcextract");
  g_progress = &progress;
  setOwner(nullptr, OnArchiveProgress);
  std::string output(8192, '\0');
  report.code = run(nullptr, line->c_str(), output.data(), DWORD(output.size()));
  // The callback and g_progress are cleared after the call, so the progress function, which lives
  // only through this Run, is never called later.
  setOwner(nullptr, nullptr);
  g_progress = nullptr;
  // strnlen cuts the 8192-byte buffer at the first zero byte, or keeps all of it when there is
  // none.
  output.resize(strnlen(output.data(), output.size()));
  report.output = yy::GbkToUtf8Lossy(output);
  report.ok = report.code == 0;
  return report;
}

}  // namespace installer
