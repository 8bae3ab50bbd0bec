// Test support: the main window in-process with the program's own services (real connections,
// picture threads, init.ini in the program folder) against the fixture's simulator, logged in as
// the demo merchant. Only what a test cannot do by hand is scripted: the screen capture and the
// open-file dialog.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/app/client_services_win.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/testing/sim_session_win_test_util.h"
#include "client/ui/testing/ui_test_util_win.h"

namespace yy::client::testing {

class ScriptedServices : public ProgramServices {
 public:
  using ProgramServices::ProgramServices;
  std::string capture;               // the bytes every screen capture writes
  std::vector<std::wstring> files;   // answers of the open-file dialog, in order; then cancel
  bool CaptureScreen(const std::wstring& path) override {
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out << capture;
    return static_cast<bool>(out);
  }
  std::wstring OpenFileDialog(HWND, const std::wstring&) override {
    if (files.empty()) return {};
    std::wstring next = files.front();
    files.erase(files.begin());
    return next;
  }
};

class ProgramSimTest : public ::testing::Test {
 protected:
  // Ends with the login sent; the session data is still on its way.
  void SetUp() override {
    ASSERT_NE(FixturePorts().main, 0) << "YY_SIM_PORTS";
    {
      std::ofstream ini(std::filesystem::path(TestProgramFolder() + L"init.ini"), std::ios::binary);
      ini << "[MAIN]\r\nPORT=" << FixturePorts().main << "\r\n";
    }
    SimControl("reply clear");
    UseClientSkin();
    services = std::make_unique<ScriptedServices>(TestProgramFolder());
    services->StartPictureThreads();
    frame = new CFrameWindowWnd(*services);
    hwnd = frame->CreateHidden();
    ASSERT_NE(hwnd, nullptr);
    services->SetMainWindow(hwnd);
    ASSERT_TRUE(services->StartMainConnection());
    services->Enqueue(DemoLogin());
  }
  void TearDown() override {
    if (services) {
      services->SetAppStopping();
      services->Stop();
    }
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    TakeQuitMessage();
    DeleteFileW((TestProgramFolder() + L"init.ini").c_str());
  }

  BoxRecorder boxes;
  std::unique_ptr<ScriptedServices> services;
  CFrameWindowWnd* frame = nullptr;
  HWND hwnd = nullptr;
};

}  // namespace yy::client::testing
