/*
 * Validates and compares Windows paths given as UTF-8. Text is decoded to code points, rejecting
 * malformed UTF-8, and folded with a limited upper-case table. CheckPlainPath accepts only full
 * drive paths whose every name passes character, device-name and length rules, and returns a
 * reason or an empty string. SamePath and PathInside compare folded code points, and
 * ProtectedFolderIn uses both to find a normalized protected folder that equals, or lies inside, a
 * given folder.
 */
#include "installer/path_rules.h"

#include <optional>

#include "installer/config.h"

namespace installer {
namespace {

// UTF-8 to code points; nullopt for anything malformed (overlong forms and surrogates included).
std::optional<std::u32string> CodePoints(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07;
    } else {
      return std::nullopt;
    }
    // A lead byte whose continuation bytes would run past the end is malformed: a lone "\xC3" at
    // index 0 of a one-byte text gives 0 + 1 >= 1.
    if (i + size_t(extra) >= text.size() && extra > 0) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (t & 0x3F);
    }
    // Lead bytes C0 and C1 were already refused, so only three- and four-byte overlong forms
    // remain to catch here, with values above 0x10FFFF and surrogates; E0 80 80 decodes to 0 and
    // is refused.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
      return std::nullopt;
    out += c;
    i += size_t(extra) + 1;
  }
  return out;
}

// Upper case as Windows maps it for names, for the ranges where GBK has letters with case (and
// Latin-1 / Latin Extended-A). Characters outside these ranges compare as they are: a pair that
// Windows would also fold then only reads as different, which keeps the uninstaller from
// deleting, never the other way round.
char32_t Upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c < 0x80) return c;
  // Latin-1 small letters move down by 0x20, except 0xF7, the division sign; 0xFF has its capital
  // at 0x178.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // In these Latin Extended-A ranges the capital is the even code point, so 0x101 becomes 0x100.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t(1);
  // Here the capital is the odd code point, so 0x13A becomes 0x139 and odd values stay.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
  // Greek small letters, with final sigma 0x3C2 left as it is.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
  return c;
}

std::optional<std::u32string> Folded(std::string_view text) {
  auto cps = CodePoints(text);
  if (cps)
    for (char32_t& c : *cps) c = Upper(c);
  return cps;
}

size_t Utf16Units(std::u32string_view s) {
  size_t n = 0;
  // Code points above 0xFFFF count as two units, a surrogate pair, since the length limits below
  // are in UTF-16 units.
  for (char32_t c : s) n += c >= 0x10000 ? 2 : 1;
  return n;
}

bool AsciiSame(std::u32string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(char32_t(static_cast<unsigned char>(b[i])))) return false;
  return true;
}

// CON, PRN, AUX, NUL, COM0-9, LPT0-9 (also with the superscript digits), CONIN$, CONOUT$: the
// part before the first dot, trailing blanks dropped, decides.
bool DeviceName(std::u32string_view name) {
  // "COM1.txt" is judged as "COM1"; without a dot, find gives npos and the whole name is kept.
  name = name.substr(0, name.find(U'.'));
  while (!name.empty() && name.back() == U' ') name.remove_suffix(1);
  for (const char* d : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (AsciiSame(name, d)) return true;
  if (name.size() == 4 && (AsciiSame(name.substr(0, 3), "COM") || AsciiSame(name.substr(0, 3), "LPT"))) {
    const char32_t d = name[3];
    return (d >= U'0' && d <= U'9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
  }
  return false;
}

}  // namespace

std::string WithBackslashes(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string CheckPlainPath(std::string_view path) {
  const auto cps = CodePoints(path);
  if (!cps) return "not UTF-8";
  const std::u32string& p = *cps;
  const bool drive = p.size() >= 3 && ((p[0] >= U'A' && p[0] <= U'Z') || (p[0] >= U'a' && p[0] <= U'z')) && p[1] == U':' &&
                     p[2] == U'\\';
  if (!drive) return "not a full path";
  if (p.size() == 3) return "drive root";
  if (Utf16Units(p) >= 32767) return "too long";
  size_t start = 3;
  // Using <= lets a trailing backslash produce an empty last name: for "C:\a\", start reaches 5,
  // the size, and "empty name" is returned.
  while (start <= p.size()) {
    size_t end = p.find(U'\\', start);
    if (end == std::u32string::npos) end = p.size();
    const std::u32string_view name(p.data() + start, end - start);
    if (name.empty()) return "empty name";
    if (name == U"." || name == U"..") return "relative part";
    if (name.back() == U'.' || name.back() == U' ') return "name ends in a blank or dot";
    for (char32_t c : name) {
      if (c < 0x20 || c == 0x7F) return "control character";
      if (std::u32string_view(U"<>\"|?*/").find(c) != std::u32string_view::npos) return "forbidden character";
      if (c == U':') return "stream or drive inside the path";
    }
    if (DeviceName(name)) return "device name";
    if (Utf16Units(name) > 255) return "name too long";
    start = end + 1;
  }
  return "";
}

bool SamePath(std::string_view a, std::string_view b) {
  const auto fa = Folded(a), fb = Folded(b);
  return fa && fb && *fa == *fb;
}

bool PathInside(std::string_view path, std::string_view folder) {
  if (!CheckPlainPath(path).empty() || !CheckPlainPath(folder).empty()) return false;
  const auto p = Folded(path), f = Folded(folder);
  // The backslash after the prefix keeps "C:\ab" from counting as inside "C:\a", and the size test
  // requires at least one character after it.
  return p && f && p->size() > f->size() + 1 && p->compare(0, f->size(), *f) == 0 && (*p)[f->size()] == U'\\';
}

std::string ProtectedFolderIn(std::string_view folder, const std::vector<std::string>& protectedFolders) {
  for (const std::string& raw : protectedFolders) {
    // Entries that normalize to an empty string are skipped.
    const std::string p = NormalizeInstallPath(raw);
    if (p.empty()) continue;
    if (SamePath(folder, p) || PathInside(p, folder)) return p;
  }
  return {};
}

}  // namespace installer
