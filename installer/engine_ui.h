// The seam between the install engine and whatever shows it: the setup wizard's pages, or
// nothing at all in background mode. The engine calls these on its (the UI) thread; each call
// must return promptly, and PumpMessages keeps windows alive during long steps.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace installer {

inline constexpr int kUnpackingJoined = -1;

// Texts are UTF-8.
class EngineUi {
 public:
  virtual ~EngineUi() = default;

  // One log line: the install page's status label and its detail list.
  virtual void Log(const std::string& line) {}
  // 0..100.
  virtual void SetProgress(int percent) {}
  // The install password box ("请输入安装程序的密码才可继续安装"); nullopt when cancelled.
  virtual std::optional<std::string> AskPassword(const std::string& prompt) { return std::nullopt; }
  // A message box. icon: "error", "info" or "warning".
  virtual void ShowMessage(const std::string& text, const std::string& caption, const std::string& icon) {}
  // Processes pending window messages (called while waiting for programs and the extractor).
  virtual void PumpMessages() {}
  // The unpacking box while the payload is staged: shown, then percent updates, then closed.
  virtual void ShowUnpacking(bool show) {}
  // kUnpackingJoined: volumes are being joined (no percentage to show).
  virtual void SetUnpackingPercent(int percent) {}
  // The install page comes up (install step 3).
  virtual void ShowInstallPage() {}
  // The finish page (install step 11, when the process does not end there).
  virtual void ShowFinishPage() {}
  // The window whose taskbar button shows install progress (an HWND); null: none.
  virtual void* TaskbarWindow() { return nullptr; }
};

// What the wizard pages decide before the install starts. The engine reads it at install time;
// the defaults are what background and direct installs use.
struct PageChoices {
  std::optional<std::string> installPath;  // the path box; nullopt: the configured default
  // Check state per component, in tree order; missing entries use the defaults (基本组件勾选 for
  // the first three, checked for the rest).
  std::vector<bool> componentChecked;
  // A password handed over by a plug-in library (skips the password box).
  std::optional<std::string> pluginPassword;
  // The start menu group the wizard names (empty: the product name).
  std::string startMenuGroup;
};

// How an install ended.
enum class InstallOutcome { kInstalled, kStayOnPage, kFailed };

}  // namespace installer
