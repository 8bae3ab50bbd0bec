// Install -> uninstall round trips under Wine, from the packages of the installer_e2e_packages
// fixture: the launcher and the worker as real processes (background switches), the refusals
// (client running, broken uninstall data), and the uninstall window in-process for screenshots.
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "installer/package_format.h"
#include "installer/uninstall_win.h"
#include "installer/win_util_win.h"
#include "testkit/screenshot_win.h"

namespace installer {
namespace {

const std::wstring kPath = L"C:\\卸载 测试";
const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\鹬鹬-商家版";
const std::wstring kAppPathKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\鹬鹬-商家版.exe";

std::wstring Package() {
  std::wstring d = L"Z:" + W(INSTALLER_E2E_DATA) + L"/pkg-plain.exe";
  for (wchar_t& c : d)
    if (c == L'/') c = L'\\';
  return d;
}

std::wstring Folder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf);
  return buf;
}
std::wstring DesktopLink() { return Folder(CSIDL_DESKTOPDIRECTORY) + L"\\鹬鹬-商家版.lnk"; }
std::wstring MenuFolder() { return Folder(CSIDL_PROGRAMS) + L"\\鹬鹬-商家版"; }

bool KeyExists(HKEY root, const std::wstring& key) {
  HKEY k;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}
bool ValueExists(HKEY root, const std::wstring& key, const wchar_t* value) {
  return RegGetValueW(root, key.c_str(), value, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Relative paths of everything below root ("\\a", "\\a\\b.txt").
std::set<std::wstring> Tree(const std::wstring& root, const std::wstring& rel = L"") {
  std::set<std::wstring> out;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((root + rel + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    out.insert(rel + L"\\" + name);
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      for (const auto& sub : Tree(root, rel + L"\\" + name)) out.insert(sub);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

void CleanUp() {
  RemoveTree(kPath);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey.c_str());
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kAppPathKey.c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\鹬鹬");
  DeleteFileW(DesktopLink().c_str());
  RemoveTree(MenuFolder());
}

void Install() {
  CleanUp();
  const std::wstring pkg = Package();
  const auto rc = RunProcess(pkg, L"\"" + pkg + L"\" -hp -hideend -path=\"" + kPath + L"\"", false, true, 180000, nullptr);
  ASSERT_TRUE(rc);
  ASSERT_EQ(*rc, 0u);
  ASSERT_TRUE(FileExists(kPath + L"\\uninst.exe"));
  ASSERT_TRUE(FileExists(DesktopLink()));
  ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  ASSERT_TRUE(ValueExists(HKEY_CURRENT_USER, L"Software\\鹬鹬\\商家版", L"InstallDir"));
}

// Waits for every running process whose program is named uninst.exe (the launcher's worker).
void WaitForWorkers() {
  for (int round = 0; round < 600; ++round) {
    bool any = false;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
      if (_wcsicmp(pe.szExeFile, L"uninst.exe") == 0) any = true;
    CloseHandle(snap);
    if (!any) return;
    Sleep(100);
  }
  FAIL() << "the uninstall worker did not end";
}

std::optional<DWORD> RunLauncher(const std::wstring& args) {
  const std::wstring launcher = kPath + L"\\uninst.exe";
  auto rc = RunProcess(launcher, L"\"" + launcher + L"\" " + args, false, true, 60000, nullptr);
  WaitForWorkers();
  return rc;
}

// The worker as the launcher starts it, from a copy of dataFile in a folder of the test's own.
std::optional<DWORD> RunWorker(const std::string& data, const std::wstring& installFolder) {
  const std::wstring folder = TempFolder() + L"yy-uninstall-test";
  RemoveTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring worker = folder + L"\\uninst.exe";
  if (!WriteFileReplacing(worker, data)) return std::nullopt;
  auto rc = RunProcess(worker, L"\"" + worker + L"\" \"" + installFolder + L"\" \"" + folder + L"\" 卸载 -hp -hideend ",
                       false, true, 60000, nullptr);
  RemoveTree(folder);
  return rc;
}

// uninst.dat with one of its blocks changed by edit (GBK text).
std::string EditedBlock(Marker start, Marker end, const std::function<void(std::string&)>& edit) {
  const std::string dat = ReadWholeFile(kPath + L"\\uninst.dat").value_or("");
  MemorySource source(dat);
  const auto span = FindBlockForward(source, start, end);
  if (!span) return {};
  std::string content = dat.substr(span->content, span->contentSize);
  edit(content);
  const size_t after = span->content + span->contentSize + MarkerText(end).size() + 1;
  return dat.substr(0, span->gap) + EncodeBlock(start, end, content) + dat.substr(after);
}
// The content of one block of the installed uninst.dat (empty when missing).
std::string InstalledBlock(Marker start, Marker end) {
  const std::string dat = ReadWholeFile(kPath + L"\\uninst.dat").value_or("");
  MemorySource source(dat);
  const auto span = FindBlockForward(source, start, end);
  return span ? dat.substr(span->content, span->contentSize) : std::string();
}

// Files named uninst.ini or uninst.dat left in the launcher's worker folders.
std::vector<std::wstring> BlockFilesInWorkerFolders() {
  std::vector<std::wstring> out;
  const std::wstring root = TempFolder() + L"Uninstall\\";
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((root + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    const std::wstring name = fd.cFileName;
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..") continue;
    for (const wchar_t* file : {L"\\uninst.ini", L"\\uninst.dat"})
      if (FileExists(root + name + file)) out.push_back(root + name + file);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

std::string EditedUninstallData(const std::function<void(std::string&)>& edit) {
  return EditedBlock(Marker::kUninstIniStart, Marker::kUninstIniEnd, edit);
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

std::string G(const char* utf8) { return yy::Utf8ToGbkLossy(utf8); }

std::wstring TextOf(HWND w) {
  wchar_t buf[512] = {};
  GetWindowTextW(w, buf, 512);
  return buf;
}

bool IsReparsePoint(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The Unix path of a Windows path under Wine (empty elsewhere).
std::string UnixPath(const std::wstring& path) {
  using Fn = char*(CDECL*)(const wchar_t*);
  const auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* unix = fn ? fn(path.c_str()) : nullptr;
  if (!unix) return {};
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// Starts a Unix program under Wine (Wine starts Unix executables by their Z: path), then waits
// up to 5 s for done() to hold: the handle of a Unix process cannot be waited for.
bool RunUnix(const std::wstring& program, const std::vector<std::string>& args, const std::function<bool()>& done) {
  std::wstring exe = L"Z:" + program;
  for (wchar_t& c : exe)
    if (c == L'/') c = L'\\';
  std::wstring line = L"\"" + exe + L"\"";
  for (const std::string& a : args) line += L" \"" + W(a) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  for (int i = 0; i < 100 && !done(); ++i) Sleep(50);
  return done();
}

// A folder link at `link` to the folder `target`: a junction (a mount point reparse point set
// through FSCTL_SET_REPARSE_POINT), else a directory symbolic link, else (Wine) a Unix symbolic
// link, which Wine shows as a reparse point. Empty when made, otherwise what was tried and how it
// failed.
std::string MakeFolderLink(const std::wstring& link, const std::wstring& target) {
  std::string tried;
  if (CreateDirectoryW(link.c_str(), nullptr)) {
    HANDLE h = CreateFileW(link.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // The mount point layout: tag, data length, reserved, then the substitute and print names.
      const std::wstring substitute = L"\\??\\" + target, print = target;
      std::vector<BYTE> buf(8 + 8 + (substitute.size() + print.size() + 2) * sizeof(wchar_t));
      const auto put16 = [&](size_t at, size_t v) {
        buf[at] = BYTE(v);
        buf[at + 1] = BYTE(v >> 8);
      };
      const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
      memcpy(buf.data(), &tag, 4);
      put16(4, buf.size() - 8);
      put16(8, 0);
      put16(10, substitute.size() * 2);
      put16(12, (substitute.size() + 1) * 2);
      put16(14, print.size() * 2);
      memcpy(buf.data() + 16, substitute.c_str(), (substitute.size() + 1) * 2);
      memcpy(buf.data() + 16 + (substitute.size() + 1) * 2, print.c_str(), (print.size() + 1) * 2);
      DWORD n = 0;
      const BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buf.data(), DWORD(buf.size()), nullptr, 0, &n, nullptr);
      const DWORD error = GetLastError();
      CloseHandle(h);
      if (ok && IsReparsePoint(link)) return {};
      tried += ok ? "junction: made, but no reparse point; " : "junction: error " + std::to_string(error) + "; ";
    } else {
      tried += "junction: opening the folder failed, error " + std::to_string(GetLastError()) + "; ";
    }
    RemoveDirectoryW(link.c_str());
  }
  constexpr DWORD kUnprivileged = 0x2;
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kUnprivileged)) {
    if (IsReparsePoint(link)) return {};
    tried += "symbolic link: reported made, but the path has attributes " +
             std::to_string(GetFileAttributesW(link.c_str())) + "; ";
  } else {
    tried += "symbolic link: error " + std::to_string(GetLastError()) + "; ";
  }
  const std::string unixLink = UnixPath(link), unixTarget = UnixPath(target);
  if (!unixLink.empty() && !unixTarget.empty() &&
      RunUnix(L"/bin/ln", {"-s", unixTarget, unixLink}, [&] { return IsReparsePoint(link); }))
    return {};
  return tried + "Unix symbolic link: " + (unixLink.empty() ? "not on Wine" : "not made");
}

// Removes the link itself, never what it points to. Under Wine a Unix link goes with rm:
// RemoveDirectoryW there removes the target when it is empty and keeps the link.
bool RemoveFolderLink(const std::wstring& link) {
  const auto gone = [&] { return GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; };
  if (!IsReparsePoint(link)) return gone();
  const std::string unixLink = UnixPath(link);
  if (unixLink.empty()) return RemoveDirectoryW(link.c_str()) && gone();
  return RunUnix(L"/bin/rm", {unixLink}, gone);  // without -r: a link, never a folder
}

bool Logged(const UninstallWorker& worker, const std::string& line) {
  for (const std::string& l : worker.log())
    if (l == line) return true;
  return false;
}

class UninstallE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
};

TEST_F(UninstallE2E, RoundTripTwiceLeavesOnlyForeignAndKeptItems) {
  for (int round = 0; round < 2; ++round) {  // the second launcher run clears the first one's folder
    SCOPED_TRACE(round);
    Install();
    const std::set<std::wstring> installed = Tree(kPath);
    ASSERT_TRUE(installed.count(L"\\pis\\聊天图片.jpg"));
    ASSERT_TRUE(WriteFileReplacing(kPath + L"\\bin\\foreign.txt", "not ours"));
    const auto rc = RunLauncher(L"-hp -hideend");
    ASSERT_TRUE(rc);
    EXPECT_EQ(*rc, 0u);
    // Kept: the removedump folder with its content, the foreign file and the folders holding it.
    EXPECT_EQ(Tree(kPath), (std::set<std::wstring>{L"\\bin", L"\\bin\\foreign.txt", L"\\pis", L"\\pis\\聊天图片.jpg"}));
    EXPECT_FALSE(FileExists(DesktopLink()));
    EXPECT_FALSE(FolderExists(MenuFolder()));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAppPathKey));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, L"Software\\鹬鹬\\商家版", L"InstallDir"));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, L"Software\\鹬鹬\\商家版", L"Installed"));
    EXPECT_EQ(BlockFilesInWorkerFolders(), std::vector<std::wstring>{});  // closing took them away
  }
  // Without the kept and foreign items the folder goes as well.
  Install();
  RemoveTree(kPath + L"\\pis");  // the user deleted the chat pictures himself
  ASSERT_TRUE(RunLauncher(L"-hp -hideend"));
  EXPECT_FALSE(FolderExists(kPath));
  CleanUp();
}

