/*
 * Checks login names, phone and QQ numbers by digits and length, counts GBK password characters,
 * and maps signed credit points to a rank name by scanning a table of ascending inclusive upper
 * bounds. The label joins that name with the points.
 */
#include "client/ui/common/account_rules.h"

namespace yy::client {
namespace {

// True on an empty view; callers reject empty input through their length checks.
bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

struct Rank {
  int32_t upTo;  // inclusive upper bound
  const char* name;
};

const Rank kRanks[] = {
    {3, "新手"},           {10, "一心"},          {40, "二心"},          {90, "三心"},
    {150, "四心"},         {250, "五心"},         {500, "一钻"},         {1000, "二钻"},
    {2000, "三钻"},        {5000, "四钻"},        {10000, "五钻"},       {20000, "一蓝冠"},
    {50000, "二蓝冠"},     {100000, "三蓝冠"},    {200000, "四蓝冠"},    {500000, "五蓝冠"},
    {1000000, "一黄冠"},   {2000000, "二黄冠"},   {5000000, "三黄冠"},   {10000000, "四黄冠"},
    {20000000, "五黄冠"},  {20000001, "VIP"},
};

}  // namespace

bool IsValidLoginName(std::string_view name) {
  if (!AllDigits(name)) return false;
  if (name.size() == 11) return name[0] == '1';
  return name.size() == 15 || name.size() == 18;
}

bool IsValidPasswordLength(std::string_view password) {
  size_t characters = 0;
  for (size_t i = 0; i < password.size(); ++i, ++characters) {
    const unsigned char c = static_cast<unsigned char>(password[i]);
    // A lead byte also consumes the byte after it, so "abc" plus three two-byte characters is 9
    // bytes but 6 characters. A lead byte at the very end still counts once.
    if (c >= 0x81 && c <= 0xFE) ++i;  // the lead byte of a double-byte character
  }
  return characters >= 6 && characters <= 16;
}

bool IsValidPassword(const std::optional<std::string>& gbk) { return gbk && IsValidPasswordLength(*gbk); }

bool IsValidPhone(std::string_view phone) { return phone.size() == 11 && phone[0] == '1' && AllDigits(phone); }

bool IsValidQq(std::string_view qq) { return qq.size() >= 5 && qq.size() <= 13 && AllDigits(qq); }

const char* CreditRankName(int32_t points) {
  // The first bound not below the points wins, so every negative value lands on the first rank and
  // 20000002 or more finds no rank.
  for (const Rank& rank : kRanks) {
    if (points <= rank.upTo) return rank.name;
  }
  return "";
}

std::string CreditRankLabel(int32_t points) {
  return std::string(CreditRankName(points)) + "(" + std::to_string(points) + ")";
}

}  // namespace yy::client
