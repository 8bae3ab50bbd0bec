// Taskbar progress and pinning under Wine: the progress values reach the taskbar object (a
// recording stand-in), and pinning where the system has no such verb does nothing, quickly.
#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/setup_engine_win.h"
#include "installer/taskbar_win.h"
#include "installer/uninstall_win.h"
#include "installer/tests/e2e_util_win.h"
#include "installer/win_util_win.h"

namespace installer {
namespace {

using e2e::CleanUp;
using e2e::DataDir;

// Recorder installed through SetTaskbarSinkForTesting; it keeps every call in order, using -1 for
// Stop, plus the last window used.
struct RecordingTaskbar : TaskbarSink {
  std::vector<int> values;  // -1: stopped
  HWND window = nullptr;
  void SetProgress(HWND w, int percent) override {
    window = w;
    values.push_back(percent);
  }
  void Stop(HWND w) override {
    window = w;
    values.push_back(-1);
  }
};

// A plain top-level window to own the progress; it is destroyed with the object.
class TestWindow {
 public:
  TestWindow() {
    hwnd_ = CreateWindowExW(0, L"STATIC", L"taskbar test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  ~TestWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// Dispatches messages until ms milliseconds have passed, so that timer messages for
// TaskbarProgress are delivered on this thread.
void Pump(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  }
}

class TaskbarTest : public ::testing::Test {
 protected:
  // The taskbar object is COM, so the test thread joins a single-threaded apartment once for the
  // suite.
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  // Each test starts with the recorder installed and ends with the real taskbar back in place.
  void SetUp() override { SetTaskbarSinkForTesting(&sink); }
  void TearDown() override { SetTaskbarSinkForTesting(nullptr); }
  RecordingTaskbar sink;
};

// The expected list holds 0, 37, then 140 clamped to 100, then the stop. The 60 set just before
// Finish is never recorded, the second Finish adds nothing, and the last pump adds no entries.
TEST_F(TaskbarTest, TimerFollowsThePositionThenFinishesAtOneHundred) {
  TestWindow window;
  int position = 0;
  {
    TaskbarProgress progress(window.hwnd(), [&] { return position; });
    Pump(200);
    position = 37;
    Pump(250);
    position = 140;  // clamped
    Pump(250);
    position = 60;
    progress.Finish();
    progress.Finish();  // once only
    Pump(200);          // the timer is gone
  }
  EXPECT_EQ(sink.window, window.hwnd());
  EXPECT_EQ(sink.values, (std::vector<int>{0, 37, 100, -1}));
}

// Leaving scope without Finish stops the progress without reporting 100. A null window sends
// nothing at all.
TEST_F(TaskbarTest, DestroyedWithoutFinishStopsWithoutOneHundred) {
  TestWindow window;
  {
    TaskbarProgress progress(window.hwnd(), [] { return 20; });
    Pump(120);
  }
  EXPECT_EQ(sink.values, (std::vector<int>{20, -1}));
  // No window (background installs): nothing at all.
  sink.values.clear();
  { TaskbarProgress none(nullptr, [] { return 50; }); }
  EXPECT_TRUE(sink.values.empty());
}

// With the recorder removed, the real taskbar object takes the calls; the test only requires that
// nothing fails or hangs.
TEST_F(TaskbarTest, TheRealTaskbarObjectTakesTheCallsWithoutHarm) {
  SetTaskbarSinkForTesting(nullptr);
  TestWindow window;
  ShowWindow(window.hwnd(), SW_SHOWNOACTIVATE);
  int position = 10;
  TaskbarProgress progress(window.hwnd(), [&] { return position; });
  Pump(100);
  position = 90;
  Pump(100);
  progress.Finish();
}

// Engine UI that records each progress bar percentage and hands its window to the engine for
// taskbar progress.
class PumpingUi : public EngineUi {
 public:
  explicit PumpingUi(HWND w) : window(w) {}
  HWND window;
  std::vector<int> barPositions;
  void SetProgress(int percent) override { barPositions.push_back(percent); }
  void PumpMessages() override { Pump(0); }
  void* TaskbarWindow() override { return window; }
};

// The plain package installed in-process with the quick launch option checked, so that the
// main program is pinned.
InstallOutcome InstallWithQuickLaunch(EngineUi& ui, const std::wstring& path) {
  // Starts the engine on the plain package with -hideend and the target path, and installs only
  // when start-up reports an installer.
  SetupEngine engine(ui, EngineResources{GetModuleHandleW(nullptr)});
  if (engine.StartUp(DataDir() + L"\\pkg-plain.exe", L"-hideend -path=\"" + path + L"\"") !=
      SetupEngine::StartResult::kInstaller)
    return InstallOutcome::kFailed;
  PageChoices choices;
  // Only the third component, the quick launch option, is checked, which leads to the main program
  // being pinned.
  choices.componentChecked = {false, false, true};
  return engine.Install(choices);
}

TEST_F(TaskbarTest, InstallShowsProgressOnTheTaskbarAndPinningAMissingVerbIsHarmless) {
  const std::wstring path = L"C:\\任务栏 测试";
  CleanUp(path);
  TestWindow window;
  PumpingUi ui(window.hwnd());
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(InstallWithQuickLaunch(ui, path), InstallOutcome::kInstalled);
  // A missing pin verb must not stall the install, so the whole run has to finish within 60
  // seconds.
  EXPECT_LT(GetTickCount64() - start, 60000u);
  ASSERT_GE(sink.values.size(), 2u);
  EXPECT_EQ(sink.window, window.hwnd());
  // The taskbar ends with 100 and then the stop, and none of the values before them ever goes
  // down.
  EXPECT_EQ(sink.values.back(), -1);
  EXPECT_EQ(sink.values[sink.values.size() - 2], 100);
  for (size_t i = 1; i + 1 < sink.values.size(); ++i) EXPECT_LE(sink.values[i - 1], sink.values[i]);
  // Each taskbar value must be the stop marker, a start value of 0, or a percentage the engine's
  // own bar showed.
  for (int v : sink.values) {
    bool seen = v == -1;
    for (int p : ui.barPositions) seen |= p == v;
    seen |= v == 0;  // the bar's start
    EXPECT_TRUE(seen) << v;
  }
  EXPECT_TRUE(FileExists(path + L"\\bin\\鹬鹬-商家版.exe"));
  CleanUp(path);
}

TEST_F(TaskbarTest, UninstallShowsRemovalProgressAndUnpinningAMissingVerbIsHarmless) {
  const std::wstring path = L"C:\\任务栏 卸载";
  CleanUp(path);
  {
    TestWindow window;
    PumpingUi ui(window.hwnd());
    ASSERT_EQ(InstallWithQuickLaunch(ui, path), InstallOutcome::kInstalled);
  }
  // The install's values are dropped, so only the uninstall's progress is checked, and that
  // progress must go to the worker's own window.
  sink.values.clear();
  WorkerArguments args;
  args.installFolder = U(path);
  // The worker reads the uninst.dat that the install just wrote.
  UninstallWorker worker(GetModuleHandleW(nullptr), path + L"\\uninst.dat", args);
  ASSERT_TRUE(worker.Start());
  const ULONGLONG start = GetTickCount64();
  worker.Uninstall();
  EXPECT_LT(GetTickCount64() - start, 60000u);
  EXPECT_EQ(worker.failures(), 0);
  EXPECT_FALSE(FileExists(path + L"\\bin\\鹬鹬-商家版.exe"));
  EXPECT_EQ(sink.window, worker.window());
  ASSERT_GE(sink.values.size(), 2u);
  EXPECT_EQ(sink.values.back(), -1);
  EXPECT_EQ(sink.values[sink.values.size() - 2], 100);
  for (size_t i = 1; i + 1 < sink.values.size(); ++i) EXPECT_LE(sink.values[i - 1], sink.values[i]);
  CleanUp(path);
}

// InvokeShellVerb matches a verb by its displayed menu name, with or without the accelerator
// suffix; false finds the verb without invoking it. Empty verb text, a missing file and an unknown
// verb each have their own result.
TEST_F(TaskbarTest, VerbsAreFoundByDisplayedNameAndAMissingOneIsNoError) {
  const std::wstring folder = TempFolder() + L"yy-verb-test";
  RemoveTree(folder);
  ASSERT_TRUE(CreateFolderLevels(folder));
  const std::wstring file = folder + L"\\说明.txt";
  ASSERT_TRUE(WriteNewFile(file, "text"));
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(InvokeShellVerb(U(file), "不存在的动词"), VerbResult::kNoVerb);
  // The shell's menu names carry accelerators ("复制(&C)"): found as displayed, not invoked here.
  EXPECT_EQ(InvokeShellVerb(U(file), "复制", false), VerbResult::kFound);
  EXPECT_EQ(InvokeShellVerb(U(file), "复制(&C)", false), VerbResult::kFound);
  EXPECT_EQ(InvokeShellVerb(U(file), ""), VerbResult::kNoVerbText);
  EXPECT_EQ(InvokeShellVerb(U(folder + L"\\缺少.txt"), "打开"), VerbResult::kNoItem);
  // Pin and unpin: on this system either invoked, or not there at all; never an error.
  for (bool pin : {true, false}) {
    const VerbResult r = PinToTaskbar(U(file), pin);
    EXPECT_NE(r, VerbResult::kFailed);
    EXPECT_NE(r, VerbResult::kNoShell);
  }
  EXPECT_LT(GetTickCount64() - start, 20000u);
  RemoveTree(folder);
}

}  // namespace
}  // namespace installer
