// Helpers shared by the installer's Wine tests that install the fixture's packages.
#pragma once

#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "installer/win_util_win.h"

namespace installer::e2e {

// The fixture's output folder (installer_e2e_packages), as a Windows path.
inline std::wstring DataDir() {
  std::wstring d = L"Z:" + W(INSTALLER_E2E_DATA);
  for (wchar_t& c : d)
    if (c == L'/') c = L'\\';
  return d;
}

inline const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\鹬鹬-商家版";

// A package as its own process; the exit code, or nullopt when it did not end in time.
inline std::optional<DWORD> RunSetup(const std::wstring& package, const std::wstring& args, DWORD timeoutMs = 180000) {
  SetLastError(0);
  const auto rc = RunProcess(package, L"\"" + package + L"\" " + args, false, true, timeoutMs, nullptr);
  if (!rc) std::fprintf(stderr, "%s: not started or not ended (error %lu)\n", U(package).c_str(), GetLastError());
  return rc;
}

inline std::wstring ShellFolderPath(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf);
  return buf;
}

inline std::wstring RegString(HKEY root, const std::wstring& key, const wchar_t* value) {
  wchar_t buf[1024] = {};
  DWORD size = sizeof buf - sizeof(wchar_t);
  if (RegGetValueW(root, key.c_str(), value, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS) return L"<missing>";
  return buf;
}

inline std::wstring QuickLaunchLink() {
  wchar_t profile[MAX_PATH] = {};
  GetEnvironmentVariableW(L"userprofile", profile, MAX_PATH);
  return std::wstring(profile) + L"\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\鹬鹬-商家版.lnk";
}

// Everything an install of a fixture package may leave: the folder, registry entries and links.
inline void CleanUp(const std::wstring& installPath) {
  RemoveTree(installPath);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey.c_str());
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\鹬鹬");
  DeleteFileW((ShellFolderPath(CSIDL_DESKTOPDIRECTORY) + L"\\鹬鹬-商家版.lnk").c_str());
  DeleteFileW(QuickLaunchLink().c_str());
  RemoveTree(ShellFolderPath(CSIDL_PROGRAMS) + L"\\鹬鹬-商家版");
}

}  // namespace installer::e2e
