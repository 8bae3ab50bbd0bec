// Portable rules for the programs the configuration names (run before and after extraction, at
// uninstall).
#pragma once

#include <string>

namespace installer {

// The command for a program entry that names a file inside the install folder: "file" is the
// program (quoted when it was written with quotes) and its arguments. The program's full path
// is quoted as a whole, so install folders with blanks work and the shell opens the program,
// not the folder: `bin\a.exe -x` in "C:\My App" gives `"C:\My App\bin\a.exe" -x`.
std::string InstallFolderCommand(const std::string& installPath, const std::string& file);

// The command of a configured program entry, the same for the install's runs and the
// uninstaller's: "**" stands for a double quote (the configuration cannot hold one), an entry not
// marked external names a file of the install folder, and %InstallPath% becomes that folder.
// Empty when the entry names nothing.
std::string ProgramEntryCommand(const std::string& installPath, const std::string& entry, bool external);

}  // namespace installer
