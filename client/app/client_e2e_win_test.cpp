// End to end: the real 鹬鹬-商家版.exe against the native simulator on 127.0.0.1 (started by
// ctest as a fixture). The test drives the client from outside as a user would: typing into the
// login window's edits, pressing Enter, answering message boxes, and starting it a second time.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/net/sim_fixture_win_test_util.h"
#include "testkit/screenshot_win.h"

namespace {

using yy::client::testing::FixturePorts;
using yy::client::testing::PumpUntil;
using yy::client::testing::SimControl;
using yy::client::testing::TestProgramFolder;

const wchar_t kLoginTitle[] = L"商家-登陆";
const wchar_t kMainTitle[] = L"商家-鹬鹬平台";

HWND FindTop(const wchar_t* cls, const wchar_t* title) { return FindWindowW(cls, title); }

// The frames the simulator recorded, as the class names in order.
std::vector<std::string> RecordedClasses() {
  std::vector<std::string> names;
  for (const std::string& frame : yy::client::testing::SimFrames(SimControl("dump"))) {
    names.push_back(yy::client::testing::FrameClass(frame));
  }
  return names;
}

int Count(const std::vector<std::string>& names, const std::string& name) {
  int n = 0;
  for (const auto& s : names) n += s == name ? 1 : 0;
  return n;
}

struct Box {
  HWND hwnd = nullptr;
  std::wstring text;
};

BOOL CALLBACK CollectStatic(HWND child, LPARAM param) {
  wchar_t cls[32], text[512];
  GetClassNameW(child, cls, 32);
  if (lstrcmpiW(cls, L"Static") == 0 && GetWindowTextW(child, text, 512) > 0) {
    *reinterpret_cast<std::wstring*>(param) = text;
  }
  return TRUE;
}

// A message box (dialog class) with `caption`; its text. The dialog exists before its text
// does: a loaded machine can show it in between.
Box WaitBox(const wchar_t* caption, DWORD ms = 15000) {
  Box box;
  PumpUntil([&] {
    box.hwnd = FindTop(L"#32770", caption);
    if (box.hwnd) EnumChildWindows(box.hwnd, CollectStatic, reinterpret_cast<LPARAM>(&box.text));
    return box.hwnd && !box.text.empty();
  }, ms);
  return box;
}

void Answer(const Box& box, int button = IDOK) { PostMessageW(box.hwnd, WM_COMMAND, button, 0); }

BOOL CALLBACK CollectEdits(HWND child, LPARAM param) {
  wchar_t cls[32];
  GetClassNameW(child, cls, 32);
  if (std::wstring(cls).find(L"Edit") != std::wstring::npos) reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
  return TRUE;
}

// Types the credentials into the login window and presses Enter in the password box.
bool TypeLogin(HWND login, const wchar_t* user, const wchar_t* password) {
  std::vector<HWND> edits;
  EnumChildWindows(login, CollectEdits, reinterpret_cast<LPARAM>(&edits));
  HWND userEdit = nullptr, passwordEdit = nullptr;
  for (HWND e : edits) {
    if (GetWindowLongW(e, GWL_STYLE) & ES_PASSWORD) passwordEdit = e;
    else userEdit = e;
  }
  if (!userEdit || !passwordEdit) return false;
  SendMessageW(userEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(user));
  SendMessageW(passwordEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password));
  PostMessageW(passwordEdit, WM_KEYDOWN, VK_RETURN, 0);
  return true;
}

class Client {
 public:
  explicit Client(const std::wstring& arguments = L"") {
    const std::wstring exe = TestProgramFolder() + L"鹬鹬-商家版.exe";
    std::wstring line = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) {
      CloseHandle(pi_.hThread);
    }
  }
  ~Client() {
    if (pi_.hProcess) {
      if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 9);
      CloseHandle(pi_.hProcess);
    }
  }
  bool started() const { return pi_.hProcess != nullptr; }
  // The exit code, or -1 while it still runs after `ms`.
  int WaitExit(DWORD ms) {
    if (WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return static_cast<int>(code);
  }

 private:
  PROCESS_INFORMATION pi_ = {};
};

// Ends whatever instance owns `hwnd` (a client restarted by another), waiting for it.
void EndOwner(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  if (process) {
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 9);
    CloseHandle(process);
  }
}