// A second install into the same folder (a repair or an update) finds its files already there:
// the uninstaller it writes must still remove what the first one installed.
TEST_F(UninstallE2E, InstallingAgainKeepsTheFilesOnTheUninstallList) {
  Install();
  const std::wstring pkg = Package();
  const auto again = RunProcess(pkg, L"\"" + pkg + L"\" -hp -hideend -path=\"" + kPath + L"\"", false, true, 180000, nullptr);
  ASSERT_TRUE(again);
  ASSERT_EQ(*again, 0u);
  ASSERT_TRUE(WriteFileReplacing(kPath + L"\\bin\\foreign.txt", "not ours"));
  const auto rc = RunLauncher(L"-hp -hideend");
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0u);
  EXPECT_EQ(Tree(kPath), (std::set<std::wstring>{L"\\bin", L"\\bin\\foreign.txt", L"\\pis", L"\\pis\\聊天图片.jpg"}));
  CleanUp();
}

// The installed uninstaller's file list with lines that Windows would resolve to a file outside
// the folder ('/' read as a separator, ".." resolved) or to a stream or device.
std::string ListWithEscapes(const std::string& victimGbk) {
  const std::string folder = yy::Utf8ToGbkLossy(U(kPath));
  return folder + "\\bin/../../" + victimGbk + "\r\n" + folder + "/bin/..\\..\\" + victimGbk + "\r\n" + folder +
         "\\bin\\..\\..\\" + victimGbk + "\r\n" + folder + "\\.\\..\\" + victimGbk + "\r\n" + folder +
         "\\bin\\...\\..\\" + victimGbk + "\r\n";
}

