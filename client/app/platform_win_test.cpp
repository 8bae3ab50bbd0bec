#include "client/app/platform_win.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <regex>

#include "testkit/screenshot_win.h"

namespace {

using namespace yy::client;

TEST(Platform, ProgramFolderEndsWithBackslash) {
  const std::wstring folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'\\');
  EXPECT_NE(GetFileAttributesW((folder + L"client_platform_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Platform, SecondMutexSeesTheFirst) {
  InstanceMutex first;
  EXPECT_FALSE(first.existedBefore());
  InstanceMutex second;
  EXPECT_TRUE(second.existedBefore());
}

TEST(Platform, BringsBackAMinimisedLoginWindow) {
  EXPECT_FALSE(BringBackRunningInstance());
  HWND login = CreateWindowExW(0, L"STATIC", L"商家-登陆", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(login, nullptr);
  ShowWindow(login, SW_SHOWMINIMIZED);
  yy::testkit::PumpMessages(50);
  ASSERT_TRUE(IsIconic(login));
  EXPECT_TRUE(BringBackRunningInstance());
  yy::testkit::PumpMessages(50);
  EXPECT_FALSE(IsIconic(login));
  EXPECT_TRUE(IsWindowVisible(login));
  DestroyWindow(login);
}

TEST(Platform, DesktopShortcutIsMadeAndRemoved) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const std::wstring name = L"client_platform_tests";
  DeleteShortcut(name);
  EXPECT_FALSE(DesktopShortcutExists(name));
  EXPECT_TRUE(CreateDesktopShortcut());
  EXPECT_TRUE(DesktopShortcutExists(name));
  DeleteShortcut(name);
  EXPECT_FALSE(DesktopShortcutExists(name));
  CoUninitialize();
}

TEST(Platform, StartsProgramsByQuotedPath) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_TRUE(StartProgram(std::wstring(system) + L"\\cmd.exe", L"/c exit 0"));
  EXPECT_FALSE(StartProgram(ProgramFolder() + L"no such program.exe", L"update"));
}

TEST(Platform, AdapterAddressIsEmptyOrWellFormed) {
  const std::string address = FirstAdapterAddress();
  if (!address.empty()) {
    EXPECT_TRUE(std::regex_match(address, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << address;
  }
}

}  // namespace
