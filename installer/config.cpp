/*
 * Parses setup's text data and builds strings from it: INI text with ordered sections, the command
 * line and its switch texts, variable substitution, component scripts, exception groups and
 * registry tables, plus install path checks and the extractor's command line. The functions keep
 * no state between calls. IniText feeds ReadSwitchTexts and ReadUserVariables, whose results go to
 * ParseSetupArguments and Substitute. RegistryEntriesFor runs ParseRegistryTable and then puts the
 * install path into each entry.
 */
#include "installer/config.h"

#include <algorithm>
#include <cstdlib>

#include "installer/package_format.h"
#include "installer/path_rules.h"

namespace installer {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Splits on LF and drops one CR before it. The loop runs while pos <= size, so a text ending in a
// newline yields a final empty line and an empty text yields one empty line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = nl + 1;
  }
  return lines;
}

}  // namespace

// An empty text gives no items, but empty fields are kept: a,,b split on a comma gives a, an empty
// item and b.
std::vector<std::string> SplitList(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t pos = 0;
  for (;;) {
    const size_t at = text.find(separator, pos);
    out.emplace_back(text.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos));
    if (at == std::string_view::npos) break;
    pos = at + separator.size();
  }
  return out;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  // The search resumes after the inserted text, so a replacement that contains from is not
  // replaced again: doubling each backslash in C:\App gives C:\\App.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// --- INI ---