TEST_F(UninstallE2E, RecordedPathsLeavingTheFolderDeleteNothingOutside) {
  Install();
  const std::wstring victim = L"C:\\yy-victim.txt";
  ASSERT_TRUE(WriteFileReplacing(victim, "not the product's"));
  const std::string data = EditedUninstallData([](std::string& ini) {
    WriteRecord(ini, G("卸载路径"), ListWithEscapes("yy-victim.txt") + FindRecord(ini, G("卸载路径")).value_or(""));
  });
  ASSERT_FALSE(data.empty());
  ASSERT_TRUE(WriteFileReplacing(kPath + L"\\uninst.dat", data));
  const auto rc = RunLauncher(L"-hp -hideend");
  ASSERT_TRUE(rc);
  EXPECT_TRUE(FileExists(victim));
  // The product's own files went as usual.
  EXPECT_EQ(Tree(kPath), (std::set<std::wstring>{L"\\pis", L"\\pis\\聊天图片.jpg"}));
  DeleteFileW(victim.c_str());
  CleanUp();
}

// Anybody can make an uninst.dat of this product for a folder from the public package and leave
// it where the user installs later: the clean install's uninstaller must not take its list over.
TEST_F(UninstallE2E, PlantedUninstallerListReachesNothingOutsideTheFolder) {
  Install();
  const std::string planted = EditedUninstallData([](std::string& ini) {
    WriteRecord(ini, G("卸载路径"), ListWithEscapes("yy-victim.txt"));
  });
  ASSERT_FALSE(planted.empty());
  CleanUp();
  ASSERT_TRUE(CreateDirectoryW(kPath.c_str(), nullptr));
  ASSERT_TRUE(WriteFileReplacing(kPath + L"\\uninst.dat", planted));
  const std::wstring victim = L"C:\\yy-victim.txt";
  ASSERT_TRUE(WriteFileReplacing(victim, "not the product's"));
  const std::wstring pkg = Package();
  const auto installed = RunProcess(pkg, L"\"" + pkg + L"\" -hp -hideend -path=\"" + kPath + L"\"", false, true, 180000, nullptr);
  ASSERT_TRUE(installed);
  ASSERT_EQ(*installed, 0u);
  const auto rc = RunLauncher(L"-hp -hideend");
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0u);
  EXPECT_TRUE(FileExists(victim));
  EXPECT_EQ(Tree(kPath), (std::set<std::wstring>{L"\\pis", L"\\pis\\聊天图片.jpg"}));
  DeleteFileW(victim.c_str());
  CleanUp();
}

