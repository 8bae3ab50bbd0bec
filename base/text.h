// Text conversion at the program's edges.
//
// The wire protocol, init.ini and the program's own strings are GBK (Windows code page 936);
// layout files are UTF-8; Windows UI is UTF-16. The strict forms return nullopt when the input
// holds a byte sequence that is invalid in its encoding, or a character the target encoding
// cannot represent. The lossy forms never fail: each bad sequence becomes U+FFFD (or '?' when
// the target is GBK), which is what display code wants for text from outside.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yy {

std::optional<std::string> GbkToUtf8(std::string_view gbk);
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

std::string GbkToUtf8Lossy(std::string_view gbk);
std::string Utf8ToGbkLossy(std::string_view utf8);

#ifdef _WIN32
std::optional<std::wstring> GbkToWide(std::string_view gbk);
std::optional<std::string> WideToGbk(std::wstring_view wide);
std::optional<std::wstring> Utf8ToWide(std::string_view utf8);
std::optional<std::string> WideToUtf8(std::wstring_view wide);

std::wstring GbkToWideLossy(std::string_view gbk);
std::string WideToGbkLossy(std::wstring_view wide);
#endif

}  // namespace yy