IniText::IniText(std::string_view text) {
  // From the first \x01 byte on, the text is cut back to the newline before that byte's line, so
  // the whole line holding it is dropped; with no earlier newline, nothing is left to parse.
  const size_t record = text.find('\x01');
  if (record != std::string_view::npos) {
    const size_t lineStart = text.substr(0, record).find_last_of('\n');
    text = text.substr(0, lineStart == std::string_view::npos ? 0 : lineStart);
  }
  if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  std::map<std::string, std::string>* current = nullptr;
  for (std::string_view line : Lines(text)) {
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    // A repeated header reopens the same section, and order_ records only its first appearance.
    if (line.front() == '[' && line.back() == ']') {
      const std::string name(line.substr(1, line.size() - 2));
      if (!sections_.count(name)) order_.push_back(name);
      current = &sections_[name];
      continue;
    }
    const size_t eq = line.find('=');
    if (!current || eq == std::string_view::npos) continue;
    // Key and value are split at the first = and trimmed, so a value may contain more = signs;
    // emplace keeps the first value of a key that is repeated within a section.
    current->emplace(std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
  }
}

std::string IniText::Get(std::string_view section, std::string_view key, std::string_view fallback) const {
  const auto s = sections_.find(section);
  if (s == sections_.end()) return std::string(fallback);
  const auto k = s->second.find(std::string(key));
  return k == s->second.end() ? std::string(fallback) : k->second;
}

bool IniText::Has(std::string_view section, std::string_view key) const {
  const auto s = sections_.find(section);
  return s != sections_.end() && s->second.count(std::string(key));
}

std::vector<std::string> IniText::Sections() const { return order_; }

// --- command line ---

std::vector<std::string> SplitArguments(std::string_view line) {
  // Windows' rules, reduced to what setup's switches need: blanks separate, double quotes group
  // and are removed, a backslash before a quote escapes it -- except a quoted argument's last
  // backslash: "C:\dir\" is a folder followed by its closing quote, not an open quote.
  std::vector<std::string> args;
  std::string current;
  // any marks that an argument has begun, so a pair of quotes alone gives an empty argument, while
  // runs of blanks give none: a "" b yields a, an empty argument and b.
  bool inQuotes = false, any = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool closesArgument =
        inQuotes && (i + 2 >= line.size() || line[i + 2] == ' ' || line[i + 2] == '\t');
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"' && !closesArgument) {
      current += '"';
      ++i;
      any = true;
    } else if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

// p gets no default here, and an empty p turns the path switch off; for the other three, a key
// that is present but empty still yields -jp, -hp or -hideend.
SwitchTexts ReadSwitchTexts(const IniText& data) {
  constexpr std::string_view section = "安装包命令行";
  SwitchTexts s;
  s.p = data.Get(section, "p");
  s.jp = data.Get(section, "jp", s.jp);
  s.hp = data.Get(section, "hp", s.hp);
  s.hideend = data.Get(section, "hideend", s.hideend);
  if (s.jp.empty()) s.jp = "-jp";
  if (s.hp.empty()) s.hp = "-hp";
  if (s.hideend.empty()) s.hideend = "-hideend";
  return s;
}

CommandLineChoice ParseSetupArguments(const std::vector<std::string>& args, const SwitchTexts& sw) {
  CommandLineChoice choice;
  if (!args.empty() && args[0] == "test") {
    choice.test = true;
    return choice;
  }
  for (const std::string& a : args) {
    // The path switch is a prefix: the rest of the argument, with every double quote removed, is
    // the path, and a later occurrence replaces an earlier one. The other switches must match
    // whole and by case.
    if (!sw.p.empty() && StartsWith(a, sw.p)) {
      std::string path = a.substr(sw.p.size());
      path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
      choice.installPath = path;
    } else if (a == sw.jp) {
      choice.direct = true;
    } else if (a == sw.hp) {
      choice.background = true;
    } else if (a == sw.hideend) {
      choice.hideEnd = true;
    }
  }
  return choice;
}

// --- variables ---

std::string Substitute(std::string_view text, const Variables& vars) {
  // Each variable's next occurrence is remembered and looked for again only once passed, so a
  // text is searched about once per variable however many replacements it takes.
  std::vector<size_t> next(vars.size());
  for (size_t i = 0; i < vars.size(); ++i)
    next[i] = vars[i].first.empty() ? std::string_view::npos : text.find(vars[i].first);
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t best = vars.size();
    for (size_t i = 0; i < vars.size(); ++i) {
      // A remembered hit before pos lay inside text already replaced or copied, so it is searched
      // for again from pos.
      if (next[i] != std::string_view::npos && next[i] < pos) next[i] = text.find(vars[i].first, pos);
      if (next[i] == std::string_view::npos) continue;
      // The earliest hit wins, and at the same place the longer name wins. With ab as X and b as
      // Y, abb finds ab at 0 and b at 1; ab is replaced, pos becomes 2, b is found again at 2, and
      // the result is XY.
      if (best == vars.size() || next[i] < next[best] ||
          (next[i] == next[best] && vars[i].first.size() > vars[best].first.size()))
        best = i;
    }
    if (best == vars.size()) break;
    out.append(text.substr(pos, next[best] - pos));
    out += vars[best].second;
    pos = next[best] + vars[best].first.size();
  }
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

Variables ReadUserVariables(const IniText& ini) {
  Variables vars;
  // Each section becomes one variable: the section name paired with that section's 数据 key, which
  // is empty when missing, in the order the sections first appear.
  for (const std::string& name : ini.Sections()) vars.emplace_back(name, ini.Get(name, "数据"));
  return vars;
}

// --- component scripts ---

std::vector<Component> ParseComponents(std::string_view text) {
  std::vector<Component> out;
  // The markers are CRLF followed by full-width braces, so a text with LF-only line ends yields no
  // components.
  constexpr std::string_view kOpen = "\r\n｛", kClose = "\r\n｝";
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find(kOpen, pos);
    // A missing opening or closing marker ends the parse, which drops an unclosed component and
    // all text after it.
    if (open == std::string_view::npos) break;
    const size_t close = text.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos) break;
    Component c;
    c.name = std::string(Trim(text.substr(pos, open - pos)));
    const std::string_view body = text.substr(open + kOpen.size(), close - open - kOpen.size());
    const std::pair<const char*, std::vector<std::string>*> sections[] = {
        {"Install", &c.install}, {"Unzip", &c.unzip}, {"finish", &c.finish}, {"describe", &c.describe}};
    for (const auto& [name, lines] : sections) {
      // Each head and closing brace must start a CRLF line; only a head's first occurrence is
      // read, and a section without its closing line runs to the body's end. A body of CRLF
      // Install(){ CRLF run a CRLF } gives install = {run a}.
      const std::string head = std::string("\r\n") + name + "(){";
      const size_t at = body.find(head);
      if (at == std::string_view::npos) continue;
      const size_t end = body.find("\r\n}", at + head.size());
      const std::string_view inner =
          body.substr(at + head.size(), end == std::string_view::npos ? std::string_view::npos : end - at - head.size());
      for (std::string_view line : Lines(inner))
        if (!Trim(line).empty()) lines->emplace_back(Trim(line));
    }
    out.push_back(std::move(c));
    pos = close + kClose.size();
  }
  return out;
}