// An install stopped half-way (the fault hook ends the process as a kill would, after 30 files),
// then a complete install, then the uninstall: nothing of the product stays but what the option
// box keeps.
TEST_F(UninstallE2E, InterruptedInstallThenInstallThenUninstallLeavesNothing) {
  CleanUp();
  const std::wstring pkg = Package();
  SetEnvironmentVariableW(L"YY_SETUP_FAULT_STOP_AFTER_FILES", L"30");
  const auto killed = RunProcess(pkg, L"\"" + pkg + L"\" -hp -hideend -path=\"" + kPath + L"\"", false, true, 180000, nullptr);
  SetEnvironmentVariableW(L"YY_SETUP_FAULT_STOP_AFTER_FILES", nullptr);
  ASSERT_TRUE(killed);
  ASSERT_EQ(*killed, 99u);
  ASSERT_FALSE(FileExists(kPath + L"\\uninst.dat"));
  ASSERT_GE(Tree(kPath).size(), 30u);
  const auto again = RunProcess(pkg, L"\"" + pkg + L"\" -hp -hideend -path=\"" + kPath + L"\"", false, true, 180000, nullptr);
  ASSERT_TRUE(again);
  ASSERT_EQ(*again, 0u);
  EXPECT_FALSE(FileExists(kPath + L"\\uninst.lst"));  // the finished install took the journal over
  const auto rc = RunLauncher(L"-hp -hideend");
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0u);
  EXPECT_EQ(Tree(kPath), (std::set<std::wstring>{L"\\pis", L"\\pis\\聊天图片.jpg"}));
  CleanUp();
}

// The option boxes' scripts run with each box's state: program lines too, not only removedump.
TEST_F(UninstallE2E, OptionScriptsRunTheirProgramLines) {
  Install();
  const std::wstring ran = L"C:\\yy-r6.txt", wrong = L"C:\\yy-r6-unchecked.txt";
  DeleteFileW(ran.c_str());
  DeleteFileW(wrong.c_str());
  const std::string data = EditedUninstallData([](std::string& ini) {
    Replace(ini, G("程序1=[真]removedump(pis,pic)"),
            G("程序1=[真]removedump(pis,pic)&&[真]cmd /c echo ran>C:\\yy-r6.txt&&[假]cmd /c echo wrong>C:\\yy-r6-unchecked.txt"));
  });
  ASSERT_FALSE(data.empty());
  const auto rc = RunWorker(data, kPath);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0u);
  EXPECT_TRUE(FileExists(ran));
  EXPECT_FALSE(FileExists(wrong));
  EXPECT_EQ(Tree(kPath), (std::set<std::wstring>{L"\\pis", L"\\pis\\聊天图片.jpg"}));  // removedump still kept them
  DeleteFileW(ran.c_str());
  CleanUp();
}

// The product's desktop and quick launch links go even when the install did not record them
// (the client makes its desktop link itself), logged, and before the Uninstall key.
TEST_F(UninstallE2E, UnrecordedDesktopAndQuickLaunchLinksGoFirst) {
  Install();
  wchar_t profile[MAX_PATH] = {};
  GetEnvironmentVariableW(L"userprofile", profile, MAX_PATH);
  const std::wstring quickLaunch =
      std::wstring(profile) + L"\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\鹬鹬-商家版.lnk";
  ASSERT_TRUE(CreateFolderLevels(FolderOf(quickLaunch)));
  ASSERT_TRUE(WriteFileReplacing(quickLaunch, ReadWholeFile(DesktopLink()).value_or("")));
  const std::string data = EditedUninstallData([](std::string& ini) {
    const size_t at = ini.find(G("快捷方式个数="));
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, ini.find("\r\n", at) - at, G("快捷方式个数=0"));
  });
  ASSERT_TRUE(WriteFileReplacing(kPath + L"\\uninst.dat", data));
  WorkerArguments args;
  args.installFolder = U(kPath);
  std::vector<std::string> log;
  {
    UninstallWorker worker(GetModuleHandleW(nullptr), kPath + L"\\uninst.dat", args);
    ASSERT_TRUE(worker.Start());
    worker.Uninstall();
    log = worker.log();
  }
  EXPECT_FALSE(FileExists(DesktopLink()));
  EXPECT_FALSE(FileExists(quickLaunch));
  const auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
  const auto quickLine = at("删除文件: " + U(quickLaunch)), desktopLine = at("删除文件: " + U(DesktopLink())),
             keyLine = at("删除注册项: SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\鹬鹬-商家版");
  ASSERT_LT(keyLine, ptrdiff_t(log.size()));
  EXPECT_LT(quickLine, desktopLine);
  EXPECT_LT(desktopLine, keyLine);
  CleanUp();
}

