/*
 * Gives the engine its Windows primitives: UTF-8/UTF-16 conversion, a read-only byte source over a
 * file, a per-run temporary folder that deletes its tree on destruction, create-new or replacing
 * writes, folder creation and removal, and child processes waited on with a pump. FileSource::Open
 * must succeed before ReadAt, Map or Whole are used. Whole stays null until Map succeeds, so
 * callers fall back to the positioned reads of ReadAt. ReadWholeFile builds on Open and ReadSpan,
 * and reads any existing file that Open returns null for as empty.
 */
#include "installer/win_util_win.h"

#include <shlobj.h>
#include <ntsecapi.h>

#include <vector>

namespace installer {

// The empty case returns early because a zero length makes the conversion call fail; otherwise the
// first call measures the UTF-16 length and the second fills a string of exactly that size.
std::wstring W(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// Same two-pass scheme as W: measure the UTF-8 byte count, then convert into a string of that
// size.
std::string U(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// A non-positive attempts returns null without opening anything; with the default of 50, a file
// that stays at size 0 costs 49 pauses of 100 ms, about 4.9 s.
std::unique_ptr<FileSource> FileSource::Open(const std::wstring& path, int attempts) {
  for (int i = 0; i < attempts; ++i) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing or unopenable file ends the search at once; only a zero size is retried.
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size{};
    // The handle passes to the FileSource, whose destructor closes it.
    if (GetFileSizeEx(h, &size) && size.QuadPart > 0) return std::unique_ptr<FileSource>(new FileSource(h, uint64_t(size.QuadPart)));
    CloseHandle(h);
    if (i + 1 < attempts) Sleep(100);  // still being written; no pause after the last look
  }
  return nullptr;
}

// Tears down in reverse order of creation: the view, then the mapping, then the file handle.
FileSource::~FileSource() {
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(mapping_);
  CloseHandle(handle_);
}

void FileSource::Map() {
  // A 32-bit process keeps its address space for the extractor's dictionary: large packages
  // are read in windows instead.
  constexpr uint64_t kMaxMapped = sizeof(void*) > 4 ? uint64_t(1) << 40 : uint64_t(256) << 20;
  // The limit is 1 TiB in a 64-bit process and 256 MiB in a 32-bit one; a second call, or a file
  // over the limit, leaves things as they are, so Whole keeps returning what it did.
  if (view_ || size_ > kMaxMapped) return;
  mapping_ = CreateFileMappingW(handle_, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping_) return;
  // Offset 0 and length 0 map the whole file.
  view_ = static_cast<const char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
  // A failed view also drops the mapping, so the object returns to the unmapped state and the
  // destructor has nothing extra to close.
  if (!view_) {
    CloseHandle(mapping_);
    mapping_ = nullptr;
  }
}

// An offset at or past the end returns 0, the same as a failed read, so 0 always means nothing was
// read.
size_t FileSource::ReadAt(uint64_t offset, void* buffer, size_t size) const {
  if (offset >= size_) return 0;
  // The OVERLAPPED carries the 64-bit offset split into two 32-bit halves, so each read names its
  // own position.
  OVERLAPPED ov{};
  ov.Offset = DWORD(offset);
  ov.OffsetHigh = DWORD(offset >> 32);
  DWORD got = 0;
  // One call reads at most the remaining bytes and at most 1 GiB; e.g. size_ 10, offset 8, size
  // 100 gives want 2, and larger requests come back short so callers must loop.
  const DWORD want = DWORD(std::min<uint64_t>({size, size_ - offset, 0x40000000u}));
  if (!ReadFile(handle_, buffer, want, &got, &ov)) return 0;
  return got;
}

namespace {

// Produces two lowercase hex characters per byte, high nibble first: byte 0x3a becomes "3a".
std::wstring RandomHex(int bytes) {
  std::vector<BYTE> r(size_t(bytes), 0);
  // The system's generator straight from advapi32: a cryptographic provider context would load
  // three more libraries for a dozen bytes.
  const bool ok = RtlGenRandom(r.data(), ULONG(r.size()));
  if (!ok) {  // still unique per run, merely predictable
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    // Fallback mixes each byte from the counter (cycling through its eight bytes), the process id
    // and the byte's index.
    for (size_t i = 0; i < r.size(); ++i) r[i] = BYTE((t.QuadPart >> (i % 8 * 8)) ^ GetCurrentProcessId() ^ i);
  }
  std::wstring out;
  for (BYTE b : r) {
    out += L"0123456789abcdef"[b >> 4];
    out += L"0123456789abcdef"[b & 15];
  }
  return out;
}

}  // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::Create() {
  const std::wstring temp = TempFolder();
  // Up to 20 fresh random names; null when every attempt fails, e.g. when the temporary folder
  // cannot be written.
  for (int i = 0; i < 20; ++i) {
    const std::wstring p = temp + L"yy-setup-" + RandomHex(12);
    // CreateDirectory fails on an existing name: nobody can have prepared this folder for us.
    if (CreateDirectoryW(p.c_str(), nullptr)) return std::unique_ptr<PrivateFolder>(new PrivateFolder(p + L"\\"));
  }
  return nullptr;
}

// path_ ends with a backslash, which RemoveTree must not get because it appends its own separator.
PrivateFolder::~PrivateFolder() { RemoveTree(path_.substr(0, path_.size() - 1)); }

// name is relative to the folder; WriteNewFile's create-new disposition makes an existing name a
// failure.
std::optional<std::wstring> PrivateFolder::WriteNew(const std::wstring& name, const std::string& bytes) {
  const std::wstring full = path_ + name;
  if (!WriteNewFile(full, bytes)) return std::nullopt;
  return full;
}

std::wstring PrivateFolder::Subfolder(const std::wstring& name) {
  const std::wstring p = path_ + name;
  // The result is not checked: an existing folder is returned as is, and a failed creation is not
  // reported.
  CreateDirectoryW(p.c_str(), nullptr);
  return p + L"\\";
}

// The file is opened with no sharing, so nobody else can read or write it while it is being
// filled.
static bool WriteWith(const std::wstring& path, const std::string& bytes, DWORD disposition) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    DWORD n = 0;
    // Writes in chunks of at most 16 MiB; a call that reports 0 bytes counts as failure, so the
    // loop cannot spin.
    ok = WriteFile(h, bytes.data() + done, DWORD(std::min<size_t>(bytes.size() - done, 1 << 24)), &n, nullptr) && n > 0;
    done += n;
  }
  CloseHandle(h);
  // A failed write deletes the file, so neither a partial file nor, under CREATE_ALWAYS, the file
  // it replaced remains.
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

