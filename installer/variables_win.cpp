/*
 * Builds the table of %Name% placeholders a package may use, from product names, environment
 * variables, shell folders and the registry, with the package's own variables appended. It also
 * substitutes that table into GBK plug-in settings, but only when the text survives conversion to
 * UTF-8 and back.
 */
#include "installer/variables_win.h"

#include <shlobj.h>

#include "installer/install_actions_win.h"
#include "installer/win_util_win.h"
#include "base/text.h"

namespace installer {
namespace {

std::string KnownFolder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  // On failure the placeholder expands to empty text rather than to a partial buffer.
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf))) return {};
  return U(buf);
}

std::string Env(const wchar_t* name) {
  wchar_t buf[32768];
  const DWORD n = GetEnvironmentVariableW(name, buf, 32768);
  // Zero means unset; a result of 32768 or more is the size needed, not a length, so both give
  // empty text.
  return n && n < 32768 ? U(std::wstring(buf, n)) : std::string();
}

}  // namespace

std::string QuickLaunchFolder() {
  const std::string profile = Env(L"userprofile");
  if (profile.empty()) return {};
  // Versions of 60 or above use the Roaming path under the profile.
  return profile + (OsVersionTimesTen() >= 60 ? "\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch"
                                              : "\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch");
}

Variables BuiltInVariables(const ProductNames& product) {
  std::string programFiles = Env(L"ProgramFiles");
  // Keeps the raw value, so "C:\Program Files (x86)" stays here while programFiles becomes
  // "C:\Program Files".
  const std::string programFilesX86 = programFiles;
  const size_t x86 = programFiles.find(" (x86)");
  if (x86 != std::string::npos) programFiles.erase(x86, 6);
  std::string windows = KnownFolder(CSIDL_WINDOWS);
  std::string profile = Env(L"userprofile");
  const std::string quickLaunch = QuickLaunchFolder();
  std::string myDocuments;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                    KEY_READ, &key) == ERROR_SUCCESS) {
    wchar_t buf[MAX_PATH] = {};
    // One character is held back so the zeroed buffer still ends with a terminator if the stored
    // string lacks one.
    DWORD size = sizeof buf - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(key, L"Personal", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
      myDocuments = U(buf);
    RegCloseKey(key);
  }
  return {
      {"%ProductName%", product.name},
      {"%Version%", product.version},
      {"%CompanyCopyright%", product.company},
      {"%MainExe%", product.mainProgram},
      {"%ProgramFiles%", programFiles},
      {"%ProgramFiles_x86%", programFilesX86},
      {"%TempDir%", U(TempFolder().substr(0, TempFolder().size() - 1))},
      {"%WindowsDir%", windows},
      {"%System32%", windows + "\\System32"},
      {"%SysWoW64%", windows + "\\SysWoW64"},
      {"%FONTS%", windows + "\\Fonts"},
      {"%MenuDir%", KnownFolder(CSIDL_PROGRAMS)},
      {"%Desktop%", KnownFolder(CSIDL_DESKTOPDIRECTORY)},
      {"%MyDocument%", myDocuments},
      {"%QuickLaunch%", quickLaunch},
      {"%UserProfile%", profile},
      {"%AppData%", KnownFolder(CSIDL_APPDATA)},
      {"%LastInPath%", ReadUninstallLocation(product.name)},
  };
}

Variables PackageVariables(const ProductNames& product, const std::string& variableIniGbk) {
  Variables vars = BuiltInVariables(product);
  // User variables come after every built-in one.
  for (auto& v : ReadUserVariables(IniText(yy::GbkToUtf8Lossy(variableIniGbk)))) vars.push_back(std::move(v));
  return vars;
}

std::string SubstitutePluginSettings(const std::string& settingsGbk, const Variables& vars) {
  const auto utf8 = yy::GbkToUtf8(settingsGbk);
  // Text that is not valid GBK or does not round-trip is returned untouched, as is a result that
  // cannot be encoded back.
  if (!utf8 || yy::Utf8ToGbk(*utf8) != settingsGbk) return settingsGbk;
  return yy::Utf8ToGbk(Substitute(*utf8, vars)).value_or(settingsGbk);
}

}  // namespace installer
