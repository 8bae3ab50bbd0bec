/*
 * Implements ProfileFile as a whole-file profile reader and writer, and InitConfig's key accessors
 * on top of it. Every read loads the file afresh under the object's mutex, finds the key with
 * FindKey, and trims, unquotes and cuts the value. WriteString loads the lines, then replaces the
 * key's line, inserts it at the end of its section, or appends a new section, and writes every
 * line back with CRLF through ReplaceFileDurably. The mutex only orders callers of one
 * ProfileFile; separate objects rely on that atomic replace.
 */
#include "client/app/init_config.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "client/app/durable_file.h"

namespace yy::app {
namespace {

constexpr size_t kMaxValueBytes = 255;
const char kMain[] = "MAIN";

// Spaces and tabs are removed from both ends, a carriage return only from the end.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Equal length and equal bytes after tolower; this is how keys and section names match without
// regard to case.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// A missing or unreadable file gives no lines. One trailing CR is removed so CRLF and LF files
// read alike.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "[name]" gives name; anything else gives false.
bool SectionName(const std::string& line, std::string* name) {
  // "[ main ]" gives "main"; anything after the first ']' on the line is ignored.
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  const size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

bool KeyValue(const std::string& line, std::string* key, std::string* value) {
  // Lines without '=' (comments, blanks) are not keys, and "=x" is rejected because the key is
  // empty. The value keeps any later '=' characters.
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(line.substr(0, eq));
  *value = Trim(line.substr(eq + 1));
  return !key->empty();
}

// The index of the key's line inside the section, or npos; `sectionEnd` gets the line after
// the section's last line (npos when the section is absent).
size_t FindKey(const std::vector<std::string>& lines, const std::string& section,
               const std::string& key, size_t* sectionEnd) {
  bool inside = false;
  *sectionEnd = std::string::npos;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name, k, v;
    if (SectionName(lines[i], &name)) {
      // The first section of the name is the only one searched: the next header after it ends the
      // search.
      if (inside) return std::string::npos;  // a later section of the same name is not read
      inside = SameName(name, section);
      // Pointing just below the header means a key added to an empty section goes directly under
      // it.
      if (inside) *sectionEnd = i + 1;
      continue;
    }
    if (!inside) continue;
    // Blank lines do not move the end: for "[MAIN]", "A=1", "", "[X]" the end is 2, so a new key
    // goes before the blank line.
    if (!Trim(lines[i]).empty()) *sectionEnd = i + 1;
    // If a key appears twice, the first line wins.
    if (KeyValue(lines[i], &k, &v) && SameName(k, key)) return i;
  }
  return std::string::npos;
}

}  // namespace

std::string ProfileFile::GetString(const std::string& section, const std::string& key,
                                   const std::string& fallback) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::vector<std::string> lines = ReadLines(path_);
  size_t sectionEnd;
  const size_t at = FindKey(lines, section, key, &sectionEnd);
  // The fallback is cut to the same 255 bytes as a stored value.
  if (at == std::string::npos) return fallback.substr(0, kMaxValueBytes);
  std::string k, value;
  KeyValue(lines[at], &k, &value);
  // One matching pair of quotes is removed: "\"ab c\"" gives ab c. A lone quote, or two different
  // quotes, stays as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // Bytes from 0x81 up start a two-byte character. When 256 such bytes are cut to 255, the walk
  // reaches 256, past the end, so the lone lead byte is dropped and 254 bytes remain.
  if (value.size() > kMaxValueBytes) {
    value.resize(kMaxValueBytes);
    // Do not end inside a two-byte GBK character.
    size_t i = 0;
    while (i < value.size()) i += static_cast<unsigned char>(value[i]) >= 0x81 ? 2 : 1;
    if (i > value.size()) value.pop_back();
  }
  return value;
}

int ProfileFile::GetInt(const std::string& section, const std::string& key, int fallback) const {
  // The marker as fallback tells an absent key apart from a present one that does not start with a
  // number.
  const std::string marker("\x01\x02");
  const std::string text = GetString(section, key, marker);
  if (text == marker) return fallback;
  // For example "12abc" gives 12, "x" gives 0 and " -5" gives -5.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // "99999999999" stops at 2147483647; with a minus sign it gives -2147483647.
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;  // clamp, never overflow
  }
  return static_cast<int>(negative ? -value : value);
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  // A line break inside a value would create new keys.
  if (value.find_first_of("\r\n") != std::string::npos ||
      key.find_first_of("\r\n=[") != std::string::npos)
    return false;
  // The lock covers the read, the edit and the replace, so two writers through one object cannot
  // lose each other's keys.
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> lines = ReadLines(path_);
  size_t sectionEnd;
  const size_t at = FindKey(lines, section, key, &sectionEnd);
  const std::string line = key + "=" + value;
  if (at != std::string::npos) {
    lines[at] = line;
  } else if (sectionEnd != std::string::npos) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), line);
  } else {
    // A missing section is appended at the end of the file, followed by its first key.
    lines.push_back("[" + section + "]");
    lines.push_back(line);
  }
  // A fresh file of a unique name, flushed, then moved over the old one: a failed or concurrent
  // write (the old and the new process overlap during an update restart) never leaves half a file.
  std::string text;
  // Every line, the last one too, ends with CRLF, so a file that had LF line endings is rewritten
  // with CRLF.
  for (const std::string& l : lines) text += l + "\r\n";
  return ReplaceFileDurably(path_, text);
}

int InitConfig::Port() const { return file_.GetInt(kMain, "PORT", kDefaultPort); }

std::string InitConfig::UserName() const { return file_.GetString(kMain, "USERNAME", ""); }
bool InitConfig::SetUserName(const std::string& gbk) {
  return file_.WriteString(kMain, "USERNAME", gbk);
}

int InitConfig::RechargeBank() const { return file_.GetInt(kMain, "CZBANK", 0); }
bool InitConfig::SetRechargeBank(int position) {
  return file_.WriteString(kMain, "CZBANK", std::to_string(position));
}

std::string InitConfig::TransferOutName(int index) const {
  // An index outside 1 to 5 gives empty text without reading the file; the setter below returns
  // false without writing.
  if (index < 1 || index > kTransferOutNames) return "";
  return file_.GetString(kMain, "OUTNAME" + std::to_string(index), "");
}
bool InitConfig::SetTransferOutName(int index, const std::string& gbk) {
  if (index < 1 || index > kTransferOutNames) return false;
  return file_.WriteString(kMain, "OUTNAME" + std::to_string(index), gbk);
}

int InitConfig::CurrentTransferOutName() const { return file_.GetInt(kMain, "CUROUTNAME", 0); }
bool InitConfig::SetCurrentTransferOutName(int position) {
  return file_.WriteString(kMain, "CUROUTNAME", std::to_string(position));
}

std::string InitConfig::LastWithdrawalDate() const { return file_.GetString(kMain, "TIXIAN", ""); }
bool InitConfig::SetLastWithdrawalDate(const std::string& date) {
  return file_.WriteString(kMain, "TIXIAN", date);
}

}  // namespace yy::app
