/*
 * Checks each platform helper against the real machine's own state: the program folder, mutex
 * detection, restoring a window, desktop shortcuts, starting processes and the adapter address.
 */
#include "client/app/platform_win.h"

#include <winsock2.h>
#include <iphlpapi.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <vector>

#include "testkit/screenshot_win.h"

namespace {

using namespace yy::client;

TEST(Platform, ProgramFolderEndsWithBackslash) {
  const std::wstring folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'\\');
  // The test executable lives in the program folder, so its own name must be found there.
  EXPECT_NE(GetFileAttributesW((folder + L"client_platform_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Platform, SecondMutexSeesTheFirst) {
  InstanceMutex first;
  EXPECT_FALSE(first.existedBefore());
  // A second CreateMutexW on the same name reports that the name already exists, even from the
  // same process.
  InstanceMutex second;
  EXPECT_TRUE(second.existedBefore());
}

TEST(Platform, BringsBackAMinimisedLoginWindow) {
  // With no window of either title present the call finds nothing; this relies on no client
  // running on the test machine.
  EXPECT_FALSE(BringBackRunningInstance());
  HWND login = CreateWindowExW(0, L"STATIC", L"商家-登陆", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(login, nullptr);
  ShowWindow(login, SW_SHOWMINIMIZED);
  // Pumping lets the window handle the queued state changes before IsIconic is checked.
  yy::testkit::PumpMessages(50);
  ASSERT_TRUE(IsIconic(login));
  EXPECT_TRUE(BringBackRunningInstance());
  yy::testkit::PumpMessages(50);
  EXPECT_FALSE(IsIconic(login));
  EXPECT_TRUE(IsWindowVisible(login));
  DestroyWindow(login);
}

TEST(Platform, DesktopShortcutIsMadeAndRemoved) {
  // CreateDesktopShortcut needs COM initialised on this thread.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  const std::wstring name = L"client_platform_tests";
  // Clearing first keeps a shortcut left behind by an earlier run from deciding the result.
  DeleteShortcut(name);
  EXPECT_FALSE(DesktopShortcutExists(name));
  // The link is named after client_platform_tests.exe, which is why `name` finds it.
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
  // CreateProcessW fails on a file that does not exist, so StartProgram returns false.
  EXPECT_FALSE(StartProgram(ProgramFolder() + L"no such program.exe", L"update"));
}

// The first adapter's physical address, read here independently; without any adapter the
// result must be empty, and the test says it was skipped rather than passing unseen.
TEST(Platform, AdapterAddressIsTheFirstAdaptersInHyphenatedHex) {
  ULONG size = 0;
  std::vector<unsigned char> buffer;
  IP_ADAPTER_INFO* adapters = nullptr;
  if (GetAdaptersInfo(nullptr, &size) == ERROR_BUFFER_OVERFLOW && size > 0) {
    buffer.resize(size);
    adapters = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    if (GetAdaptersInfo(adapters, &size) != NO_ERROR || adapters->AddressLength < 6) adapters = nullptr;
  }
  const std::string address = FirstAdapterAddress();
  if (!adapters) {
    EXPECT_EQ(address, "");
    GTEST_SKIP() << "no network adapter on this machine";
  }
  // 18 bytes hold six two-digit pairs, five hyphens and the terminating zero.
  char expected[18];
  std::snprintf(expected, sizeof expected, "%02X-%02X-%02X-%02X-%02X-%02X", adapters->Address[0],
                adapters->Address[1], adapters->Address[2], adapters->Address[3], adapters->Address[4],
                adapters->Address[5]);
  EXPECT_EQ(address, expected);
  EXPECT_TRUE(std::regex_match(address, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << address;
}

}  // namespace
