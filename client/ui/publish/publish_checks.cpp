/*
 * Validates the publish form before anything is sent. Digits and DaysInMonth exist only for
 * IsWellFormedLaterTime, which checks a scheduled time character by character and then against the
 * calendar. CheckPublishForm reads the typed texts through LeadingInt, TypedCents and ReadAmount,
 * then runs its checks in a fixed order. The first check that fails returns its running number and
 * a UTF-8 message. The balance checks price the form through ComputePreview, so they agree with
 * what the preview would show for the same form.
 */
#include "client/ui/publish/publish_checks.h"

#include <cstdio>

#include "base/text.h"
#include "client/ui/common/form_values.h"
#include "client/ui/publish/publish_preview.h"

namespace yy::client {

namespace {

// Reads `count` characters starting at `at` as a decimal number and fails on any non-digit. It
// does no bounds check, so the caller must ensure that at + count does not exceed the size. At
// most four digits are read, so the largest value is 9999 and `v` cannot overflow.
bool Digits(std::string_view text, size_t at, size_t count, int* value) {
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = v;
  return true;
}

// `month` must already be 1..12, because kDays is indexed with month - 1. The leap rule gives 2028
// a 29-day February and 2027 a 28-day one, so "2027-02-29" fails.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool IsWellFormedLaterTime(std::string_view text) {
  // Checking the exact length first puts every fixed index used below, up to 18, inside the text.
  if (text.size() != 19) return false;
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return false;
  LocalTime t;
  if (!Digits(text, 0, 4, &t.year) || !Digits(text, 5, 2, &t.month) || !Digits(text, 8, 2, &t.day) ||
      !Digits(text, 11, 2, &t.hour) || !Digits(text, 14, 2, &t.minute) || !Digits(text, 17, 2, &t.second)) {
    return false;
  }
  // The month is range-checked here, before DaysInMonth uses it as an array index.
  if (t.year < 2000 || t.year > 2099 || t.month < 1 || t.month > 12) return false;
  if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
  return t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

// `number` is raised before each check, so a failure reports the check it belongs to. Checks 9 and
// 10 each have two conditions: a format failure and a range failure under the same number.
PublishCheckFailure CheckPublishForm(const PublishForm& form, const PublishAccount& account, const std::string& now) {
  const bool remote = form.orderType == kOrderRemote;
  const bool special = form.specialPrice;
  const Cents principal = TypedCents(form.principal);
  const Cents listPrice = TypedCents(form.listPrice);
  const int64_t taskCount = LeadingInt(form.taskCount);
  static const std::string kPlatformName = Utf8ToGbkLossy("鹬鹬平台");
  static const std::string kShopNameWord = Utf8ToGbkLossy("店名");

  int number = 0;
  // The lambda captures `number` by reference, so it reports the value at the moment of failure,
  // not the value it had when the lambda was made.
  auto fail = [&](const char* message) { return PublishCheckFailure{number, message}; };
  auto in = [](int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; };

  ++number;  // 1
  if (!in(form.minLevel, 0, 6) || !in(form.maxLevel, 0, 6)) return fail("请选择小号等级区间");
  ++number;  // 2
  if (form.maxLevel < form.minLevel) return fail("小号最大等级需要大于等于小号最小等级");
  ++number;  // 3
  if (special && remote) return fail("鹬鹬特价任务不可以发布远程单");
  ++number;  // 4
  if (!in(LeadingInt(form.regTime), 0, 99999)) return fail("注册时间设置错误");
  ++number;  // 5
  if (LeadingInt(form.weekCount) < 5) return fail("周交易数应大于等于5");
  ++number;  // 6
  if (LeadingInt(form.monthCount) < 15) return fail("月交易数应大于等于15");
  ++number;  // 7
  if (LeadingInt(form.halfCount) < 90) return fail("半年交易数应大于等于90");
  ++number;  // 8
  if (taskCount < 1) return fail("任务个数设置错误");
  ++number;  // 9
  // Remote orders skip the principal checks entirely, so principal "0" passes for them. For other
  // orders the range is 1..500000 cents, which is 0.01 to 5000.00, even though the message says
  // 0-5000.
  if (!remote && !ReadAmount(form.principal)) {
    return fail(special ? "鹬鹬特价优惠多少 请填写数字，最多两位小数" : "单个任务本金 请填写数字，最多两位小数");
  }
  if (!remote && !in(principal, 1, 500000)) {
    return fail(special ? "鹬鹬特价优惠多少 需在0-5000之间" : "单个任务本金 需在0-5000之间");
  }
  ++number;  // 10
  if (special && !ReadAmount(form.listPrice)) return fail("原价 请填写数字，最多两位小数");
  if (special && !in(listPrice, 1, 500000)) return fail("原价 需在0-5000之间");
  ++number;  // 11
  // Both amounts are compared in cents, and equal amounts pass: a discount of 100 against a list
  // price of 100 is accepted.
  if (special && principal > listPrice) return fail("鹬鹬特价优惠幅度须小于原价");
  ++number;  // 12
  if (form.later && !IsWellFormedLaterTime(form.laterTime)) return fail("定时发布时间格式不对");
  ++number;  // 13
  // A plain string comparison orders the times correctly because check 12 has already forced the
  // fixed, zero-padded width. A time equal to `now` is not earlier, so it passes.
  if (form.later && form.laterTime < now) return fail("定时发布时间须是未来时间");
  ++number;  // 14
  if (form.platformAdvance && !account.phoneVerified && !account.realNameFlag) {
    return fail("手机认证后才能发布垫付任务，请编辑 商家 发送到手机13900001111，并联系客服(QQ1357924680)进行认证");
  }
  // 15, 16: the whole set must be covered, priced as the form is now.
  const CommissionPreview preview = ComputePreview(form, account);
  // Each task costs its principal plus the previewed commission, and the total is multiplied by
  // the task count. A count such as 99999999999 gives a need above any balance, so it fails check
  // 16 instead of wrapping to a small number.
  const Cents needed = SaturatingMul(principal + preview.commission(), taskCount);
  ++number;  // 15
  // The platform's advance lets the need exceed the balance by up to 50000 cents (500 yuan). For
  // example, a need of 21300 cents against a balance of -28700 gives -28700 + 50000 = 21300, so it
  // just passes.
  if (form.platformAdvance && needed > account.balanceCents + 50000) return fail("平台垫付上限为500，请先充值");
  ++number;  // 16
  if (!form.platformAdvance && needed > account.balanceCents) return fail("余额不足，请先充值或者手机认证后可使用平台垫付");
  ++number;  // 17
  // The minutes are widened to 64 bits before multiplying by 60, so a huge typed value cannot
  // overflow. The allowed range of 0..3600 seconds is 0..60 minutes.
  if (!in(int64_t{LeadingInt(form.taskInterval)} * 60, 0, 3600)) return fail("任务间隔时间应不小于0且不大于60分钟");
  ++number;  // 18
  if (!in(LeadingInt(form.accountInterval), 0, 30)) return fail("小号间隔时间设置错误(0-30)");
  ++number;  // 19
  if (!in(LeadingInt(form.buyerInterval), 0, 30)) return fail("买家间隔时间设置错误(0-30)");
  // Blanks are trimmed before the store-name checks, so a name of only blanks fails check 20. The
  // platform-name comparison is made on trimmed GBK bytes.
  const std::string storeName = TrimBlanks(form.storeName);
  ++number;  // 20
  if (storeName.empty()) return fail("请填写店铺旺旺名");
  ++number;  // 21
  if (storeName == kPlatformName) return fail("店铺旺旺名与平台名称相同，不能发布任务");
  ++number;  // 22
  if (TrimBlanks(form.enterWay).empty()) return fail("请填写入店方式");
  ++number;  // 23
  // The shop word is searched as GBK characters, so bytes that match only across two characters do
  // not count.
  if (form.orderType == kOrderPhone && !GbkContains(form.enterWay, kShopNameWord)) {
    return fail("手机单需要在入店方式里给出店铺名称，格式 店名:XXX");
  }
  ++number;  // 24
  if (form.picture1Name.empty()) return fail("第一张宝贝图片必须选择");
  ++number;  // 25
  if (form.linkIndex == 1 && form.picture2Name.empty()) return fail("请截图第二张宝贝图片");
  // A returning account made only of blanks counts as empty, so it does not make the order a
  // returning one.
  const bool returning = !TrimBlanks(form.returningAccount).empty();
  ++number;  // 26
  if (special && returning) return fail("回头客单不能是鹬鹬特价，非回头客单请清空 回头客指定小号");
  ++number;  // 27
  // Hesitation is ignored when a special price is set, just as BuildPublishMessage sets the
  // hesitation bit only when there is no special price.
  if (!special && form.hesitation && returning) return fail("回头客单不能是纠结单，非回头客单请清空 回头客指定小号");
  ++number;  // 28
  if (form.followUp && !in(LeadingInt(form.followUpDays), 1, 15)) return fail("追评时隔应在1-15天之间");
  ++number;  // 29
  if (form.pictureReview && taskCount != 1) return fail("需要晒图的，任务个数只能设置为1");
  ++number;  // 30
  if (form.pictureReview) {
    bool any = false;
    // At least one of the five review slots must hold a name; it does not matter which one.
    for (const std::string& name : form.reviewPictures) any = any || !name.empty();
    if (!any) return fail("请添加晒图图片，1-5张");
  }
  return {};
}

}  // namespace yy::client