bool WriteNewFile(const std::wstring& path, const std::string& bytes) { return WriteWith(path, bytes, CREATE_NEW); }
bool WriteFileReplacing(const std::wstring& path, const std::string& bytes) { return WriteWith(path, bytes, CREATE_ALWAYS); }

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  // A single attempt: a file still being written is not waited for here.
  auto src = FileSource::Open(path, 1);
  if (!src) {
    // Open returns null for a zero-size file, so existence decides between empty content and no
    // file.
    if (FileExists(path)) return std::string();  // an empty file
    return std::nullopt;
  }
  return ReadSpan(*src, 0, src->Size());
}

bool FileExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolderLevels(const std::wstring& path) {
  // Only paths that start with a letter and a colon are accepted.
  if (path.size() < 2 || path[1] != L':' || !iswalpha(path[0])) return false;
  // Starting at index 3 skips the drive root; for "C:\a\b" the loop creates "C:\a" at the
  // backslash and "C:\a\b" at the end.
  for (size_t at = 3; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == L'\\') {
      const std::wstring part = path.substr(0, at);
      // The second check accepts a folder created by someone else between the first check and
      // CreateDirectory.
      if (!FolderExists(part) && !CreateDirectoryW(part.c_str(), nullptr) && !FolderExists(part)) return false;
    }
  }
  return true;
}

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      // Reparse points are not descended into, so the walk never leaves the tree through a link.
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveTree(child);
      } else {
        // Clears read-only and similar attributes that would make DeleteFile refuse; failures are
        // ignored and simply leave the final RemoveDirectory failing.
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(path.c_str());
}

