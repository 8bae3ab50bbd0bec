// The engine's configuration, read from the unpacked configuration files (texts already
// converted from GBK to UTF-8), and the pure rules of the install steps: switches, variables,
// component scripts, extraction exceptions, install-path checks and the extractor's command line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace installer {

// INI text: "[section]" lines and "key=value" lines; anything from the first keyed record
// (a line holding 0x01) on is not INI text.
class IniText {
 public:
  IniText() = default;
  explicit IniText(std::string_view text);
  std::string Get(std::string_view section, std::string_view key, std::string_view fallback = "") const;
  bool Has(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;

 private:
  std::map<std::string, std::map<std::string, std::string>, std::less<>> sections_;
  std::vector<std::string> order_;
};

inline constexpr std::string_view kSetupSection = "傻子软件安装配置";
inline constexpr std::string_view kTrue = "真";

// --- command line ---
std::vector<std::string> SplitArguments(std::string_view commandLine);

struct SwitchTexts {
  std::string p;  // no default: no path switch unless configured
  std::string jp = "-jp";
  std::string hp = "-hp";
  std::string hideend = "-hideend";
};
SwitchTexts ReadSwitchTexts(const IniText& data);

struct CommandLineChoice {
  bool test = false;
  std::optional<std::string> installPath;
  bool direct = false;
  bool background = false;
  bool hideEnd = false;
};
// Switches are matched as whole arguments; the path switch as an argument's beginning.
CommandLineChoice ParseSetupArguments(const std::vector<std::string>& args, const SwitchTexts& switches);

// --- variables ---
using Variables = std::vector<std::pair<std::string, std::string>>;
// Replaces every variable's occurrences in one pass: occurrences are found in the original text
// and replaced in position order (the longest name wins at one position); replacement values are
// never searched again.
std::string Substitute(std::string_view text, const Variables& vars);
// User variables of variable.ini: each section name is a variable, key "数据" its value.
Variables ReadUserVariables(const IniText& variableIni);

// --- component scripts ---
struct ScriptLine {
  std::string flag;     // "真" or another two-byte flag; empty for marker lines
  std::string command;  // text after the flag
};
struct Component {
  std::string name;
  std::vector<std::string> install, unzip, finish, describe;
};
std::vector<Component> ParseComponents(std::string_view text);

struct ScriptEffect {
  enum Kind { kSetDesktop, kSetStartMenu, kSetQuickLaunch, kRemoveZip, kAssignZip, kRemoveDump, kRun, kNone };
  Kind kind = kNone;
  std::vector<std::string> items;  // lists
  std::string command;             // kRun
};
// One script line as it applies to a component whose check state is checked.
ScriptEffect InterpretLine(std::string_view line, bool checked);

// --- extraction exceptions ---
struct ExceptGroup {
  std::string folder;
  std::vector<std::string> items;
};
std::vector<ExceptGroup> ParseExceptions(std::string_view text);

// --- install path ---
// Trims, turns '/' into '\', collapses doubled backslashes and drops a trailing one.
std::string NormalizeInstallPath(std::string_view path);
// Empty when the path is acceptable, otherwise the reason. Acceptable: a plain full path
// (path_rules.h: "X:\" and at least one name; no ".", "..", streams, device names...) without
// % ^ & and without the uninstaller's record terminators.
std::string CheckInstallPath(std::string_view normalized);

// --- the extractor's command line ---
struct ExtractCommand {
  std::string archive, destination, password;  // destination ends with a backslash
  bool keepFolders = true;
  std::vector<std::string> include, exclude;
};
std::string BuildExtractCommandLine(const ExtractCommand& command);
// Whether a text can stand inside the command line's double quotes.
bool QuotableInCommandLine(std::string_view text);

// --- misc ---
std::string OsName(int major, int minor);

// Registry table (SHAREG.db records, after substitution).
struct RegistryEntry {
  int root = 0;             // 1 classes root, 2 current config, 3 current user, 4 local machine, 5 users
  std::string path;         // key path below the root
  std::string fullPath;     // as written, root name included
  std::string type;         // "file", "REG_SZ", "REG_BINARY", "REG_DWORD"
  std::string data, name;
  bool removeOnUninstall = false;
};
std::vector<RegistryEntry> ParseRegistryTable(std::string_view records);
// The table with the install path put into each entry's texts once the records are read
// ("SXG(%InstallPath%)" with doubled backslashes), so no path can change the records' bounds.
std::vector<RegistryEntry> RegistryEntriesFor(std::string_view records, std::string_view installPath);
// REG_DWORD data as the 4-byte integer it stands for: decimal (a leading zero is no octal, "0x"
// no hexadecimal), an optional sign (negative values wrap as a 4-byte integer does), digits up to
// the first other character; no digits: 0.
uint32_t RegistryDword(std::string_view data);
// 1..5 for the five root key names at the start of path, 0 otherwise; *rest gets the key path.
int RegistryRoot(std::string_view path, std::string* rest);

std::vector<std::string> SplitList(std::string_view text, std::string_view separator);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace installer
