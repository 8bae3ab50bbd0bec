// Values the pages read from and show in their forms: money as integer cents, the lenient
// "leading digits" reading of number edits, and GBK text cut by characters.
// Portable; texts are GBK bytes unless a name says otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yy::client {

// ---- Money ----
// Amounts are counted in cents so that sums and comparisons are exact; doubles only appear
// where the wire carries them.
using Cents = int64_t;

// A typed amount: digits with at most two decimals ("12", "12.5", "12.50", "0.01", ".5").
// Refused (nullopt): empty text, signs, spaces, exponents, hex, "nan"/"inf", a third decimal,
// more than 12 whole digits.
std::optional<Cents> ParseCents(std::string_view text);

// An amount edit's text as the money forms read it: blanks around the amount are ignored, blank
// text is 0 (the forms' range checks refuse it), anything else `ParseCents` refuses is nullopt
// ("100元", "1 00", "1.234"): the forms say it is not an amount rather than out of range.
std::optional<Cents> ReadAmount(std::string_view text);

// The cents nearest to a wire amount in yuan; nullopt for NaN, infinities and amounts beyond
// a trillion yuan.
std::optional<Cents> CentsFromYuan(double yuan);

// A cents amount as yuan for the wire.
double YuanFromCents(Cents cents);

// "%0.2f" of the amount: "12.50", "-0.05", "0.00".
std::string FormatCents(Cents cents);

// "%0.2f" of a wire amount; "0.00" when it has no cents value.
std::string FormatYuan(double yuan);

// ---- Numbers typed into edits ----
// The leading digits of `text` as a number (after optional spaces and one sign), 0 when
// there are none; saturates at the int32 range instead of wrapping.
int32_t LeadingInt(std::string_view text);

// ---- GBK text by characters ----
// A GBK character is one byte below 0x81, or a lead byte 0x81..0xFE with the byte after it.
// A lead byte at the very end counts as one character. Trail bytes may be ASCII letters
// ("玥" is AB 68), so boundaries are always found from the start of the text.
size_t GbkCharCount(std::string_view gbk);
std::string GbkFirstChars(std::string_view gbk, size_t count);
std::string GbkLastChars(std::string_view gbk, size_t count);
// The first `head` and last `tail` characters with `stars` between them ("8 + ******* + 3":
// GbkMask(id, 8, 3, "*******")). A short text shows whole, then the stars, then its last `tail`
// characters again: the lists show buyers and ID numbers this way.
std::string GbkMask(std::string_view gbk, size_t head, size_t tail, std::string_view stars);
// The same as views into `gbk`, and a mask written into `out`: long lists slice every row.
std::string_view GbkFirstCharsView(std::string_view gbk, size_t count);
std::string_view GbkLastCharsView(std::string_view gbk, size_t count);
void GbkMaskInto(std::string_view gbk, size_t head, size_t tail, std::string_view stars, std::string& out);

// ---- Times and plain texts ----
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "%04d-%02d-%02d %02d:%02d:%02d", the form every time on the page and the wire uses.
std::string FormatLocalTime(const LocalTime& time);

// `text` without blanks, tabs and line breaks at either end.
std::string TrimBlanks(std::string_view text);

// True when GBK `text` holds GBK `needle` at a character boundary.
bool GbkContains(std::string_view text, std::string_view needle);

}  // namespace yy::client
