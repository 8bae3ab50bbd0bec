// Text conversion through the Windows code-page functions (code page 936 = GBK).
#include "base/text.h"

#include <windows.h>

#include <climits>

namespace yy {
namespace {

constexpr UINT kGbk = 936;

// Two calls: the first, with no buffer, returns the needed length; the second fills a string of
// exactly that length. A zero count or a differing second count is failure. With strict set,
// invalid input such as a lead byte cut off at the end fails the call instead of being replaced.
std::optional<std::wstring> ToWide(UINT codePage, std::string_view in, bool strict) {
  if (in.empty()) return std::wstring();
  // The Windows calls take an int length, so longer input is refused rather than cut.
  if (in.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
  const int inLen = static_cast<int>(in.size());
  int n = MultiByteToWideChar(codePage, flags, in.data(), inLen, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(n), L'\0');
  if (MultiByteToWideChar(codePage, flags, in.data(), inLen, out.data(), n) != n) return std::nullopt;
  return out;
}

std::optional<std::string> FromWide(UINT codePage, std::wstring_view in, bool strict) {
  if (in.empty()) return std::string();
  if (in.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const int inLen = static_cast<int>(in.size());
  // UTF-8 refuses the default-character arguments; GBK takes them and tells us about losses.
  const bool utf8 = codePage == CP_UTF8;
  // For GBK, WC_NO_BEST_FIT_CHARS keeps a character without a GBK form from becoming a look-alike:
  // it is written as "?" and sets usedDefault.
  const DWORD flags = utf8 ? (strict ? WC_ERR_INVALID_CHARS : 0) : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultArg = utf8 ? nullptr : &usedDefault;
  const char* defaultChar = utf8 ? nullptr : "?";
  int n = WideCharToMultiByte(codePage, flags, in.data(), inLen, nullptr, 0, defaultChar, usedDefaultArg);
  if (n <= 0) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  if (WideCharToMultiByte(codePage, flags, in.data(), inLen, out.data(), n, defaultChar, usedDefaultArg) != n)
    return std::nullopt;
  // The strict form rejects the whole result when any character became "?"; the lossy form keeps
  // it.
  if (strict && usedDefault) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::wstring> GbkToWide(std::string_view gbk) { return ToWide(kGbk, gbk, true); }
std::optional<std::string> WideToGbk(std::wstring_view wide) { return FromWide(kGbk, wide, true); }
std::optional<std::wstring> Utf8ToWide(std::string_view utf8) { return ToWide(CP_UTF8, utf8, true); }
std::optional<std::string> WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide, true); }

std::wstring GbkToWideLossy(std::string_view gbk) { return ToWide(kGbk, gbk, false).value_or(std::wstring()); }
std::string WideToGbkLossy(std::wstring_view wide) { return FromWide(kGbk, wide, false).value_or(std::string()); }

// The GBK and UTF-8 pairs go through UTF-16, and either step failing fails the whole call.
std::optional<std::string> GbkToUtf8(std::string_view gbk) {
  auto wide = GbkToWide(gbk);
  if (!wide) return std::nullopt;
  return WideToUtf8(*wide);
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  auto wide = Utf8ToWide(utf8);
  if (!wide) return std::nullopt;
  return WideToGbk(*wide);
}

// Both steps run without the strict flags, so bad input is replaced instead of refused; only a
// failing call gives the empty string.
std::string GbkToUtf8Lossy(std::string_view gbk) {
  return FromWide(CP_UTF8, GbkToWideLossy(gbk), false).value_or(std::string());
}

std::string Utf8ToGbkLossy(std::string_view utf8) {
  return WideToGbkLossy(ToWide(CP_UTF8, utf8, false).value_or(std::wstring()));
}

}  // namespace yy
