// Input checks of the login and registration windows, and the credit rank names.
// Texts are the GBK bytes the edits hold; the checks look at bytes, as the server does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yy::client {

// A login name is a mobile number (11 digits starting with 1) or an identity card number
// (15 or 18 digits).
bool IsValidLoginName(std::string_view name);

// Passwords are 6 to 16 characters (GBK text; a double-byte character counts once). The
// windows refuse a password holding a character GBK cannot represent with the same message
// rather than send it altered.
bool IsValidPasswordLength(std::string_view password);

// The one password rule of the login, the registration and the password change: the edit's text
// converted strictly to GBK (nullopt when a character has no GBK spelling; it must never reach
// the server as "?") and 6 to 16 characters long.
bool IsValidPassword(const std::optional<std::string>& gbk);

// A mobile number: exactly 11 digits, the first 1.
bool IsValidPhone(std::string_view phone);

// A QQ number: 5 to 13 digits.
bool IsValidQq(std::string_view qq);

// The rank name (UTF-8) for credit points: "新手" up to 3, ... "五黄冠" up to 20000000, "VIP" at
// exactly 20000001, empty above.
const char* CreditRankName(int32_t points);

// "rank(points)" as the level label shows it, points signed: "新手(-5)", "VIP(20000001)", "(20000002)".
std::string CreditRankLabel(int32_t points);

}  // namespace yy::client
