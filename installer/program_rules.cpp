/*
 * Builds the command lines of configured program entries. ProgramEntryCommand turns "**" into
 * quotes and, for entries inside the install folder, uses InstallFolderCommand. That function
 * splits off the program, quotes its full path and keeps the arguments unchanged; %InstallPath% is
 * replaced last.
 */
#include "installer/program_rules.h"

#include "installer/config.h"

namespace installer {

std::string InstallFolderCommand(const std::string& installPath, const std::string& file) {
  size_t start = 0;
  while (start < file.size() && file[start] == ' ') ++start;
  std::string program, rest;
  // With quotes, `"a b.exe" -x` gives program `a b.exe` and rest ` -x`. A missing closing quote
  // makes the whole remainder the program, with no arguments.
  if (start < file.size() && file[start] == '"') {
    const size_t close = file.find('"', start + 1);
    program = file.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    rest = close == std::string::npos ? "" : file.substr(close + 1);
  } else {
    const size_t blank = file.find(' ', start);
    program = file.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    // rest keeps its leading blank, so the blank between program and arguments survives the join.
    rest = blank == std::string::npos ? "" : file.substr(blank);
  }
  while (!program.empty() && (program[0] == '\\' || program[0] == '/')) program.erase(0, 1);
  if (program.empty()) return {};
  return "\"" + installPath + "\\" + program + "\"" + rest;
}

std::string ProgramEntryCommand(const std::string& installPath, const std::string& entry, bool external) {
  const std::string file = ReplaceAll(entry, "**", "\"");
  const std::string command = external ? file : InstallFolderCommand(installPath, file);
  // This runs after quoting, so %InstallPath% inside the arguments is replaced too; external
  // entries get only this replacement.
  return ReplaceAll(command, "%InstallPath%", installPath);
}

}  // namespace installer
