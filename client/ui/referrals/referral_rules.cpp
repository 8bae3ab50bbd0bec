/*
 * Turns the referral and blacklist pages' inputs and server result codes into checks, shown texts
 * and table cells. Each function is stateless and independent of the others.
 */
#include "client/ui/referrals/referral_rules.h"

#include <algorithm>

#include "base/text.h"
#include "client/ui/common/form_values.h"

namespace yy::client {

bool IntroducerPhoneValid(std::string_view phone, std::string_view ownPhone) {
  return phone.size() == 11 && phone[0] == '1' &&
         std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; }) && phone != ownPhone;
}

IntroducerAnswer IntroducerResult(uint8_t result) {
  if (result == 0) return {true, "添加成功", "恭喜"};
  if (result == 254) return {false, "所填介绍人未在平台实名注册，添加失败", "提示"};
  return {false, "系统错误", "提示"};
}

std::vector<std::string> RewardCells(const protocol::ReferralRecord& record) {
  const int64_t total = record.totalReward;
  // Widened to 64 bits so 2 * count cannot wrap. For example, with total 11 and count 6, 12 > 11,
  // so 11 / 2 = 5 is shown.
  auto capped = [total](int64_t count) { return 2 * count > total ? total / 2 : count; };
  return {GbkToUtf8Lossy(record.phone),
          GbkToUtf8Lossy(record.qq),
          std::to_string(total),
          std::to_string(static_cast<int64_t>(record.rewardPaid)),
          std::to_string(capped(record.tasksPublished)),
          std::to_string(capped(record.tasksTaken))};
}

std::string MaskedIdCard(std::string_view gbkIdCard) { return GbkMask(gbkIdCard, 8, 3, "*******"); }

const char* AddBadUserText(uint8_t result) {
  return result == 0 ? "添加成功" : "添加失败,可能该刷手已经被添加过";
}

const char* BuyAgainText(uint8_t result) {
  // Tested before the >= 128 branch, because 254 would otherwise read as a system error. Every
  // code from 0 to 127 counts as sent.
  if (result == 254) return "邀请已经发送过一次，刷手未完成不能再次邀请";
  if (result >= 128) return "系统错误";
  return "邀请已经成功发送，待刷手匹配任务";
}

}  // namespace yy::client
