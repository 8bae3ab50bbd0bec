// The uninstall worker: uninst.dat started by the launcher from its temporary folder. It shows
// the uninstall window (or nothing in background mode), then removes what the install recorded.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/uninstall_rules.h"

namespace installer {

class UninstallWindow;
class RequestWindow;

// Runs the worker. dataFile: the file holding the uninstall blocks (the worker's own image);
// arguments: the command-line text after the program. Returns the process exit code: 0 when
// everything recorded was removed, 1 when it was refused or something stayed.
int RunUninstaller(HINSTANCE instance, const std::wstring& dataFile, const std::wstring& arguments);

// The same, step by step, for tests that look at the window before pressing its button.
class UninstallWorker {
 public:
  UninstallWorker(HINSTANCE instance, std::wstring dataFile, WorkerArguments args);
  ~UninstallWorker();
  // Reads the blocks, makes the window, applies the switches. False: nothing to do (refused).
  bool Start();
  HWND window() const;
  // The uninstall button.
  void Uninstall();
  // The message loop until the window closes; returns the exit code.
  int Loop();
  bool refused() const { return refused_; }
  // The request routine plug-in libraries of this process call (its address is in the title of
  // the hidden window "备用的传递消息x_<address>"). Calls from other threads are refused (0).
  static intptr_t __stdcall Request(intptr_t request, intptr_t value, intptr_t extra);
  HWND requestWindow() const;
  const std::vector<std::string>& log() const { return log_; }
  int failures() const { return failures_; }

 private:
  struct Data;
  void Log(const std::string& line);
  void Refuse(const std::string& reason);
  bool CheckSafety();
  void RemoveEverything(const std::vector<std::string>& kept);
  void RemoveFolders();

  using LogSink = void(__stdcall*)(const char* gbkLine);
  struct PluginRecord {  // what request 2001 hands out
    HWND window;
    const char* name;
    const char* version;
    const char* company;
    const char* folder;
  };
  void CreateRequestWindow();

  HINSTANCE instance_;
  std::unique_ptr<RequestWindow> requestWindow_;
  PluginRecord record_{};
  std::string recordTexts_[4];
  std::vector<std::string> kept_;
  bool keptFromPlugin_ = false, closeAtEnd_ = true;
  LogSink logSink_ = nullptr;
  std::wstring dataFile_;
  WorkerArguments args_;
  std::unique_ptr<Data> data_;
  std::unique_ptr<UninstallWindow> window_;
  std::vector<std::string> log_;
  bool background_ = false, hideEnd_ = false, direct_ = false, refused_ = false, done_ = false;
  int failures_ = 0;
};

}  // namespace installer
