// 7-zip32.dll under Wine, driven as the installer drives it: loaded by name, SevenZip called with
// the installer's exact command lines, a progress callback registered, the destination a folder
// below a drive letter. The archives come from 7-Zip (built by the test fixture) and from the
// test writer (hostile names).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "standins/sevenzip/sevenzip_api_win.h"
#include "standins/sevenzip/tests/declared_items_archive.h"
#include "standins/sevenzip/tests/test_archive_writer.h"

namespace {

using SevenZipFn = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using SetOwnerFn = BOOL(WINAPI*)(HWND, LPARCHIVERPROC);

// module is declared first, so it is loaded before run and setOwner are looked up in their
// initializers. If the DLL is missing, both stay null and SetUp fails.
struct Library {
  HMODULE module = LoadLibraryA("7-zip32.dll");
  SevenZipFn run = module ? reinterpret_cast<SevenZipFn>(reinterpret_cast<void*>(GetProcAddress(module, "SevenZip"))) : nullptr;
  SetOwnerFn setOwner =
      module ? reinterpret_cast<SetOwnerFn>(reinterpret_cast<void*>(GetProcAddress(module, "SevenZipSetOwnerWindowEx"))) : nullptr;
  ~Library() {
    if (module) FreeLibrary(module);
  }
};

// The fixture's data folder on the Unix side, seen through Wine's Z: drive.
std::string DataDir() {
  // String-literal concatenation needs SEVENZIP_TEST_DATA to be a literal Unix path. "Z:" then
  // maps it onto Wine's drive, and the loop flips '/' to '\'.
  std::string d = "Z:" SEVENZIP_TEST_DATA;
  for (char& c : d)
    if (c == '/') c = '\\';
  return d;
}

// The command line exactly as the installer writes it.
std::string InstallerCommand(bool keepFolders, const std::string& archive, const std::string& dest,
                             const std::vector<std::string>& include, const std::string& password,
                             const std::vector<std::string>& exclude) {
  // Worked: keepFolders, no items, empty password gives x  "A" -hide -y "D" * -p"" with two blanks
  // after x.
  std::string c = keepFolders ? "x " : "e ";
  c += " \"" + archive + "\" -hide -y \"" + dest + "\" ";
  // When exclusions exist they replace the includes as the positional items. So excluding {code,
  // skin} lists "bin\code.exe" "skinsaler", then appends  * -x!"bin\code.exe"  * -x!"skinsaler" .
  std::vector<std::string> items = exclude.empty() ? include : exclude;
  if (items.empty()) {
    c += "*";
  } else {
    for (auto& i : items) c += "\"" + i + "\" ";
  }
  c += " -p\"" + password + "\"";
  for (auto& x : exclude) c += " * -x!\"" + x + "\" ";
  return c;
}

// Relative path (GBK, '\') -> "D" or "F " + contents, below root.
void Walk(const std::wstring& root, const std::wstring& rel, std::map<std::string, std::string>* out) {
  WIN32_FIND_DATAW fd;
  // At the top the pattern is root\*, below it root\rel\*.
  HANDLE h = FindFirstFileW((root + L"\\" + rel + (rel.empty() ? L"*" : L"\\*")).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring r = rel.empty() ? name : rel + L"\\" + name;
    // Keys come from WideToUtf8, and a name that fails conversion becomes "?". Folders map to "D"
    // and files to "F " plus their bytes.
    const std::string key = yy::WideToUtf8(r).value_or("?");
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      (*out)[key] = "D";
      Walk(root, r, out);
    } else {
      std::string data;
      HANDLE f = CreateFileW((root + L"\\" + r).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      char buf[65536];
      DWORD got = 0;
      while (f != INVALID_HANDLE_VALUE && ReadFile(f, buf, sizeof buf, &got, nullptr) && got) data.append(buf, got);
      if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
      (*out)[key] = "F " + data;
    }
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

// The root is converted from GBK lossily. A std::map is sorted, so two trees compare equal
// whatever order FindNextFileW returned.
std::map<std::string, std::string> Tree(const std::string& rootGbk) {
  std::map<std::string, std::string> out;
  Walk(yy::GbkToWideLossy(rootGbk), L"", &out);
  return out;
}

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring p = path + L"\\" + name;
      // Attributes are cleared first because Windows will not delete a read-only file.
      // RemoveDirectoryW at the end needs the folder already emptied, and a missing path is
      // ignored.
      SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(p);
      else
        DeleteFileW(p.c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(path.c_str());
}

// changes collapses consecutive calls for the same destination name into one entry.
// sizesConsistent turns false if a written size ever exceeds the file size, or differs from it at
// ARCEXTRACT_END. message keeps the last message id.
struct Progress {
  std::vector<std::string> changes;  // the file named by each call that names a new file
  int calls = 0;
  bool sizesConsistent = true;
  UINT message = 0;
};
// The callback receives no pointer of its own, so it reaches the test's Progress through this
// global. It must be set before registering OnProgress and cleared afterwards.
Progress* g_progress = nullptr;

BOOL CALLBACK OnProgress(HWND, UINT message, UINT state, LPVOID data) {
  auto* info = static_cast<EXTRACTINGINFOEX*>(data);
  ++g_progress->calls;
  g_progress->message = message;
  const std::string name = info->exinfo.szDestFileName;
  if (g_progress->changes.empty() || g_progress->changes.back() != name) g_progress->changes.push_back(name);
  if (info->exinfo.dwWriteSize > info->exinfo.dwFileSize) g_progress->sizesConsistent = false;
  // Returning TRUE lets extraction continue. StopAtOnce below returns FALSE to cancel.
  if (state == ARCEXTRACT_END && info->exinfo.dwWriteSize != info->exinfo.dwFileSize) g_progress->sizesConsistent = false;
  return TRUE;
}

class SevenZipDll : public ::testing::Test {
 protected:
  // A fresh fixture loads the DLL per test. The callback is cleared before and after each test, so
  // a callback from an earlier test cannot fire on stale state.
  void SetUp() override {
    ASSERT_NE(lib_.run, nullptr);
    ASSERT_NE(lib_.setOwner, nullptr);
    RemoveTree(yy::GbkToWideLossy(kRoot));
    lib_.setOwner(nullptr, nullptr);
  }
  void TearDown() override {
    lib_.setOwner(nullptr, nullptr);
    RemoveTree(yy::GbkToWideLossy(kRoot));
  }
  int Run(const std::string& command, std::string* output = nullptr) {
    // The buffer is zeroed so output is a valid C string even if the DLL writes nothing.
    char out[4096] = {};
    const int r = lib_.run(nullptr, command.c_str(), out, sizeof out);
    if (output) *output = out;
    return r;
  }

  const std::string kRoot = "C:\\sevenzip-dll-test";
  // kRoot must be declared above kDest, because members initialize in declaration order. The
  // trailing backslash is what makes the parser take this token as the destination.
  const std::string kDest = kRoot + "\\" + yy::Utf8ToGbkLossy("安装目录") + "\\level2\\level3\\";
  Library lib_;
};

TEST_F(SevenZipDll, ExtractsEverythingBelowADriveLetterWithProgress) {
  Progress progress;
  g_progress = &progress;
  ASSERT_TRUE(lib_.setOwner(nullptr, OnProgress));
  std::string output;
  ASSERT_EQ(Run(InstallerCommand(true, DataDir() + "\\lzma2.7z", kDest, {}, "", {}), &output), 0) << output;
  const auto got = Tree(kDest), want = Tree(DataDir() + "\\src");
  EXPECT_EQ(got, want);
  // One change of name per file with data or without, in order, each a full path.
  size_t files = 0;
  // Each file, empty or not, should produce exactly one name change.
  for (auto& [k, v] : want) files += v[0] == 'F';
  EXPECT_EQ(progress.changes.size(), files);
  // rfind(kDest, 0) == 0 is a prefix test: every reported name is a full path under the
  // destination.
  for (auto& c : progress.changes) EXPECT_EQ(c.rfind(kDest, 0), 0u) << c;
  EXPECT_TRUE(progress.sizesConsistent);
  // The last message must be the id registered for "wm_arcextract".
  EXPECT_EQ(progress.message, RegisterWindowMessageA("wm_arcextract"));
  g_progress = nullptr;
}

TEST_F(SevenZipDll, ExclusionsAndInclusionsAsTheInstallerWritesThem) {
  const std::string code = "bin\\code.exe", skin = "skinsaler";
  ASSERT_EQ(Run(InstallerCommand(true, DataDir() + "\\lzma2.7z", kDest, {}, "", {code, skin})), 0);
  auto got = Tree(kDest);
  EXPECT_EQ(got.count("bin\\code.exe"), 0u);
  EXPECT_EQ(got.count("skinsaler"), 0u);
  EXPECT_EQ(got.count("bin\\2.wav"), 1u);
  EXPECT_EQ(got.count("text.txt"), 1u);

  RemoveTree(yy::GbkToWideLossy(kRoot));
  // The e command with the item bin drops folders, so bin's files land directly in the destination
  // and text.txt is not selected.
  ASSERT_EQ(Run(InstallerCommand(false, DataDir() + "\\lzma2.7z", kDest, {"bin"}, "", {})), 0);
  got = Tree(kDest);
  EXPECT_EQ(got.count("code.exe"), 1u);  // e: the folder is dropped
  EXPECT_EQ(got.count("2.wav"), 1u);
  EXPECT_EQ(got.count("text.txt"), 0u);
}

TEST_F(SevenZipDll, PasswordsRightAndWrong) {
  ASSERT_EQ(Run(InstallerCommand(true, DataDir() + "\\aes.7z", kDest, {}, "secret", {})), 0);
  EXPECT_EQ(Tree(kDest), Tree(DataDir() + "\\src"));
  RemoveTree(yy::GbkToWideLossy(kRoot));
  // Chinese password in the ANSI code page, encrypted names.
  ASSERT_EQ(Run(InstallerCommand(true, DataDir() + "\\aes_header.7z", kDest, {}, yy::Utf8ToGbkLossy("密码 pass"), {})), 0);
  EXPECT_EQ(Tree(kDest), Tree(DataDir() + "\\src"));
  RemoveTree(yy::GbkToWideLossy(kRoot));
  std::string output;
  EXPECT_NE(Run(InstallerCommand(true, DataDir() + "\\aes.7z", kDest, {}, "wrong", {}), &output), 0);
  EXPECT_NE(output.find("password"), std::string::npos) << output;
  // After a wrong password, only folders and empty files may exist.
  for (auto& [k, v] : Tree(kDest)) EXPECT_TRUE(v == "D" || v == "F ") << k;  // nothing half-written
}

// Writes an archive of `entries` below kRoot; its path (GBK).
std::string WriteArchive(const std::string& root, const std::vector<sevenzip::testing::TestEntry>& entries) {
  const auto bytes = sevenzip::testing::TestArchiveWriter::Build(entries);
  // Only kRoot is created, directly under C:. If fopen fails the path is still returned, and the
  // run then fails on a missing archive.
  CreateDirectoryA(root.c_str(), nullptr);
  const std::string archive = root + "\\hostile.7z";
  FILE* f = std::fopen(archive.c_str(), "wb");
  if (!f) return archive;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return archive;
}

TEST_F(SevenZipDll, HostileNamesStayInsideTheDestination) {
  using sevenzip::testing::TestEntry;
  const std::vector<TestEntry> entries = {
      {"..\\..\\evil1.txt", "x"}, {"../evil2.txt", "x"},        {"C:\\evil3.txt", "x"}, {"\\evil4.txt", "x"},
      {"sub\\..\\..\\evil5.txt", "x"}, {"ok.txt:stream", "x"}, {"CON", "x"},           {"sub\\nul.txt", "x"},
      {"ok.txt.", "evil"},  {"ok.txt ", "evil"}, {"...", "x"}, {".. ", "", true}, {"sub.\\a.txt", "x"},
      {"ok.txt", "fine"},
  };
  const std::string archive = WriteArchive(kRoot, entries);
  std::string output;
  EXPECT_NE(Run(InstallerCommand(true, archive, kDest, {}, "", {}), &output), 0);
  EXPECT_NE(output.find("evil1"), std::string::npos) << output;
  const auto got = Tree(kRoot);
  size_t fileCount = 0;
  for (auto& [k, v] : got) fileCount += v[0] == 'F';
  // Tree(kRoot) also holds the archive itself, so 2 means every entry except ok.txt was refused.
  EXPECT_EQ(fileCount, 2u);  // the archive and ok.txt
  EXPECT_EQ(Tree(kDest).at("ok.txt"), "F fine") << "a name with a trailing dot or blank overwrote it";
  for (const char* outside : {"C:\\evil3.txt", "C:\\evil4.txt"})
    EXPECT_EQ(GetFileAttributesA(outside), INVALID_FILE_ATTRIBUTES) << outside;
  // ".. " named the destination folder itself: its attributes are untouched.
  const DWORD destination = GetFileAttributesW(yy::GbkToWideLossy(kDest).c_str());
  // The entry ".. " is a folder entry (its third field is true), so it must not change the
  // destination folder's hidden or system flags.
  EXPECT_EQ(destination & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
}

// Names of 249-255 bytes extract (a suffix on the temporary file pushed them past the limit).
TEST_F(SevenZipDll, LongNamesAreExtracted) {
  std::string chinese84;
  // In UTF-8 this is 84 three-byte characters, 252 bytes, matching how Walk writes its keys.
  for (int i = 0; i < 84; ++i) chinese84 += "中";
  // 246 + 4 = 250 bytes.
  const std::string ascii250 = std::string(246, 'n') + ".txt";
  const std::string archive = WriteArchive(kRoot, {{ascii250, "ascii"}, {chinese84, "chinese"}});
  std::string output;
  EXPECT_EQ(Run(InstallerCommand(true, archive, kDest, {}, "", {}), &output), 0) << output;
  const auto got = Tree(kDest);
  EXPECT_EQ(got.count(ascii250) ? got.at(ascii250) : "missing", "F ascii");
  EXPECT_EQ(got.count(chinese84) ? got.at(chinese84) : "missing", "F chinese");
}

// A destination without its trailing backslash is refused; nothing lands in the current folder.
TEST_F(SevenZipDll, NoDestinationIsAnError) {
  const std::string archive = WriteArchive(kRoot, {{"stray.txt", "x"}});
  const std::string folder = kRoot + "\\cwd";
  CreateDirectoryA(folder.c_str(), nullptr);
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  // The run happens in an empty folder, so a file written relative to the current folder would
  // show up there. The previous folder is restored before the checks.
  SetCurrentDirectoryA(folder.c_str());
  std::string noSlash = kDest;
  noSlash.pop_back();
  const int result = Run(InstallerCommand(true, archive, noSlash, {}, "", {}));
  SetCurrentDirectoryA(previous);
  EXPECT_EQ(result, SEVENZIP_ERROR_COMMAND);
  EXPECT_TRUE(Tree(folder).empty());
}

// A replace that fails (the old file is held open) leaves the old file read-only as it was.
TEST_F(SevenZipDll, AFailedReplaceKeepsTheReadOnlyFlag) {
  const std::string archive = WriteArchive(kRoot, {{"locked.txt", "new"}});
  const std::wstring dest = yy::GbkToWideLossy(kDest);
  ASSERT_EQ(Run(InstallerCommand(true, archive, kDest, {}, "", {})), 0);
  const std::wstring target = dest + L"locked.txt";
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  // The handle shares only reading, so the second run cannot replace or delete the file while it
  // is held.
  const HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::string output;
  EXPECT_NE(Run(InstallerCommand(true, archive, kDest, {}, "", {}), &output), 0) << output;
  CloseHandle(held);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  // The read-only flag is cleared again here.
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

BOOL CALLBACK StopAtOnce(HWND, UINT, UINT, LPVOID) { return FALSE; }

TEST_F(SevenZipDll, ACallbackThatSaysStopStopsTheExtraction) {
  ASSERT_TRUE(lib_.setOwner(nullptr, StopAtOnce));
  EXPECT_EQ(Run(InstallerCommand(true, DataDir() + "\\lzma.7z", kDest, {}, "", {})), SEVENZIP_ERROR_CANCELLED);
  // StopAtOnce refuses the first callback, so folders may exist but no file may have been started.
  for (auto& [k, v] : Tree(kDest)) EXPECT_EQ(v[0], 'D') << k;  // folders only, no file begun
}

// 303 bytes declaring 8,388,608 items through a packed header: refused with the limit named
// (it once returned 0, "Everything is Ok", after taking 1.13 GB), nothing made in the destination.
TEST_F(SevenZipDll, AnArchiveDeclaringMillionsOfItemsIsRefused) {
  using sevenzip::testing::kDeclaredItemsArchive;
  CreateDirectoryA(kRoot.c_str(), nullptr);
  const std::string archive = kRoot + "\\declared.7z";
  FILE* f = std::fopen(archive.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(kDeclaredItemsArchive, 1, sizeof kDeclaredItemsArchive, f);
  std::fclose(f);
  std::string output;
  EXPECT_EQ(Run(InstallerCommand(true, archive, kDest, {}, "", {}), &output), SEVENZIP_ERROR_FATAL);
  EXPECT_NE(output.find("archive declares 8388608 items, more than the limit of 1048576"), std::string::npos) << output;
  // The destination was never created, because refusal comes before anything is made.
  EXPECT_EQ(GetFileAttributesA(kDest.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SevenZipDll, BadCommandLinesAndMissingArchives) {
  EXPECT_EQ(Run("q \"a.7z\""), SEVENZIP_ERROR_COMMAND);
  EXPECT_EQ(Run("x"), SEVENZIP_ERROR_COMMAND);
  EXPECT_EQ(Run(InstallerCommand(true, kRoot + "\\missing.7z", kDest, {}, "", {})), SEVENZIP_ERROR_FATAL);
  char tiny[4];
  EXPECT_NE(lib_.run(nullptr, "x  \"C:\\nothing.7z\" -hide -y \"C:\\x\\\" *", tiny, sizeof tiny), 0);
  // tiny is not initialised, so a 0 in its last byte shows the DLL cut its message to fit 4 bytes
  // and terminated it.
  EXPECT_EQ(tiny[3], 0);
}

}  // namespace