ScriptEffect InterpretLine(std::string_view line, bool checked) {
  ScriptEffect e;
  line = Trim(line);
  if (line == "setdesktop()") return {ScriptEffect::kSetDesktop, {}, {}};
  if (line == "setstartmenu()") return {ScriptEffect::kSetStartMenu, {}, {}};
  if (line == "setquicklaunch()") return {ScriptEffect::kSetQuickLaunch, {}, {}};
  if (line.empty() || line.front() != '[') return e;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return e;
  const bool flagTrue = line.substr(1, close - 1) == kTrue;
  // A line applies when its bracketed flag equals kTrue for a checked component, or is anything
  // else for an unchecked one; otherwise the default effect is returned.
  if (flagTrue != checked) return e;
  const std::string_view command = Trim(line.substr(close + 1));
  const std::pair<std::string_view, ScriptEffect::Kind> lists[] = {
      {"removezip", ScriptEffect::kRemoveZip}, {"assignzip", ScriptEffect::kAssignZip}, {"removedump", ScriptEffect::kRemoveDump}};
  for (const auto& [name, kind] : lists) {
    // The name must be followed directly by an opening parenthesis, so removezipx(a) is a kRun
    // command. One closing parenthesis is removed, and the items are trimmed with empty ones
    // dropped: assignzip(a, ,b) gives a and b.
    if (StartsWith(command, name) && command.size() > name.size() && command[name.size()] == '(') {
      std::string_view inner = command.substr(name.size() + 1);
      if (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
      e.kind = kind;
      for (std::string& item : SplitList(inner, ","))
        if (!Trim(item).empty()) e.items.emplace_back(Trim(item));
      return e;
    }
  }
  e.kind = ScriptEffect::kRun;
  e.command = std::string(command);
  return e;
}

// --- exceptions ---

std::vector<ExceptGroup> ParseExceptions(std::string_view text) {
  std::vector<ExceptGroup> groups;
  for (std::string_view line : Lines(text)) {
    line = Trim(line);
    const size_t comma = line.rfind(',');
    if (comma == std::string_view::npos) continue;
    // A line whose last field is -1 starts a group named by the text before that comma. Other
    // lines that hold a comma add their first field to the latest group, and lines before any
    // group are dropped: Docs,-1 followed by readme.txt,3 gives group Docs with readme.txt.
    if (Trim(line.substr(comma + 1)) == "-1") {
      groups.push_back({std::string(Trim(line.substr(0, comma))), {}});
    } else if (!groups.empty()) {
      const size_t first = line.find(',');
      const std::string_view item = Trim(line.substr(0, first));
      if (!item.empty()) groups.back().items.emplace_back(item);
    }
  }
  return groups;
}

// --- install path ---

std::string NormalizeInstallPath(std::string_view path) {
  std::string out;
  for (char c : Trim(path)) {
    if (c == '/') c = '\\';
    if (c == '\\' && !out.empty() && out.back() == '\\') continue;
    out += c;
  }
  while (out.size() > 3 && out.back() == '\\') out.pop_back();
  return out;
}

uint32_t RegistryDword(std::string_view data) {
  data = Trim(data);
  // Takes an optional sign, then digits up to the first other character; a minus negates in 32-bit
  // arithmetic, so -1 gives 4294967295 and an empty text gives 0.
  const bool negative = !data.empty() && data.front() == '-';
  if (!data.empty() && (data.front() == '-' || data.front() == '+')) data.remove_prefix(1);
  uint32_t value = 0;
  for (char c : data) {
    if (c < '0' || c > '9') break;
    value = value * 10u + uint32_t(c - '0');  // wraps modulo 2^32, as the 4-byte integer does
  }
  return negative ? 0u - value : value;
}

// Returns an empty string when the path is accepted, otherwise the reason from the first check
// that fails.
std::string CheckInstallPath(std::string_view p) {
  if (p.empty()) return "empty";
  if (std::string reason = CheckPlainPath(p); !reason.empty()) return reason;
  // The path also reaches registry scripts, command lines and batch files.
  if (p.find_first_of("%^&") != std::string_view::npos) return "forbidden character";
  // The uninstaller keeps its file and registry lists as keyed records that hold this path; a
  // record's terminator inside it would cut the list short and leave the product in place.
  for (std::string_view end : {"卸载路径end", "卸载注册表end"})
    if (p.find(end) != std::string_view::npos) return "holds a record terminator";
  return "";
}

// --- extractor command line ---

bool QuotableInCommandLine(std::string_view text) { return text.find('"') == std::string_view::npos; }

std::string BuildExtractCommandLine(const ExtractCommand& c) {
  // x keeps the archive's folders and e extracts flat. Values are quoted without escaping, so a
  // double quote inside one would end its quotes early. With no lists and an empty password,
  // archive a.7z and destination D give e  "a.7z" -hide -y "D" * -p"".
  std::string line = c.keepFolders ? "x " : "e ";
  line += " \"" + c.archive + "\" -hide -y \"" + c.destination + "\" ";
  std::vector<std::string> include = c.exclude.empty() ? c.include : c.exclude;
  if (include.empty()) {
    line += "*";
  } else {
    for (const std::string& item : include) line += "\"" + item + "\" ";
  }
  line += " -p\"" + c.password + "\"";
  for (const std::string& item : c.exclude) line += " * -x!\"" + item + "\" ";
  return line;
}

std::string OsName(int major, int minor) {
  const int v = major * 10 + minor;
  switch (v) {
    case 50: return "Windows 2000";
    case 51: return "Windows XP";
    case 52: return "Windows Server 2003";
    case 60: return "Windows Vista";
    case 61: return "Windows 7";
    case 62: return "Windows 8";
    default: return "未知操作系统";
  }
}

// --- registry ---

int RegistryRoot(std::string_view path, std::string* rest) {
  static const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_CONFIG", "HKEY_CURRENT_USER",
                                       "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
  for (int i = 0; i < 5; ++i) {
    const std::string_view root = kRoots[i];
    // Only full root names count, matched by case and followed by a backslash or the end, so
    // HKEY_USERSX is no root. HKEY_CURRENT_USER\Software gives 3 and rest Software.
    if (StartsWith(path, root) && (path.size() == root.size() || path[root.size()] == '\\')) {
      if (rest) *rest = std::string(path.substr(std::min(path.size(), root.size() + 1)));
      return i + 1;
    }
  }
  return 0;
}

std::vector<RegistryEntry> ParseRegistryTable(std::string_view records) {
  const auto table = ReadRecords(records);
  const auto get = [&table](const std::string& name) {
    const auto it = table.find(name);
    return it == table.end() ? std::string() : it->second;
  };
  std::vector<RegistryEntry> out;
  // num is read with atoi, so missing or non-numeric text gives no entries, and at most 10000 are
  // read. Entry i uses keys suffixed with i, and missing keys read as empty.
  const int count = std::atoi(get("num").c_str());
  for (int i = 1; i <= count && i <= 10000; ++i) {
    const std::string n = std::to_string(i);
    RegistryEntry e;
    e.fullPath = get("REGpath" + n);
    e.root = RegistryRoot(e.fullPath, &e.path);
    e.type = get("REGtype" + n);
    e.data = get("REGdata" + n);
    e.name = get("REGname" + n);
    e.removeOnUninstall = get("REGoff" + n) == kTrue;
    // An entry whose path has no known root is dropped unless its type is file.
    if (e.root == 0 && e.type != "file") continue;
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<RegistryEntry> RegistryEntriesFor(std::string_view records, std::string_view installPath) {
  // SXG(%InstallPath%) gets the path with each backslash doubled, so C:\App becomes C:\\App. That
  // form is replaced before the plain %InstallPath% it contains; in the other order it would hold
  // the undoubled path.
  const std::string doubled = ReplaceAll(std::string(installPath), "\\", "\\\\");
  const auto put = [&](std::string text) {
    return ReplaceAll(ReplaceAll(std::move(text), "SXG(%InstallPath%)", doubled), "%InstallPath%", installPath);
  };
  std::vector<RegistryEntry> out;
  for (RegistryEntry& e : ParseRegistryTable(records)) {
    e.fullPath = put(e.fullPath);
    e.root = RegistryRoot(e.fullPath, &e.path);
    e.data = put(e.data);
    e.name = put(e.name);
    if (e.root == 0 && e.type != "file") continue;
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace installer
