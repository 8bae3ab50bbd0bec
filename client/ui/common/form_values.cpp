/*
 * Turns form text into values and back. Amounts are parsed digit by digit into integer cents, wire
 * doubles are rounded to the nearest cent, cents are printed with two decimals, and number edits
 * are read leniently with saturation. The GBK helpers all find character boundaries the same way,
 * by walking from the start with CharSize. Counts, first and last slices, masks and substring
 * search therefore share one rule for lead bytes. The view functions do the work for the copying
 * ones, and GbkMaskInto does it for GbkMask.
 */
#include "client/ui/common/form_values.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace yy::client {

namespace {

// Twelve whole digits plus two decimals give at most 99999999999999 cents, far inside int64, so
// the accumulating loops in ParseCents cannot overflow.
constexpr int kMaxWholeDigits = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes of the character starting at `i` (a lead byte at the very end counts alone).
size_t CharSize(std::string_view gbk, size_t i) {
  const auto byte = static_cast<unsigned char>(gbk[i]);
  // A lead byte followed by any byte makes a two-byte character, whatever that second byte is. A
  // lead byte in the last position stays one character, so a loop stepping by this size never
  // passes the end.
  return (byte >= 0x81 && byte <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
}

// Byte offset where character number `count` starts (the end when the text is shorter).
size_t OffsetOfChar(std::string_view gbk, size_t count) {
  size_t i = 0;
  // Walks whole characters from offset 0. For "a" followed by AB 68 with count 2, it steps 1 and
  // then 2, returning offset 3.
  for (; count > 0 && i < gbk.size(); --count) i += CharSize(gbk, i);
  return i;
}

}  // namespace

std::optional<Cents> ParseCents(std::string_view text) {
  // Splits at the first dot only. A second dot lands in the fraction and fails the digit check, so
  // "1.2.3" is refused.
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // Only empty text or a lone "." has both parts empty; "7." and ".5" pass because one part is
  // present.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (whole.size() > kMaxWholeDigits || fraction.size() > 2) return std::nullopt;
  Cents cents = 0;
  for (char c : whole) {
    if (!IsDigit(c)) return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  // Exactly two fraction digits are always consumed, padding with '0'. For "12.5": 12, then 125,
  // then 1250.
  for (size_t i = 0; i < 2; ++i) {
    const char c = i < fraction.size() ? fraction[i] : '0';
    if (!IsDigit(c)) return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  return cents;
}

std::optional<Cents> ReadAmount(std::string_view text) {
  const std::string trimmed = TrimBlanks(text);
  // Blank text maps to 0 rather than nullopt, so the forms' range checks refuse it instead of
  // reporting a format error.
  if (trimmed.empty()) return Cents{0};
  return ParseCents(trimmed);
}

std::optional<Cents> CentsFromYuan(double yuan) {
  // The 1e12 bound keeps yuan * 100 well inside the range llround can return as long long.
  if (!std::isfinite(yuan) || std::fabs(yuan) > 1e12) return std::nullopt;
  // llround rounds halves away from zero after scaling. 0.1 + 0.2 scales to just above 30 and
  // gives 30; -0.05 gives -5.
  return static_cast<Cents>(std::llround(yuan * 100.0));
}

double YuanFromCents(Cents cents) { return static_cast<double>(cents) / 100.0; }

std::string FormatCents(Cents cents) {
  const bool negative = cents < 0;
  // Negating in unsigned arithmetic keeps the minimum int64 representable. Its magnitude
  // 9223372036854775808 splits into 92233720368547758 and 08.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char text[40];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned long long>(magnitude % 100));
  return text;
}

std::string FormatYuan(double yuan) {
  const std::optional<Cents> cents = CentsFromYuan(yuan);
  // A NaN, infinite or too large amount prints as "0.00" instead of failing.
  return cents ? FormatCents(*cents) : "0.00";
}

int32_t LeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // At most one sign is taken. Its direction is remembered and the digits accumulate as a positive
  // magnitude.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // The limit is 2147483648 for a negative number and 2147483647 otherwise. It is held in int64 so
  // the magnitude of INT32_MIN fits before it is negated.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Once the magnitude reaches the limit, it is clamped and the remaining digits are skipped. So
    // "99999999999" gives 2147483647, and the int64 accumulator never grows past 11 digits.
    if (value >= limit) {
      value = limit;
      while (i < text.size() && IsDigit(text[i])) ++i;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

size_t GbkCharCount(std::string_view gbk) {
  size_t chars = 0;
  for (size_t i = 0; i < gbk.size(); i += CharSize(gbk, i)) ++chars;
  return chars;
}

std::string_view GbkFirstCharsView(std::string_view gbk, size_t count) { return gbk.substr(0, OffsetOfChar(gbk, count)); }

std::string_view GbkLastCharsView(std::string_view gbk, size_t count) {
  const size_t chars = GbkCharCount(gbk);
  // Characters are counted first, then all but the last `count` are skipped from the front,
  // because a trail byte can look like ASCII and boundaries cannot be found walking backwards.
  // With 4 characters and count 3, the view starts at character 1.
  return gbk.substr(OffsetOfChar(gbk, count < chars ? chars - count : 0));
}

std::string GbkFirstChars(std::string_view gbk, size_t count) { return std::string(GbkFirstCharsView(gbk, count)); }

std::string GbkLastChars(std::string_view gbk, size_t count) { return std::string(GbkLastCharsView(gbk, count)); }

void GbkMaskInto(std::string_view gbk, size_t head, size_t tail, std::string_view stars, std::string& out) {
  // For a text shorter than head + tail the two slices overlap, so some characters appear on both
  // sides of the stars.
  const std::string_view first = GbkFirstCharsView(gbk, head), last = GbkLastCharsView(gbk, tail);
  // Clearing first means a string reused row after row keeps nothing from the previous row.
  out.clear();
  out.reserve(first.size() + stars.size() + last.size());
  out.append(first).append(stars).append(last);
}

std::string GbkMask(std::string_view gbk, size_t head, size_t tail, std::string_view stars) {
  std::string out;
  GbkMaskInto(gbk, head, tail, stars, out);
  return out;
}


std::string FormatLocalTime(const LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string TrimBlanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

bool GbkContains(std::string_view text, std::string_view needle) {
  // An empty needle matches any text, including empty text.
  if (needle.empty()) return true;
  for (size_t i = 0; i + needle.size() <= text.size();) {
    if (text.compare(i, needle.size(), needle) == 0) return true;
    const auto byte = static_cast<unsigned char>(text[i]);
    // Advances one whole character at a time, by the same rule as CharSize, so a match starting on
    // a trail byte is never tried.
    i += (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) ? 2 : 1;
  }
  return false;
}

}  // namespace yy::client
