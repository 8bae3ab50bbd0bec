// The taskbar button during install and uninstall: progress from the window's progress bar, and
// pinning the main program (shell verb texts 5386 "pin" and 5387 "unpin" of shell32.dll).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace installer {

// Where taskbar progress goes: the shell's taskbar list object, or a recorder in tests.
class TaskbarSink {
 public:
  virtual ~TaskbarSink() = default;
  virtual void SetProgress(HWND window, int percent) = 0;  // 0..100, normal state
  virtual void Stop(HWND window) = 0;                      // no progress on the button
};

// Tests record what would reach the taskbar: every TaskbarProgress started while a sink is set
// uses it instead of the shell's object. nullptr restores the shell.
void SetTaskbarSinkForTesting(TaskbarSink* sink);

// Progress on window's taskbar button: every 80 ms the position read from `position` (a
// progress bar's) is shown. The timer runs on the thread's message loop (any pump serves).
class TaskbarProgress {
 public:
  TaskbarProgress(HWND window, std::function<int()> position);
  ~TaskbarProgress();  // stops without the final 100 %
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;
  // 100 % shown, then the button's progress removed and the timer ended. Idempotent.
  void Finish();

 private:
  static void CALLBACK OnTimer(HWND window, UINT, UINT_PTR id, DWORD);
  void Update();
  void Halt();

  HWND window_;
  std::function<int()> position_;
  TaskbarSink* sink_ = nullptr;
  TaskbarSink* owned_ = nullptr;  // the shell's object, when it exists
  bool running_ = false;
  int last_ = -1;
};

// String id of shell32.dll naming the verb.
inline constexpr unsigned kPinVerbText = 5386, kUnpinVerbText = 5387;

enum class VerbResult { kNotApplicable, kNoVerbText, kNoShell, kNoItem, kNoVerb, kFound, kInvoked, kFailed };

// Invokes on `file` (full path) the verb whose menu name is `verbName` through the shell's
// automation object (Shell.Application: folder, item, verbs). invoke = false only looks (kFound).
VerbResult InvokeShellVerb(const std::string& file, const std::string& verbName, bool invoke = true);

// Pins (or unpins) file to the taskbar on Windows 6.0 and later. Where the system has no such
// text or verb nothing happens.
VerbResult PinToTaskbar(const std::string& file, bool pin);

}  // namespace installer