std::wstring TempFolder() {
  wchar_t buf[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  // The returned count excludes the terminator, so it is used directly as the length.
  std::wstring t(buf, n);
  if (t.empty() || t.back() != L'\\') t += L'\\';
  return t;
}

std::wstring OwnPath() {
  // 32768 characters is the longest extended-length path; the buffer is then cut to the count
  // returned.
  std::wstring buf(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
  buf.resize(n);
  return buf;
}

std::wstring FolderOf(const std::wstring& path) {
  // Either separator kind counts; a path without one gives an empty folder, and "C:\a\b.exe" gives
  // "C:\a".
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring SystemFolder() {
  wchar_t buf[MAX_PATH];
  const UINT n = GetSystemDirectoryW(buf, MAX_PATH);
  return std::wstring(buf, n) + L"\\";
}

std::optional<DWORD> RunProcess(const std::wstring& application, const std::wstring& commandLine, bool hidden,
                                bool wait, DWORD timeoutMs, const std::function<void()>& pump) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (hidden) {
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command-line buffer, so it gets a modifiable copy.
  std::wstring cmd = commandLine;
  if (!CreateProcessW(application.empty() ? nullptr : application.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                      hidden ? CREATE_NO_WINDOW : 0, nullptr, nullptr, &si, &pi))
    return std::nullopt;
  // Only the process handle is needed for waiting and the exit code.
  CloseHandle(pi.hThread);
  // Without waiting, the result is 0 whatever the child later does.
  std::optional<DWORD> result = 0;
  if (wait) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
      // Waits in 50 ms slices so the pump can keep the caller's windows responsive in between.
      if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        result = code;
        break;
      }
      if (pump) pump();
      // INFINITE disables the deadline; an expired one terminates the child with exit code 1 and
      // reports nullopt.
      if (timeoutMs != INFINITE && GetTickCount64() > deadline) {
        TerminateProcess(pi.hProcess, 1);
        result = std::nullopt;
        break;
      }
    }
  }
  CloseHandle(pi.hProcess);
  return result;
}

bool Is64BitWindows() {
  SYSTEM_INFO si;
  // The native information describes the machine even when this is a 32-bit process running under
  // WOW64.
  GetNativeSystemInfo(&si);
  return si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 || si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

int OsVersionTimesTen() {
  // GetVersionEx lies to programs without a manifest; the kernel's own numbers do not.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  // If ntdll lacks RtlGetVersion, v stays zeroed and the result is 0.
  if (auto fn = reinterpret_cast<RtlGetVersionFn>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"))))
    fn(&v);
  // Clamping the minor to 9 keeps it from spilling into the major: 6.1 gives 61 and 10.0 gives
  // 100.
  return int(v.dwMajorVersion * 10 + std::min<DWORD>(v.dwMinorVersion, 9));
}

HKEY RootKey(int root) {
  switch (root) {
    case 1: return HKEY_CLASSES_ROOT;
    case 2: return HKEY_CURRENT_CONFIG;
    case 3: return HKEY_CURRENT_USER;
    case 4: return HKEY_LOCAL_MACHINE;
    case 5: return HKEY_USERS;
    default: return nullptr;
  }
}

HFONT CreateUiFont(int height, bool bold) {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  // Starts from the system's message font so every attribute other than height, weight and face
  // follows the user's settings.
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
  LOGFONTW lf = m.lfMessageFont;
  lf.lfHeight = height;
  if (bold) lf.lfWeight = FW_BOLD;
  wcscpy(lf.lfFaceName, L"Microsoft YaHei");
  return CreateFontIndirectW(&lf);
}

}  // namespace installer
