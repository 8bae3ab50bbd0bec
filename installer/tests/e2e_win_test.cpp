// The installer under Wine, from packages the package builder made for this test run
// (fixture installer_e2e_packages): silent installs as separate processes, and the engine
// driven in-process with a recording UI for the password box, test mode, refused paths and
// plug-ins.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <utility>

#include "base/text.h"
#include "installer/package_format.h"
#include "installer/plugins_win.h"
#include "installer/setup_engine_win.h"
#include "installer/tests/e2e_util_win.h"
#include "installer/win_util_win.h"
#include "installer/wizard_pages.h"

namespace installer {
namespace {

using e2e::CleanUp;
using e2e::DataDir;
using e2e::kUninstallKey;
using e2e::RegString;
using e2e::RunSetup;

std::wstring Folder(int csidl) { return e2e::ShellFolderPath(csidl); }

// Relative path -> "D" for a folder, "F" + bytes for a file.
void Walk(const std::wstring& root, const std::wstring& rel, std::map<std::wstring, std::string>* out) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((root + rel + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring child = rel + L"\\" + name;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      (*out)[child] = "D";
      Walk(root, child, out);
    } else {
      (*out)[child] = "F" + ReadWholeFile(root + child).value_or("<unreadable>");
    }
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

std::wstring LinkTarget(const std::wstring& link) {
  IShellLinkW* sl = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(&sl))))
    return L"<no shell link>";
  IPersistFile* pf = nullptr;
  std::wstring target = L"<unreadable>";
  if (SUCCEEDED(sl->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf)))) {
    if (SUCCEEDED(pf->Load(link.c_str(), STGM_READ))) {
      wchar_t buf[MAX_PATH] = {};
      if (SUCCEEDED(sl->GetPath(buf, MAX_PATH, nullptr, SLGP_RAWPATH))) target = buf;
    }
    pf->Release();
  }
  sl->Release();
  return target;
}

class RecordingUi : public EngineUi {
 public:
  std::optional<std::string> password;
  int passwordAsked = 0, finishShown = 0;
  std::vector<std::string> messages, log;
  std::optional<std::string> AskPassword(const std::string&) override {
    ++passwordAsked;
    return password;
  }
  void ShowMessage(const std::string& text, const std::string&, const std::string&) override { messages.push_back(text); }
  void ShowFinishPage() override { ++finishShown; }
  void Log(const std::string& line) override { log.push_back(line); }
};

class InstallerE2E : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  EngineResources resources{GetModuleHandleW(nullptr)};
};