// The worker writes its blocks as uninst.ini and uninst.dat beside itself: only into the folder it
// runs from, and never over a file already there.
TEST_F(UninstallE2E, WorkerFolderGetsTheBlocksAsFiles) {
  Install();
  const std::string dat = ReadWholeFile(kPath + L"\\uninst.dat").value_or("");
  const std::string ini = InstalledBlock(Marker::kUninstIniStart, Marker::kUninstIniEnd);
  const std::string datBlock = InstalledBlock(Marker::kUninstDatStart, Marker::kUninstDatEnd);
  ASSERT_FALSE(ini.empty());
  ASSERT_FALSE(datBlock.empty());
  const std::wstring folder = TempFolder() + L"yy-uninstall-worker", other = TempFolder() + L"yy-uninstall-other";
  for (const std::wstring& f : {folder, other}) {
    RemoveTree(f);
    ASSERT_TRUE(CreateDirectoryW(f.c_str(), nullptr));
  }
  const std::wstring image = folder + L"\\uninst.exe";
  ASSERT_TRUE(WriteFileReplacing(image, dat));
  const auto start = [&](const std::wstring& workerFolder) {
    WorkerArguments args;
    args.installFolder = U(kPath);
    args.workerFolder = U(workerFolder);
    UninstallWorker worker(GetModuleHandleW(nullptr), image, args);
    EXPECT_TRUE(worker.Start());
  };
  start(folder);
  EXPECT_EQ(ReadWholeFile(folder + L"\\uninst.ini"), ini);
  EXPECT_EQ(ReadWholeFile(folder + L"\\uninst.dat"), datBlock);
  // A folder the worker does not run from is not its own.
  start(other);
  EXPECT_FALSE(FileExists(other + L"\\uninst.ini"));
  EXPECT_FALSE(FileExists(other + L"\\uninst.dat"));
  // Created new: a file already there stays as it was.
  ASSERT_TRUE(DeleteFileW((folder + L"\\uninst.dat").c_str()));
  ASSERT_TRUE(WriteFileReplacing(folder + L"\\uninst.ini", "not the worker's"));
  start(folder);
  EXPECT_EQ(ReadWholeFile(folder + L"\\uninst.ini"), std::string("not the worker's"));
  EXPECT_EQ(ReadWholeFile(folder + L"\\uninst.dat"), datBlock);
  RemoveTree(folder);
  RemoveTree(other);
  CleanUp();
}

TEST_F(UninstallE2E, RefusedWhileTheClientRuns) {
  Install();
  const std::set<std::wstring> before = Tree(kPath);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"dazedovad");
  const auto rc = RunWorker(ReadWholeFile(kPath + L"\\uninst.dat").value_or(""), kPath);
  CloseHandle(mutex);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 1u);
  EXPECT_EQ(Tree(kPath), before);
  EXPECT_TRUE(FileExists(DesktopLink()));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, L"Software\\鹬鹬\\商家版", L"InstallDir"));
  CleanUp();
}

// Refused while the client runs, then pressed again after the client has ended: the uninstall
// goes through and the worker ends with success, not with the earlier refusal.
TEST_F(UninstallE2E, RetryAfterTheClientEndedSucceeds) {
  Install();
  WorkerArguments args;
  args.installFolder = U(kPath);
  UninstallWorker worker(GetModuleHandleW(nullptr), kPath + L"\\uninst.dat", args);
  ASSERT_TRUE(worker.Start());
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"dazedovad");
  std::thread answer([] {
    for (int i = 0; i < 200; ++i) {
      if (HWND box = FindWindowW(L"#32770", L"卸载")) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(50);
    }
  });
  worker.Uninstall();
  answer.join();
  CloseHandle(mutex);
  EXPECT_TRUE(FileExists(DesktopLink()));  // refused: nothing removed
  worker.Uninstall();
  EXPECT_FALSE(FileExists(DesktopLink()));
  PostMessageW(worker.window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(worker.Loop(), 0);
  CleanUp();
}

