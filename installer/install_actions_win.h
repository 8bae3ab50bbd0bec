// The install's actions on the system: shortcuts (shell link objects), registry entries,
// programs run before and after extraction.
#pragma once

#include <functional>
#include <string>

#include "installer/config.h"
#include "installer/win_util_win.h"

namespace installer {

inline constexpr char kUninstallKeyPrefix[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// InstallLocation of an earlier install of this product (local machine), or "".
std::string ReadUninstallLocation(const std::string& productName);
// Replaces "GetReg(" root-and-key ")" by that registry value (the key's last part names the value).
std::string ExpandGetReg(const std::string& text);

struct ShortcutOptions {
  std::string link, target, workingDir, icon, description, arguments;
  int showCommand = SW_SHOWNORMAL;
  WORD hotkey = 0;
};
bool CreateShortcutFile(const ShortcutOptions& shortcut);

// Writes one registry entry; "file" entries are imported with regedit from a script written
// into the private folder.
bool WriteRegistryEntry(const RegistryEntry& entry, PrivateFolder& folder, const std::function<void()>& pump);
struct UninstallKeyValues {
  std::string displayIcon, displayName, displayVersion, uninstallString, installLocation, publisher;
};
bool WriteUninstallKey(const std::string& productName, const UninstallKeyValues& values);

// Runs a configured program (install and uninstall lists, component scripts). command has had
// %InstallPath% replaced; a command holding %ET% becomes a batch file in the private folder.
void RunConfiguredCommand(const std::string& command, bool hidden, bool wait, PrivateFolder& folder,
                          const std::function<void()>& pump);

}  // namespace installer
