// Install -> uninstall round trips under Wine, from the packages of the installer_e2e_packages
// fixture: the launcher and the worker as real processes (background switches), the refusals
// (client running, broken uninstall data), and the uninstall window in-process for screenshots.
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <string>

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

// uninst.dat with its uninst.ini block changed by edit (GBK text).
std::string EditedUninstallData(const std::function<void(std::string&)>& edit) {
  const std::string dat = ReadWholeFile(kPath + L"\\uninst.dat").value_or("");
  MemorySource source(dat);
  const auto span = FindBlockForward(source, Marker::kUninstIniStart, Marker::kUninstIniEnd);
  if (!span) return {};
  std::string ini = dat.substr(span->content, span->contentSize);
  edit(ini);
  const size_t end = span->content + span->contentSize + MarkerText(Marker::kUninstIniEnd).size() + 1;
  return dat.substr(0, span->gap) + EncodeBlock(Marker::kUninstIniStart, Marker::kUninstIniEnd, ini) + dat.substr(end);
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
  }
  // Without the kept and foreign items the folder goes as well.
  Install();
  RemoveTree(kPath + L"\\pis");  // the user deleted the chat pictures himself
  ASSERT_TRUE(RunLauncher(L"-hp -hideend"));
  EXPECT_FALSE(FolderExists(kPath));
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

}  // namespace
}  // namespace installer