std::string HexOfFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes.str()) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class ClientE2E : public ::testing::Test {
 protected:
  // The configuration written for the simulator's port must not outlive the tests: the program
  // folder is the build's, and a later run by hand would talk to a port nobody listens on.
  static void TearDownTestSuite() { DeleteFileW((TestProgramFolder() + L"init.ini").c_str()); }
  void SetUp() override {
    std::ofstream ini(std::filesystem::path(TestProgramFolder() + L"init.ini"), std::ios::binary);
    ASSERT_NE(FixturePorts().main, 0) << "YY_SIM_PORTS";
    ini << "[MAIN]\r\nPORT=" << FixturePorts().main << "\r\n";
    ASSERT_EQ(SimControl("ping"), "ok\n");
    SimControl("login ok");
    SimControl("ack normal");
    SimControl("clear");
  }
  // Logs in with the demo account; the main window once shown.
  HWND LogIn(Client& client, const wchar_t* password = L"123456") {
    // The window exists before its edits do: type once they are there.
    if (!PumpUntil([&] {
          HWND login = FindTop(L"UILogin", kLoginTitle);
          return login && TypeLogin(login, L"13800138000", password);
        }))
      return nullptr;
    HWND main = nullptr;
    PumpUntil([&] { return (main = FindTop(L"UIMainFrame", kMainTitle)) && IsWindowVisible(main); }, 10000);
    return main;
  }
};

TEST_F(ClientE2E, SessionLivesSurvivesADropAndEndsByForcedLogout) {
  Client client;
  ASSERT_TRUE(client.started());
  HWND main = LogIn(client);
  ASSERT_NE(main, nullptr);
  const bool addressesAsked = PumpUntil([] { return Count(RecordedClasses(), "SetAddrSnd") == 1; });
  std::vector<std::string> frames = RecordedClasses();
  if (!addressesAsked) {
    yy::testkit::SaveScreenshot(nullptr, L"e2e-failure");
    for (const auto& f : frames) ADD_FAILURE() << "recorded " << f;
  }
  ASSERT_TRUE(addressesAsked);
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0], "LoginSnd");
  EXPECT_EQ(frames[1], "InitSnd");
  // The demo data knows one adapter address; another one (or none at all) decides this. The
  // saved addresses are asked for last; only their answer's express-company query may follow.
  const auto addresses = std::find(frames.begin(), frames.end(), "SetAddrSnd");
  ASSERT_NE(addresses, frames.end());
  for (auto it = addresses + 1; it != frames.end(); ++it) EXPECT_EQ(*it, "QueryExpressInfoSnd");
  yy::testkit::PumpMessages(600);
  yy::testkit::SaveScreenshot(main, L"e2e-main");

  // A second start brings the first window back and ends.
  ShowWindow(main, SW_MINIMIZE);
  Client second;
  EXPECT_EQ(second.WaitExit(15000), 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(main) && IsWindowVisible(main); }, 5000));

  // A dropped connection: reconnect and log in again.
  SimControl("clear");
  SimControl("drop");
  yy::testkit::PumpMessages(800);  // the reconnect waits 3 s before its first attempt
  yy::testkit::SaveScreenshot(main, L"e2e-reconnecting");
  ASSERT_TRUE(PumpUntil([] { return Count(RecordedClasses(), "InitSnd") == 1; }, 20000));
  frames = RecordedClasses();
  EXPECT_EQ(Count(frames, "LoginSnd"), 1);
  yy::testkit::PumpMessages(600);
  yy::testkit::SaveScreenshot(main, L"e2e-reconnected");

  // Forced logout: the box (empty caption), then the program ends with 0.
  SimControl("push LogoutByOther");
  Box box = WaitBox(L"");
  ASSERT_NE(box.hwnd, nullptr);
  EXPECT_EQ(box.text, L"该账号在其他地方登陆，被迫下线，如有疑问请联系客服！");
  Answer(box);
  EXPECT_EQ(client.WaitExit(15000), 0);
}

TEST_F(ClientE2E, WrongPasswordTellsTheUserAndRestartsInUpdateMode) {
  Client client;
  ASSERT_TRUE(client.started());
  ASSERT_TRUE(PumpUntil([&] {
    HWND login = FindTop(L"UILogin", kLoginTitle);
    return login && TypeLogin(login, L"13800138000", L"wrong-password");
  }));
  Box box = WaitBox(L"登陆失败");
  ASSERT_NE(box.hwnd, nullptr);
  EXPECT_EQ(box.text, L"账号或者密码错误！");
  Answer(box);
  EXPECT_EQ(client.WaitExit(15000), 0);
  // The restarted instance (update mode) opens a fresh login window.
  HWND again = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (again = FindTop(L"UILogin", kLoginTitle)) != nullptr; }));
  EndOwner(again);
}