TEST_F(UninstallE2E, BrokenUninstallDataRemovesNothing) {
  Install();
  const std::set<std::wstring> before = Tree(kPath);
  const std::wstring canary = L"C:\\yy-canary.txt";
  ASSERT_TRUE(WriteFileReplacing(canary, "keep me"));
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    std::wstring folder;
  };
  const std::string recorded = G("卸载路径=") + yy::Utf8ToGbkLossy(U(kPath));
  const Case cases[] = {
      {"empty product name", [](std::string& ini) { Replace(ini, G("软件名称=鹬鹬-商家版"), G("软件名称=")); }, kPath},
      {"path-like product name",
       [](std::string& ini) { Replace(ini, G("软件名称=鹬鹬-商家版"), G("软件名称=..\\..")); }, kPath},
      {"drive root",
       [&](std::string& ini) {
         Replace(ini, recorded, G("卸载路径=C:\\"));
         WriteRecord(ini, G("卸载路径"), "C:\\yy-canary.txt\r\n" + FindRecord(ini, G("卸载路径")).value_or(""));
       },
       L"C:\\"},
      {"shell folder", [&](std::string& ini) { Replace(ini, recorded, G("卸载路径=C:\\windows")); }, L"C:\\windows"},
      {"folder not the recorded one", [](std::string&) {}, L"C:\\other"},
      // Without the list of installed files the data is damaged: the rest is not removed alone.
      {"files list missing",
       [](std::string& ini) {
         const size_t at = ini.find(G("卸载路径") + "\x01"), end = ini.find(G("卸载路径end"));
         if (at != std::string::npos && end != std::string::npos) ini.erase(at, end + G("卸载路径end").size() - at);
       },
       kPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = EditedUninstallData(c.edit);
    ASSERT_FALSE(data.empty());
    const auto rc = RunWorker(data, c.folder);
    ASSERT_TRUE(rc);
    EXPECT_EQ(*rc, 1u);
    EXPECT_EQ(Tree(kPath), before);
    EXPECT_TRUE(FileExists(canary));
    EXPECT_TRUE(FileExists(DesktopLink()));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, L"Software\\鹬鹬\\商家版", L"InstallDir"));
  }
  DeleteFileW(canary.c_str());
  CleanUp();
}

TEST_F(UninstallE2E, WindowBeforeAndAfter) {
  Install();
  WorkerArguments args;
  args.installFolder = U(kPath);
  UninstallWorker worker(GetModuleHandleW(nullptr), kPath + L"\\uninst.dat", args);
  ASSERT_TRUE(worker.Start());
  HWND w = worker.window();
  ASSERT_TRUE(IsWindowVisible(w));
  SetForegroundWindow(w);
  yy::testkit::PumpMessages(300);
  EXPECT_FALSE(yy::testkit::SaveScreenshot(w, L"uninstall_window").empty());
  // The request routine, found as a plug-in finds it: by the hidden window's title.
  HWND requests = worker.requestWindow();
  ASSERT_TRUE(requests);
  const std::wstring title = TextOf(requests);
  ASSERT_EQ(title.rfind(L"备用的传递消息x_", 0), 0u);
  using RequestFn = intptr_t(__stdcall*)(intptr_t, intptr_t, intptr_t);
  const auto request = reinterpret_cast<RequestFn>(static_cast<uintptr_t>(std::stoull(title.substr(9))));
  struct Record {
    HWND window;
    const char* name;
    const char* version;
    const char* company;
    const char* folder;
  };
  const auto* record = reinterpret_cast<const Record*>(request(2001, 0, 0));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->window, w);
  EXPECT_EQ(std::string(record->name), G("鹬鹬-商家版"));
  EXPECT_EQ(std::string(record->folder), yy::Utf8ToGbkLossy(U(kPath)));
  intptr_t fromOtherThread = -1;
  std::thread([&] { fromOtherThread = request(2001, 0, 0); }).join();
  EXPECT_EQ(fromOtherThread, 0);  // only the window's own thread is served
  // Keep the skin folder instead of the chat pictures (the option box is overruled).
  const std::string keep = G("skinsaler");
  request(2002, reinterpret_cast<intptr_t>(keep.c_str()), 0);
  worker.Uninstall();
  yy::testkit::PumpMessages(300);
  EXPECT_FALSE(yy::testkit::SaveScreenshot(w, L"uninstall_window_done").empty());
  EXPECT_FALSE(FileExists(DesktopLink()));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(FileExists(kPath + L"\\pis\\聊天图片.jpg"));
  EXPECT_TRUE(FileExists(kPath + L"\\skinsaler\\layout1.xml"));
  EXPECT_FALSE(FileExists(kPath + L"\\bin\\鹬鹬-商家版.exe"));
  CleanUp();
}

