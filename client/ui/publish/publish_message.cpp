/*
 * Turns the publish form into the publish request and turns the server's result into a caption and
 * text. WithoutQuotes and WithoutListPriceSuffix clean GBK texts byte-wise, relying on the ASCII
 * bytes they touch never being GBK trail bytes. BuildPublishMessage copies the form field by
 * field, reading typed numbers with LeadingInt and amounts with TypedCents. It also encodes the
 * "not collected" choices and the order-kind bits. PublishResultText maps the server's result byte
 * to fixed UTF-8 messages.
 */
#include "client/ui/publish/publish_message.h"

#include <algorithm>

#include "base/text.h"
#include "client/ui/common/form_values.h"
#include "client/ui/publish/publish_checks.h"
#include "client/ui/publish/publish_preview.h"

namespace yy::client {

std::string WithoutListPriceSuffix(std::string text) {
  // The blank and the digits are ASCII bytes no GBK character ends in, so a match found from the
  // end starts on a character boundary.
  static const std::string kSuffix = Utf8ToGbkLossy(" 原价：");
  // Each pass strips one " 原价：<digits and dots>" tail and then tries again. For example, "x
  // 原价：120.00 原价：99" loses both tails and becomes "x".
  for (;;) {
    size_t amount = text.size();
    while (amount > 0 && ((text[amount - 1] >= '0' && text[amount - 1] <= '9') || text[amount - 1] == '.')) --amount;
    // The text is returned unchanged if it has no trailing amount, is too short to hold the
    // suffix, or the amount is not preceded by the suffix. So a text ending in " 原价：" with no
    // amount is kept as it is.
    if (amount == text.size() || amount < kSuffix.size() ||
        text.compare(amount - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
      return text;
    }
    // Erasing from the start of the suffix removes the suffix and its amount together, so the next
    // pass sees the text that came before them.
    text.erase(amount - kSuffix.size());
  }
}

std::string WithoutQuotes(std::string text) {
  // 0x27 is never a GBK trail byte, so a byte-wise replace cannot split a character.
  std::replace(text.begin(), text.end(), '\'', ' ');
  return text;
}

protocol::PublishTaskShaituSnd BuildPublishMessage(const PublishForm& form, const PublishAccount& account,
                                                   const std::string& publishTime,
                                                   const std::array<ProductPicture, 2>& pictures) {
  constexpr int kNotCollected = 10;
  protocol::PublishTaskShaituSnd m;
  m.userId = account.userId;
  m.accountName = account.accountName;
  m.storeType = form.storeType;
  // The combo index is zero-based, so one link, two links and a bundle are sent as 1, 2 and 3.
  m.linkCount = form.linkIndex + 1;
  m.needRealName = form.needRealName;
  m.minRegMonths = LeadingInt(form.regTime);
  m.minLevel = form.minLevel;
  m.maxWeekTrades = LeadingInt(form.weekCount);
  m.maxMonthTrades = LeadingInt(form.monthCount);
  m.maxHalfYearTrades = LeadingInt(form.halfCount);
  m.confirmCount = 0;
  m.needSignFor = form.needSignFor;
  m.needChat = form.needChat;
  m.regionMask = form.regionMask;
  m.shopName = form.storeName;
  m.picture1Name = pictures[0].name;
  m.picture2Name = pictures[1].name;
  m.enterWay = WithoutQuotes(form.enterWay);
  if (form.specialPrice) {
    // The tail is stripped first, so republishing an already-suffixed text replaces its list price
    // instead of adding a second one.
    m.enterWay = WithoutListPriceSuffix(m.enterWay) + Utf8ToGbkLossy(" 原价：") + FormatCents(TypedCents(form.listPrice));
  }
  m.comment = WithoutQuotes(form.comment);
  m.taskCount = LeadingInt(form.taskCount);
  // The minutes are multiplied in 64 bits and clamped to the int32 range, so a huge typed interval
  // becomes INT32_MAX seconds instead of wrapping. For example, 60 minutes becomes 3600 seconds.
  m.taskIntervalSec = static_cast<int32_t>(std::clamp<int64_t>(int64_t{LeadingInt(form.taskInterval)} * 60, INT32_MIN, INT32_MAX));
  m.principal = YuanFromCents(TypedCents(form.principal));
  m.noExpertAccounts = form.noExpertAccounts;
  m.accountIntervalDays = LeadingInt(form.accountInterval);
  m.buyerIntervalDays = LeadingInt(form.buyerInterval);
  m.publishTime = publishTime;
  m.platformAdvance = form.platformAdvance;
  // Two other shops with the store not collected are sent as 12; with the store collected they are
  // sent as 2.
  m.otherShops = form.otherShops + (form.collectStore ? 0 : kNotCollected);
  m.otherShopSeconds = form.otherShopSeconds;
  int32_t* minutes[] = {&m.product1Minutes, &m.product2Minutes, &m.product3Minutes, &m.product4Minutes,
                        &m.product5Minutes};
  for (size_t i = 0; i < 5; ++i) {
    *minutes[i] = form.productMinutes[i] + (form.collectProduct[i] ? 0 : kNotCollected);
  }
  m.specialPrice = form.specialPrice;
  m.picture1 = pictures[0].bytes;
  m.picture2 = pictures[1].bytes;
  m.orderKind = form.orderType;
  // Special price and hesitation never both appear in the order kind. For example, a phone order
  // with a special price is 4 | 8 = 12, and a PC order with hesitation is 1 | 16 = 17.
  if (form.specialPrice) {
    m.orderKind |= kOrderKindSpecialPrice;
  } else if (form.hesitation) {
    m.orderKind |= kOrderKindHesitation;
  }
  m.autoRepublish = form.autoRepublish;
  m.maxLevel = form.maxLevel;
  m.linkedShops = form.linkedShops;
  // A list price only means something for a special price; never carry an old one over.
  m.listPrice = form.specialPrice ? YuanFromCents(TypedCents(form.listPrice)) : 0;
  m.returningAccount = TrimBlanks(form.returningAccount);
  m.sex = form.sex;
  m.pictureReview = form.pictureReview;
  m.followUpReview = form.followUp;
  std::string* review[] = {&m.reviewPicture1, &m.reviewPicture2, &m.reviewPicture3, &m.reviewPicture4,
                           &m.reviewPicture5};
  // Names only go out with picture review on: only then are their bytes uploaded.
  for (size_t i = 0; i < 5; ++i) *review[i] = form.pictureReview ? form.reviewPictures[i] : std::string();
  // Follow-up days are sent only with follow-up on; otherwise 0 is sent, whatever the field holds.
  m.followUpDays = form.followUp ? LeadingInt(form.followUpDays) : 0;
  return m;
}

ResultText PublishResultText(int result, bool platformAdvance) {
  // Only the low byte counts, so a result of 254 reads as -2 (balance too low) and 256 reads as 0
  // (success).
  const auto code = static_cast<signed char>(result);
  if (code == 0) {
    return {"恭喜", platformAdvance ? "发布成功！请在任务完成(买家付款)后的第二天结束前充值还款，否则将被退单封号" : "发布成功"};
  }
  // Any other negative or positive code is shown as a system error.
  switch (code) {
    case -2: return {"发布失败", "余额不足"};
    case -3: return {"发布失败", "发布失败，其他会员已经用平台垫付发布了该店铺的任务，充值可以继续发布"};
    case -4: return {"发布失败", "请先联系客服(QQ1357924680)交钱入会"};
    case -5: return {"发布失败", "回头客单指定的小号在平台非正常状态"};
    case -6: return {"发布失败", "回头客单指定的小号不能是发布者自己的"};
    default: return {"发布失败", "系统错误"};
  }
}

}  // namespace yy::client