// Whether this process has a top-level window whose title begins with prefix.
BOOL CALLBACK FindTitlePrefix(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<std::wstring, bool>*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  if (process == GetCurrentProcessId() && std::wstring(title).rfind(search->first, 0) == 0) search->second = true;
  return TRUE;
}
bool HasWindowTitled(const std::wstring& prefix) {
  std::pair<std::wstring, bool> search{prefix, false};
  EnumWindows(&FindTitlePrefix, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

TEST(WizardRequestWindow, MadeWhenTheWizardIsSetUpNotBefore) {
  // The engine makes the wizard object before it knows whether it installs or uninstalls: an
  // uninstall worker must not carry the installer's request window.
  auto pages = CreateWizardPages();
  EXPECT_FALSE(HasWindowTitled(L"备用的传递消息I_"));
}

TEST_F(InstallerE2E, SilentInstallPutsEverythingInPlace) {
  const std::wstring path = L"C:\\安装 测试";
  CleanUp(path);
  const auto rc = RunSetup(DataDir() + L"\\pkg-plain.exe", L"-hp -hideend -path=\"C:\\安装 测试\"");
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0u);

  // Every payload item, byte-identical (Chinese names, nested and empty folders, empty files).
  std::map<std::wstring, std::string> payload, installed;
  Walk(DataDir() + L"\\payload", L"", &payload);
  Walk(path, L"", &installed);
  ASSERT_GE(payload.size(), 40u);
  for (const auto& [rel, content] : payload) {
    ASSERT_TRUE(installed.count(rel)) << U(rel);
    EXPECT_TRUE(installed[rel] == content) << U(rel);
  }
  // Shortcuts: desktop and start menu (checked by default), not quick launch (unchecked).
  const std::wstring mainExe = path + L"\\bin\\鹬鹬-商家版.exe";
  EXPECT_EQ(U(LinkTarget(Folder(CSIDL_DESKTOPDIRECTORY) + L"\\鹬鹬-商家版.lnk")), U(mainExe));
  EXPECT_EQ(U(LinkTarget(Folder(CSIDL_PROGRAMS) + L"\\鹬鹬-商家版\\鹬鹬-商家版.lnk")), U(mainExe));
  EXPECT_EQ(U(LinkTarget(Folder(CSIDL_PROGRAMS) + L"\\鹬鹬-商家版\\卸载鹬鹬-商家版.lnk")), U(path + L"\\uninst.exe"));
  wchar_t profile[MAX_PATH] = {};
  GetEnvironmentVariableW(L"userprofile", profile, MAX_PATH);
  EXPECT_FALSE(FileExists(std::wstring(profile) +
                          L"\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\鹬鹬-商家版.lnk"));
  // The Uninstall key with its six values.
  EXPECT_EQ(U(RegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayIcon")), U(mainExe));
  EXPECT_EQ(U(RegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName")), "鹬鹬-商家版 1.0.0");
  EXPECT_EQ(U(RegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion")), "1.0.0");
  EXPECT_EQ(U(RegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString")), U(path + L"\\uninst.exe"));
  EXPECT_EQ(U(RegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation")), U(path));
  EXPECT_EQ(U(RegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"Publisher")), "鹬鹬网络科技");
  // The product's own registry entries, with the install path substituted.
  EXPECT_EQ(U(RegString(HKEY_CURRENT_USER, L"Software\\鹬鹬\\商家版", L"InstallDir")), U(path));
  // uninst.exe is the launcher; uninst.dat the bare engine with its blocks, ending in "sha-2".
  EXPECT_EQ(ReadWholeFile(path + L"\\uninst.exe"), ResourceBytes(GetModuleHandleW(nullptr), L"UNINST_DAT", MAKEINTRESOURCEW(100)));
  const auto dat = ReadWholeFile(path + L"\\uninst.dat");
  const auto engine = ReadWholeFile(L"setup-engine.exe");
  ASSERT_TRUE(dat && engine);
  EXPECT_EQ(dat->substr(0, engine->size()), *engine);
  MemorySource src(*dat);
  const auto first = FindBlockForward(src, Marker::kUninstDatStart, Marker::kUninstDatEnd);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gap, engine->size());
  const auto mode = FindBlockForward(src, Marker::kModeStart, Marker::kModeEnd);
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->content + mode->contentSize + MarkerText(Marker::kModeEnd).size() + 1, dat->size());
  EXPECT_EQ(ReadSpan(src, mode->content, mode->contentSize), "sha-2");
  const auto ini = FindBlockForward(src, Marker::kUninstIniStart, Marker::kUninstIniEnd);
  ASSERT_TRUE(ini);
  const std::string iniText = yy::GbkToUtf8Lossy(*ReadSpan(src, ini->content, ini->contentSize));
  const std::string files = FindRecord(iniText, "卸载路径").value_or("");
  EXPECT_NE(files.find(U(mainExe) + "\r\n"), std::string::npos);
  EXPECT_NE(files.find(U(path) + "\\uninst.dat\r\n"), std::string::npos);
  EXPECT_NE(FindRecord(iniText, "卸载注册表").value_or("").find("HKEY_CURRENT_USER\\Software\\鹬鹬\\商家版\\InstallDir"),
            std::string::npos);
  EXPECT_NE(iniText.find("卸载路径=" + U(path)), std::string::npos);
  CleanUp(path);
}

TEST_F(InstallerE2E, UnsafeInstallPathsAreRefused) {
  // From the command line (a separate process, background mode: a failure exit code) ...
  for (const std::wstring arg : {L"-path=C:\\a&b", L"-path=C:\\百分%号", L"-path=C:\\"}) {
    const auto rc = RunSetup(DataDir() + L"\\pkg-plain.exe", L"-hp -hideend \"" + arg + L"\"", 30000);
    ASSERT_TRUE(rc);
    EXPECT_NE(*rc, 0u) << U(arg);
  }
  EXPECT_FALSE(FolderExists(L"C:\\a&b"));
  // ... and from the wizard's path box.
  for (const char* bad : {"C:\\引号\"目录", "C:\\和&目录", "C:\\a|b", "C:\\x\\..\\y"}) {
    RecordingUi ui;
    SetupEngine engine(ui, resources);
    ASSERT_EQ(engine.StartUp(DataDir() + L"\\pkg-plain.exe", L""), SetupEngine::StartResult::kInstaller);
    PageChoices choices;
    choices.installPath = bad;
    EXPECT_EQ(engine.Install(choices), InstallOutcome::kStayOnPage) << bad;
    EXPECT_EQ(ui.messages.size(), 1u) << bad;
    EXPECT_FALSE(FolderExists(W(bad))) << bad;
  }
}

TEST(PackageFile, SizeZeroIsRetriedBoundedAndOpenedSharedOnceWritten) {
  const std::wstring file = TempFolder() + L"yy-size-zero-test.bin";
  DeleteFileW(file.c_str());
  ASSERT_TRUE(WriteNewFile(file, ""));
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(FileSource::Open(file, 3), nullptr);  // still empty after three looks: gives up
  // Two pauses between three looks, none after the last.
  EXPECT_GE(GetTickCount64() - start, 150u);
  // A writer that still holds the file open and fills it while we wait.
  HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::thread thread([writer] {
    Sleep(150);
    DWORD n = 0;
    WriteFile(writer, "data", 4, &n, nullptr);
  });
  auto src = FileSource::Open(file, 50);
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->Size(), 4u);
  thread.join();
  CloseHandle(writer);
  src.reset();
  DeleteFileW(file.c_str());
}

// A file without blocks fails before the configuration names its switch texts: a start with the
// default background switch reports it by its exit code, never by a box nobody would answer.
TEST_F(InstallerE2E, EarlyStartFailuresShowNoBoxInBackground) {
  const std::wstring file = TempFolder() + L"yy-no-blocks-test.exe";
  DeleteFileW(file.c_str());
  ASSERT_TRUE(WriteNewFile(file, std::string("MZ") + std::string(4096, '\x90')));
  for (const bool background : {true, false}) {
    RecordingUi ui;
    SetupEngine engine(ui, resources);
    EXPECT_EQ(engine.StartUp(file, background ? L"-hp -hideend" : L""), SetupEngine::StartResult::kFailed);
    EXPECT_EQ(ui.messages.size(), background ? 0u : 1u) << background;
  }
  DeleteFileW(file.c_str());
}

TEST_F(InstallerE2E, FailedExtractionIsReportedNotClaimedAsSuccess) {
  const std::wstring path = L"C:\\损坏 测试";
  CleanUp(path);
  const auto rc = RunSetup(DataDir() + L"\\pkg-damaged.exe", L"-hp -hideend -path=\"" + path + L"\"", 120000);
  ASSERT_TRUE(rc);
  EXPECT_NE(*rc, 0u);
  EXPECT_FALSE(FileExists(Folder(CSIDL_DESKTOPDIRECTORY) + L"\\鹬鹬-商家版.lnk"));
  EXPECT_EQ(U(RegString(HKEY_CURRENT_USER, L"Software\\鹬鹬\\商家版", L"InstallDir")), "<missing>");
  // What was written can still be removed: the uninstaller is there.
  EXPECT_TRUE(FileExists(path + L"\\uninst.dat"));
  CleanUp(path);
}

TEST_F(InstallerE2E, UninstallerThatCannotBeWrittenFailsTheInstall) {
  // A folder where uninst.dat belongs: the product could never be removed, so the install must
  // not end as a success.
  const std::wstring path = L"C:\\卸载程序 失败";
  CleanUp(path);
  ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((path + L"\\uninst.dat").c_str(), nullptr));
  RecordingUi ui;
  SetupEngine engine(ui, resources);
  ASSERT_EQ(engine.StartUp(DataDir() + L"\\pkg-plain.exe", L"-hideend -path=\"" + path + L"\""),
            SetupEngine::StartResult::kInstaller);
  EXPECT_EQ(engine.Install(PageChoices{}), InstallOutcome::kFailed);
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.finishShown, 0);
  RemoveDirectoryW((path + L"\\uninst.dat").c_str());
  CleanUp(path);
}

TEST_F(InstallerE2E, AFailedInstallLeavesNoUninstallKey) {
  // A file where a folder of the path belongs: neither the payload nor the uninstaller can be
  // written, and no Uninstall key may name an uninst.exe that is not there.
  const std::wstring blocker = L"C:\\yy-blocker";
  CleanUp(L"C:\\yy-blocker\\app");
  DeleteFileW(blocker.c_str());
  ASSERT_TRUE(WriteFileReplacing(blocker, "a file"));
  const auto rc = RunSetup(DataDir() + L"\\pkg-plain.exe", L"-hp -hideend -path=C:\\yy-blocker\\app", 120000);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 1u);
  EXPECT_EQ(U(RegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString")), "<missing>");
  DeleteFileW(blocker.c_str());
  CleanUp(L"C:\\yy-blocker\\app");
}

TEST_F(InstallerE2E, SystemFoldersAreRefusedAsTheUninstallerRefusesThem) {
  // The uninstaller would refuse to clear these: the product could never be removed again.
  std::wstring temp = TempFolder();
  temp.pop_back();
  for (const std::wstring& folder : {Folder(CSIDL_DESKTOPDIRECTORY), temp, Folder(CSIDL_PROFILE)}) {
    ASSERT_FALSE(folder.empty());
    RecordingUi ui;
    SetupEngine engine(ui, resources);
    ASSERT_EQ(engine.StartUp(DataDir() + L"\\pkg-plain.exe", L""), SetupEngine::StartResult::kInstaller);
    PageChoices choices;
    choices.installPath = U(folder);
    EXPECT_EQ(engine.Install(choices), InstallOutcome::kStayOnPage) << U(folder);
    ASSERT_EQ(ui.messages.size(), 1u) << U(folder);
    EXPECT_NE(ui.messages[0].find("系统文件夹"), std::string::npos) << ui.messages[0];
    EXPECT_FALSE(FileExists(folder + L"\\uninst.exe")) << U(folder);
  }
  // From the command line too: a failure exit code and nothing written.
  const auto rc = RunSetup(DataDir() + L"\\pkg-plain.exe", L"-hp -hideend \"-path=" + Folder(CSIDL_DESKTOPDIRECTORY) + L"\"", 30000);
  ASSERT_TRUE(rc);
  EXPECT_NE(*rc, 0u);
  EXPECT_FALSE(FileExists(Folder(CSIDL_DESKTOPDIRECTORY) + L"\\uninst.exe"));
}

TEST_F(InstallerE2E, AFailedInstallCanBeRetriedInAnotherFolder) {
  // The wizard goes back to the folder page after a failure: the next folder must still get the
  // payload (a locked uninstaller place fails the first try after extraction).
  const std::wstring first = L"C:\\第一次 失败", second = L"C:\\第二次 成功";
  CleanUp(first);
  CleanUp(second);
  ASSERT_TRUE(CreateDirectoryW(first.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((first + L"\\uninst.dat").c_str(), nullptr));
  RecordingUi ui;
  SetupEngine engine(ui, resources);
  ASSERT_EQ(engine.StartUp(DataDir() + L"\\pkg-plain.exe", L"-hideend"), SetupEngine::StartResult::kInstaller);
  PageChoices choices;
  choices.installPath = U(first);
  EXPECT_EQ(engine.Install(choices), InstallOutcome::kFailed);
  choices.installPath = U(second);
  EXPECT_EQ(engine.Install(choices), InstallOutcome::kInstalled);
  EXPECT_TRUE(FileExists(second + L"\\bin\\鹬鹬-商家版.exe"));
  EXPECT_TRUE(FileExists(second + L"\\uninst.dat"));
  RemoveDirectoryW((first + L"\\uninst.dat").c_str());
  CleanUp(first);
  CleanUp(second);
}

TEST_F(InstallerE2E, CommandLinePathWinsAndItsLevelsAreCreated) {
  // The path box says one folder, the command line another, three levels below the drive root
  // and none of them there yet: the command line's is created level by level and used.
  const std::wstring top = L"C:\\命令行 路径", path = top + L"\\第二层\\第三层", typed = L"C:\\向导 路径";
  CleanUp(top);
  CleanUp(typed);
  RecordingUi ui;
  SetupEngine engine(ui, resources);
  ASSERT_EQ(engine.StartUp(DataDir() + L"\\pkg-plain.exe", L"-hideend \"-path=" + path + L"\""),
            SetupEngine::StartResult::kInstaller);
  PageChoices choices;
  choices.installPath = U(typed);
  EXPECT_EQ(engine.Install(choices), InstallOutcome::kInstalled);
  EXPECT_TRUE(FileExists(path + L"\\bin\\鹬鹬-商家版.exe"));
  EXPECT_TRUE(FileExists(path + L"\\uninst.exe"));
  EXPECT_FALSE(FolderExists(typed));
  EXPECT_EQ(U(RegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation")), U(path));
  CleanUp(top);
}

TEST_F(InstallerE2E, InstallPasswordIsChecked) {
  const std::wstring path = L"C:\\密码 测试";
  CleanUp(path);
  {
    RecordingUi ui;
    ui.password = "错误密码";
    SetupEngine engine(ui, resources);
    ASSERT_EQ(engine.StartUp(DataDir() + L"\\pkg-password.exe", L"-path=\"" + path + L"\""),
              SetupEngine::StartResult::kInstaller);
    EXPECT_EQ(engine.Install(PageChoices{}), InstallOutcome::kStayOnPage);
    EXPECT_EQ(ui.passwordAsked, 1);
    EXPECT_FALSE(FolderExists(path));
  }
  {
    RecordingUi ui;
    ui.password = "正确密码";
    SetupEngine engine(ui, resources);
    ASSERT_EQ(engine.StartUp(DataDir() + L"\\pkg-password.exe", L"-hideend -path=\"" + path + L"\""),
              SetupEngine::StartResult::kInstaller);
    EXPECT_EQ(engine.Install(PageChoices{}), InstallOutcome::kInstalled);
    EXPECT_TRUE(FileExists(path + L"\\skinsaler\\图片\\随机 数据.bin"));
  }
  CleanUp(path);
}

TEST_F(InstallerE2E, TestModeShowsTheFinishPageAndInstallsNothing) {
  RecordingUi ui;
  SetupEngine engine(ui, resources);
  ASSERT_EQ(engine.StartUp(DataDir() + L"\\testmode\\setup.exe", L"test"), SetupEngine::StartResult::kInstaller);
  EXPECT_TRUE(engine.testMode());
  EXPECT_EQ(engine.config().Setting("傻子软件名称"), "鹬鹬-商家版");
  EXPECT_NE(engine.config().Licence().find("软件许可协议"), std::string::npos);
  EXPECT_EQ(engine.config().GuiText("窗口标题"), "鹬鹬-商家版 1.0.0 安装向导");  // deciphered, variables replaced
  PageChoices choices;
  choices.installPath = "C:\\测试模式";
  EXPECT_EQ(engine.Install(choices), InstallOutcome::kInstalled);
  EXPECT_EQ(ui.finishShown, 1);
  EXPECT_FALSE(FolderExists(L"C:\\测试模式"));
  EXPECT_TRUE(FileExists(DataDir() + L"\\testmode\\data.ini"));  // its own folder is never deleted
}

TEST_F(InstallerE2E, PathLikeProductNamesAreRefusedAtStart) {
  // The product name names the start menu folder, the Uninstall key and the uninstaller's icon
  // in the private folder: a name that is a path would reach outside them.
  const std::wstring source = DataDir() + L"\\testmode", copy = TempFolder() + L"yy-product-name-test";
  for (const char* name : {"..\\..\\..\\出去", "a/b", "", "鹬鹬:商家版"}) {
    RemoveTree(copy);
    ASSERT_TRUE(CreateDirectoryW(copy.c_str(), nullptr));
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((source + L"\\*").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        CopyFileW((source + L"\\" + fd.cFileName).c_str(), (copy + L"\\" + fd.cFileName).c_str(), FALSE);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::string data = yy::GbkToUtf8Lossy(ReadWholeFile(copy + L"\\data.ini").value_or(""));
    const size_t at = data.find("傻子软件名称=");
    ASSERT_NE(at, std::string::npos);
    data.replace(at, data.find('\r', at) - at, std::string("傻子软件名称=") + name);
    ASSERT_TRUE(WriteFileReplacing(copy + L"\\data.ini", yy::Utf8ToGbkLossy(data)));
    RecordingUi ui;
    SetupEngine engine(ui, resources);
    EXPECT_EQ(engine.StartUp(copy + L"\\setup.exe", L"test"), SetupEngine::StartResult::kFailed) << name;
    EXPECT_EQ(ui.messages.size(), 1u) << name;
  }
  RemoveTree(copy);
}

TEST_F(InstallerE2E, PluginGetsItsParametersAndNotificationsAndCanVeto) {
  const std::wstring log = L"C:\\yy-plugin-log.txt", path = L"C:\\插件 测试";
  DeleteFileW(log.c_str());
  CleanUp(path);
  {
    RecordingUi ui;
    SetupEngine engine(ui, resources);
    ASSERT_EQ(engine.StartUp(DataDir() + L"\\pkg-plugin.exe", L"-hp -path=\"" + path + L"\""),
              SetupEngine::StartResult::kInstaller);
    EXPECT_EQ(engine.plugins().loadedCount(), 0u);  // called at set-up (the wizard's, or the install's)
    engine.CallPlugins();
    engine.CallPlugins();  // once only
    EXPECT_EQ(engine.plugins().loadedCount(), 1u);
    EXPECT_TRUE(engine.plugins().Vetoes(kMsgNextOrBack, {2, 1}));
    EXPECT_TRUE(engine.plugins().Vetoes(kMsgCancelAsked, {1}));
    EXPECT_FALSE(engine.plugins().Vetoes(kMsgCancelAsked, {0}));
    EXPECT_FALSE(engine.plugins().Vetoes(kMsgPageChanged, {3}));
    EXPECT_EQ(engine.Install(PageChoices{}), InstallOutcome::kInstalled);
  }
  const std::string text = ReadWholeFile(log).value_or("");
  EXPECT_EQ(yy::GbkToUtf8Lossy(text),
            "entry 42 中文参数 鹬鹬-商家版 http://www.yuyu.example/help\nwizard none\nmsg 1002 2 1\nmsg 1003 1 0\nmsg 1003 0 0\nmsg 1001 3 0\nmsg 1005 0 0\n");
  DeleteFileW(log.c_str());
  CleanUp(path);
}

}  // namespace
}  // namespace installer
