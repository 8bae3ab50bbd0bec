// Plug-in libraries: written into the run's private folder under the MD5 of their bytes,
// loaded by full path, their functions called with fifteen 4-byte arguments (callee cleans up,
// as in the libraries' own convention; the call restores the stack itself, so an export that
// takes fewer arguments is safe), and told about the wizard's events through "qolu_msg".
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "installer/plugin_parts.h"
#include "installer/win_util_win.h"

namespace installer {

// Message numbers of qolu_msg.
enum PluginMessage {
  kMsgPageChanged = 1001,
  kMsgNextOrBack = 1002,
  kMsgCancelAsked = 1003,
  kMsgPlacement = 1004,
  kMsgInstallFinished = 1005,
  kMsgUninstallStep = 2000,
};

class PluginHost {
 public:
  explicit PluginHost(PrivateFolder* folder) : folder_(folder) {}
  ~PluginHost();

  // Calls the function of every part whose phase matches, in part order.
  void CallAll(const std::vector<PluginPart>& parts, bool uninstaller);
  // One call; −1 when the library cannot be written or loaded, or the function is missing.
  intptr_t Call(const PluginPart& part);
  // Tells every loaded library, in load order; returns the results.
  std::vector<intptr_t> Notify(int message, const std::vector<int>& params);
  // For 1002, 1003 with 1 and 2000 with 1: whether any library answered 1.
  bool Vetoes(int message, const std::vector<int>& params);

  // Callbacks a plug-in registers through the wizard's request routine.
  using LogCallback = void(__stdcall*)(const char* line);
  using ProgressCallback = void(__stdcall*)(int position);
  void SetLogCallback(LogCallback cb) { log_ = cb; }
  void SetProgressCallback(ProgressCallback cb) { progress_ = cb; }
  void OnLog(const std::string& gbkLine) const;
  void OnProgress(int position) const;
  size_t loadedCount() const { return modules_.size(); }

 private:
  HMODULE LoadPart(const std::string& bytes);
  intptr_t Invoke(FARPROC fn, const intptr_t (&args)[15]);

  PrivateFolder* folder_;
  std::vector<std::pair<std::wstring, HMODULE>> modules_;
  std::deque<std::string> keptAlive_;  // text and byte arguments live until the process ends
  LogCallback log_ = nullptr;
  ProgressCallback progress_ = nullptr;
};

}  // namespace installer
