/*
 * Windows form of ReplaceFileDurably. The UTF-8 path is converted to UTF-16, and a path that does
 * not convert fails before anything touches the disk. It then creates an unshared temporary file
 * with CREATE_NEW, writes it in chunks, flushes and closes it, and moves it over the target with
 * write-through. The move is retried while another program blocks the target, and the temporary
 * file is deleted whenever the move does not happen.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "base/text.h"
#include "client/app/durable_file.h"

namespace yy::app {

bool ReplaceFileDurably(const std::string& path, const std::string& bytes) {
  const std::optional<std::wstring> target = Utf8ToWide(path);
  if (!target) return false;
  static std::atomic<unsigned> serial{0};
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = *target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial) + L".tmp";
    // Same naming as on POSIX. CREATE_NEW fails with ERROR_FILE_EXISTS when the name is taken,
    // which moves on to the next serial.
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    DWORD written = 0;
    // Each chunk is at most 1 << 20 = 1048576 bytes, so the size fits the DWORD that WriteFile
    // takes.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
    // A write that stores zero bytes ends the loop, so it cannot spin without progress.
    ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  // ok stays on the right, so the flush and the close still run after a failed write and the
  // handle is always closed.
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  // Another program (an editor, a virus scanner, the other process of an update restart) may
  // hold the file open for a moment: retry the replace for about a second.
  for (int attempt = 0; ok; ++attempt) {
    if (MoveFileExW(temp.c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    // Attempts 0 to 20 give 21 tries with 20 waits of 50 ms, about one second. Any error other
    // than the three sharing and lock errors stops at once.
    if (attempt >= 20 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
                          error != ERROR_LOCK_VIOLATION))
      break;
    Sleep(50);
  }
  // Reached after a failed write, flush or close, or after the move was given up; either way no
  // temporary file stays behind.
  DeleteFileW(temp.c_str());
  return false;
}

}  // namespace yy::app
