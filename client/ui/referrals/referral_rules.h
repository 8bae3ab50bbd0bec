// Rules of the referral and blacklist pages and of the server answers they show. Portable.
// Texts returned are UTF-8; record texts are GBK as the server sends them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/protocol/replies.h"

namespace yy::client {

// An introducer's phone: 11 digits, the first "1", not the merchant's own phone.
bool IntroducerPhoneValid(std::string_view phone, std::string_view ownPhone);

// The answer to an introducer request: 0 added ("添加成功"), 254 not registered by real name,
// anything else a system error; the window opens again unless `added`.
struct IntroducerAnswer {
  bool added;
  const char* text;
  const char* caption;
};
IntroducerAnswer IntroducerResult(uint8_t result);

// A reward row after its index: phone, QQ (UTF-8), total, paid, and the two task counts, each
// capped at half the total. Counted in 64 bits and printed signed, so no value wraps.
std::vector<std::string> RewardCells(const protocol::ReferralRecord& record);

// The worker's ID-card number as shown: its first 8 characters, "*******", its last 3. Short
// numbers show whole, then the stars and their last 3 (GbkMask). GBK in and out.
std::string MaskedIdCard(std::string_view gbkIdCard);

// The answer to a blacklist addition (caption follows success: "恭喜" or "遗憾").
const char* AddBadUserText(uint8_t result);
// The answer to an invitation to do a task again (caption "提示").
const char* BuyAgainText(uint8_t result);

}  // namespace yy::client