TEST_F(ClientE2E, UpdateFilesAreInstalledOnlyWhenTheSignedManifestVouchesForThem) {
  const std::wstring keyDir = L"Z:" YY_E2E_KEY_DIR L"\\";
  const std::string good = HexOfFile(keyDir + L"fixture.txt");
  const std::string manifest = HexOfFile(keyDir + L"update.manifest");
  const std::string signature = HexOfFile(keyDir + L"update.manifest.sig");
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(manifest.empty());
  ASSERT_FALSE(signature.empty());
  const std::wstring target = L"c:\\yye2e\\fixture.txt";
  DeleteFileW(target.c_str());
  DeleteFileW(L"c:\\yye2e\\fixture.del");

  for (bool tampered : {true, false}) {
    SCOPED_TRACE(tampered ? "tampered" : "good");
    SimControl("login 2");
    Client client;
    // The login window of this client, with its edits (the one the previous test restarted may
    // still be closing).
    ASSERT_TRUE(PumpUntil([&] {
      HWND login = FindTop(L"UILogin", kLoginTitle);
      return login && TypeLogin(login, L"13800138000", L"123456");
    }));
    HWND update = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (update = FindTop(L"UIupdate", nullptr)) != nullptr; }));
    if (!tampered) yy::testkit::SaveScreenshot(update, L"e2e-update");
    const std::string bytes = tampered ? "58" + good.substr(2) : good;
    const std::string push =
        "push FileListRcv {\"fileCount\":3,\"files\":[{\"name\":\"yye2e\\\\fixture.txt\",\"bytes\":\"" + bytes +
        "\"},{\"name\":\"update.manifest\",\"bytes\":\"" + manifest +
        "\"},{\"name\":\"update.manifest.sig\",\"bytes\":\"" + signature + "\"}]}";
    EXPECT_EQ(SimControl(push).rfind("ok", 0), 0u);
    // The same list again while the first one's box is open: one update at a time, and the
    // process ends cleanly after the box.
    EXPECT_EQ(SimControl(push).rfind("ok", 0), 0u);
    Box box = WaitBox(L"提示");
    ASSERT_NE(box.hwnd, nullptr);
    if (tampered) {
      EXPECT_NE(box.text.find(L"未启动任何程序"), std::wstring::npos) << box.text.size();
    } else {
      EXPECT_NE(box.text.find(L"升级文件已安装"), std::wstring::npos);
    }
    yy::testkit::PumpMessages(500);  // time for the second list to arrive
    Answer(box);
    EXPECT_EQ(client.WaitExit(15000), 0);
    EXPECT_EQ(FileExists(target), !tampered);
    EXPECT_FALSE(FileExists(L"c:\\yye2e\\fixture.del")) << "one install: nothing backed up";
  }
  SimControl("login ok");
}

// A process killed while it wrote an update's files left a journal: the next start settles it
// before the login window shows (here: nothing moved yet, so the temporary file goes).
TEST_F(ClientE2E, AStartSettlesTheJournalOfAnInterruptedUpdate) {
  CreateDirectoryW(L"c:\\yye2e", nullptr);
  const std::wstring temporary = L"c:\\yye2e\\~yyupd0badf00d.tmp";
  const std::wstring journal = TestProgramFolder() + L"update.journal";
  std::ofstream(std::filesystem::path(temporary), std::ios::binary) << "half a file";
  std::ofstream(std::filesystem::path(journal), std::ios::binary)
      << "yy-update-journal 1\nprepared\n"
         "c:\\yye2e\\tool.exe\tc:\\yye2e\\~yyupd0badf00d.tmp\tc:\\yye2e\\tool.del\tc:\\yye2e\\~yyupd0badf00e.tmp\t0\t0\n";
  ASSERT_TRUE(FileExists(temporary));
  Client client;
  HWND login = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (login = FindTop(L"UILogin", kLoginTitle)) != nullptr; }));
  EXPECT_FALSE(FileExists(temporary));
  EXPECT_FALSE(FileExists(journal));
  EndOwner(login);
  DeleteFileW(temporary.c_str());
  DeleteFileW(journal.c_str());
}

// Figures, not a pass/fail test (run with --gtest_also_run_disabled_tests): start to a shown
// window for the client and a bare Win32 program, alternating, and the CPU time of an idle
// logged-in client over 60 seconds.
TEST_F(ClientE2E, DISABLED_Measure) {
  auto startToWindow = [](const std::wstring& exe, const wchar_t* cls, const wchar_t* title) {
    const std::wstring line = L"\"" + TestProgramFolder() + exe + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    std::wstring mutableLine = line;
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1.0;
    HWND hwnd = nullptr;
    while (!(hwnd = FindWindowW(cls, title)) || !IsWindowVisible(hwnd)) Sleep(2);
    QueryPerformanceCounter(&t1);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 9);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(f.QuadPart);
  };
  double client = 0, bare = 0;
  const int runs = 5;
  for (int i = 0; i < runs; ++i) {
    bare += startToWindow(L"client_bare_window.exe", L"YYBareWindow", L"yy-bare");
    client += startToWindow(L"鹬鹬-商家版.exe", L"UILogin", kLoginTitle);
    Sleep(300);
  }
  printf("start to window: client %.0f ms, bare Win32 %.0f ms (mean of %d), ratio %.2f\n", client / runs, bare / runs,
         runs, client / bare);

  // Wine reports no CPU times for other processes: the idle figure is read from the Linux side
  // (/proc/<pid>/stat of the client process) while the logged-in client idles here for 60 s.
  Client idle;
  ASSERT_NE(LogIn(idle), nullptr);
  printf("idle logged-in client running for 60 s\n");
  fflush(stdout);
  Sleep(60000);
}

}  // namespace