// The window centred in the work area as the wizard is, its buttons where the layout puts them,
// and long log lines reachable by scrolling sideways.
TEST_F(UninstallE2E, WindowPlacementAndLongLogLines) {
  Install();
  WorkerArguments args;
  args.installFolder = U(kPath);
  UninstallWorker worker(GetModuleHandleW(nullptr), kPath + L"\\uninst.dat", args);
  ASSERT_TRUE(worker.Start()) << (worker.log().empty() ? "" : worker.log().back());
  HWND w = worker.window();
  RECT work{}, window{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(w, &window);
  EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 2);
  EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 2);
  for (const auto& [id, x] : {std::pair{int(kUninstallButton), 320}, std::pair{int(kCancelButton), 407}}) {
    RECT r{};
    GetWindowRect(GetDlgItem(w, id), &r);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, 300);
    EXPECT_EQ(r.right - r.left, 80);
    EXPECT_EQ(r.bottom - r.top, 22);
  }
  worker.Uninstall();
  HWND list = GetDlgItem(w, kLogList);
  EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL);
  // The widest line fits in the scrollable width.
  int widest = 0;
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  for (const std::string& line : worker.log()) {
    const std::wstring text = W(line);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    widest = std::max(widest, int(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  EXPECT_GT(widest, 456);  // the quick launch link's line is wider than the list
  EXPECT_GE(int(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0)), widest);
  CleanUp();
}

// A folder of the install replaced by a link to a folder elsewhere holding files of the recorded
// names: nothing is deleted through the link, the link is neither entered nor removed, and the
// files that stayed are reported.
TEST_F(UninstallE2E, FolderLinksAreNeitherEnteredNorRemoved) {
  Install();
  const std::wstring target = L"C:\\yy-link-target", link = kPath + L"\\skinsaler";
  RemoveTree(target);
  ASSERT_TRUE(MoveFileW(link.c_str(), target.c_str()));
  ASSERT_TRUE(CreateDirectoryW((target + L"\\空目录").c_str(), nullptr));  // would go if the link were entered
  ASSERT_TRUE(WriteFileReplacing(target + L"\\user.txt", "the user's own"));
  const std::string failure = MakeFolderLink(link, target);
  if (!failure.empty()) {
    RemoveTree(target);
    CleanUp();
    GTEST_SKIP() << "this Wine cannot make a folder link: " << failure;
  }
  // The next tests install into this folder again: the link goes whatever happens here.
  struct LinkGuard {
    std::wstring link;
    ~LinkGuard() { RemoveFolderLink(link); }
  } guard{link};
  const std::set<std::wstring> before = Tree(target);
  ASSERT_TRUE(before.count(L"\\layout1.xml"));
  WorkerArguments args;
  args.installFolder = U(kPath);
  {
    UninstallWorker worker(GetModuleHandleW(nullptr), kPath + L"\\uninst.dat", args);
    ASSERT_TRUE(worker.Start());
    worker.Uninstall();
    EXPECT_TRUE(Logged(worker, "未删除链接目录中的文件: " + U(link) + "\\layout1.xml"));
    EXPECT_EQ(worker.failures(), 31);  // layout1..30.xml and 图片\随机 数据.bin
  }
  EXPECT_EQ(Tree(target), before);
  EXPECT_TRUE(IsReparsePoint(link));
  EXPECT_FALSE(FileExists(kPath + L"\\bin\\鹬鹬-商家版.exe"));  // the rest went
  EXPECT_FALSE(FileExists(DesktopLink()));
  EXPECT_TRUE(RemoveFolderLink(link));
  RemoveTree(target);
  CleanUp();
}

// A recorded file held open without delete sharing: reported in the log, the rest removed, the
// window reaches its finished state and the exit code is 1.
TEST_F(UninstallE2E, FileHeldOpenIsReportedAndTheRestGoes) {
  Install();
  const std::wstring held = kPath + L"\\bin\\2.wav";
  HANDLE h = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  WorkerArguments args;
  args.installFolder = U(kPath);
  int code = -1;
  {
    UninstallWorker worker(GetModuleHandleW(nullptr), kPath + L"\\uninst.dat", args);
    ASSERT_TRUE(worker.Start());
    worker.Uninstall();
    yy::testkit::PumpMessages(200);
    EXPECT_TRUE(Logged(worker, "无法删除文件: " + U(held)));
    EXPECT_EQ(worker.failures(), 1);
    HWND w = worker.window();
    EXPECT_EQ(TextOf(GetDlgItem(w, kTitle)), L"卸载已结束，但有 1 项无法删除");
    HWND button = GetDlgItem(w, kUninstallButton);
    EXPECT_EQ(TextOf(button), L"完成");
    EXPECT_TRUE(IsWindowEnabled(button));
    EXPECT_FALSE(yy::testkit::SaveScreenshot(w, L"uninstall_window_failures").empty());
    PostMessageW(w, WM_COMMAND, MAKEWPARAM(kUninstallButton, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    code = worker.Loop();
  }
  CloseHandle(h);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(Tree(kPath), (std::set<std::wstring>{L"\\bin", L"\\bin\\2.wav", L"\\pis", L"\\pis\\聊天图片.jpg"}));
  EXPECT_FALSE(FileExists(DesktopLink()));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  CleanUp();
}

// The work folder (temporary folder + product name) holds the four parts of the uninst_dat
// block, the settings with the variables substituted, and goes when the worker closes; the
// visibility file x_show overrides the mode once and is deleted.
TEST_F(UninstallE2E, WorkFolderAndVisibilityFile) {
  Install();
  // Settings naming variables, for a library of the installer phase (not called here).
  const std::string settings = "DLLmd0DLLmd_endDLLname%ProductName%DLLname_endDLLparam%HelpSite%|%InstallPath%DLLparam_end";
  const std::string separator = G("#！★！#");
  const std::string data = EditedBlock(Marker::kUninstDatStart, Marker::kUninstDatEnd, [&](std::string& block) {
    block = settings + block.substr(block.find(separator));
  });
  ASSERT_FALSE(data.empty());
  const std::wstring dataFile = TempFolder() + L"yy-uninst-edited.dat";
  ASSERT_TRUE(WriteFileReplacing(dataFile, data));
  const std::wstring work = TempFolder() + L"鹬鹬-商家版\\", visibility = TempFolder() + L"x_show";
  RemoveTree(work.substr(0, work.size() - 1));
  const std::string variables = ReadWholeFile(W(INSTALLER_E2E_DATA "/testmode/variable.ini")).value_or("?");
  const struct {
    const char* name;
    const char* file;  // null: no x_show
    std::vector<std::string> switches;
    bool shown;
  } cases[] = {
      {"no file, normal mode", nullptr, {}, true},
      {"真 in background mode", "真", {"-hp"}, true},
      {"other text in normal mode", "假", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.file) ASSERT_TRUE(WriteFileReplacing(visibility, G(c.file)));
    WorkerArguments args;
    args.installFolder = U(kPath);
    args.switches = c.switches;
    {
      UninstallWorker worker(GetModuleHandleW(nullptr), dataFile, args);
      ASSERT_TRUE(worker.Start());  // no message pumped: the background timer never fires
      EXPECT_EQ(IsWindowVisible(worker.window()) != FALSE, c.shown);
      EXPECT_FALSE(FileExists(visibility));
      ASSERT_EQ(worker.workFolder(), work);
      EXPECT_EQ(ReadWholeFile(work + L"SHADLL_s.ini"),
                G("DLLmd0DLLmd_endDLLname鹬鹬-商家版DLLname_endDLLparamhttp://www.yuyu.example/help|%InstallPath%DLLparam_end"));
      EXPECT_TRUE(ReadWholeFile(work + L"SHADLL.db"));
      EXPECT_TRUE(ReadWholeFile(work + L"var_data.ini"));
      EXPECT_EQ(ReadWholeFile(work + L"variable.ini"), variables);
    }
    EXPECT_FALSE(FolderExists(work.substr(0, work.size() - 1)));
  }
  // Something else in the folder keeps it: only the worker's own files go.
  CreateDirectoryW(work.c_str(), nullptr);
  ASSERT_TRUE(WriteFileReplacing(work + L"other.txt", "not the worker's"));
  {
    WorkerArguments args;
    args.installFolder = U(kPath);
    UninstallWorker worker(GetModuleHandleW(nullptr), dataFile, args);
    ASSERT_TRUE(worker.Start());
  }
  EXPECT_TRUE(FileExists(work + L"other.txt"));
  EXPECT_FALSE(FileExists(work + L"SHADLL_s.ini"));
  RemoveTree(work.substr(0, work.size() - 1));
  DeleteFileW(dataFile.c_str());
  CleanUp();
}

// The launcher started again while its worker still shows the uninstall window: it says so and
// leaves the running worker's folder alone; the first uninstall then goes on as usual.
TEST_F(UninstallE2E, LauncherStartedAgainWhileItsWorkerRuns) {
  Install();
  const std::wstring launcher = kPath + L"\\uninst.exe", folder = TempFolder() + L"Uninstall";
  ASSERT_TRUE(RunProcess(launcher, L"\"" + launcher + L"\"", false, true, 60000, nullptr));
  const auto waitFor = [](const wchar_t* cls, const wchar_t* title) {
    for (int i = 0; i < 200; ++i) {
      if (HWND w = FindWindowW(cls, title); w && IsWindowVisible(w)) return w;
      Sleep(50);
    }
    return HWND{};
  };
  HWND window = waitFor(L"YYUninstallWindow", nullptr);
  ASSERT_TRUE(window);
  const std::set<std::wstring> first = Tree(folder);
  wchar_t text[256] = {};
  std::thread answer([&] {
    if (HWND box = waitFor(L"#32770", L"")) {
      GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 256);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  });
  const auto second = RunProcess(launcher, L"\"" + launcher + L"\"", false, true, 60000, nullptr);
  answer.join();
  EXPECT_EQ(std::wstring(text), L"卸载程序已经在运行，请先完成或关闭它。");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, 1u);
  EXPECT_EQ(Tree(folder), first);  // the running worker's files stay
  SendMessageTimeoutW(window, WM_COMMAND, MAKEWPARAM(kUninstallButton, BN_CLICKED), 0, SMTO_NORMAL, 60000, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  WaitForWorkers();
  EXPECT_FALSE(FileExists(DesktopLink()));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  CleanUp();
}

}  // namespace
}  // namespace installer
