/*
 * Tests the publish checks by starting from a form and an account that pass (Valid and Rich). Each
 * case changes one thing and expects the exact check number and message. A second table lists edge
 * values that must still pass. Separate tests cover the GBK character-boundary search for the shop
 * word and the scheduled-time format, including calendar edges.
 */
#include "client/ui/publish/publish_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/text.h"

namespace {

using namespace yy::client;

// A fixed "now" keeps check 13 and the scheduled-time edges deterministic; "now" itself is a
// well-formed time.
const char* const kNow = "2026-12-14 18:30:00";

// Form texts hold GBK bytes, so Chinese literals must be converted before they go into the form or
// are compared with it.
std::string G(const char* utf8) { return yy::Utf8ToGbkLossy(utf8); }

// The shortest form that passes every check: store name, principal 100, two tasks, an enter way
// and a first picture. From the balance cases below, it needs 21100 cents (211.00) without the
// platform's advance and 21300 cents (213.00) with it.
PublishForm Valid() {
  PublishForm form;
  form.storeName = G("小店");
  form.principal = "100";
  form.taskCount = "2";
  form.enterWay = G("搜索 连衣裙");
  form.picture1Name = "20261214183000_138001.jpeg";
  form.otherShops = 0;  // browsing of one minute: no floating commission
  form.productMinutes = {1, 0, 0, 0, 0};
  return form;
}

// A balance of 10000000 cents is far above the 213.00 the valid form can need, so balance checks
// fail only where a case lowers the balance.
PublishAccount Rich() {
  PublishAccount account;
  account.balanceCents = 10000000;
  return account;
}

TEST(PublishChecks, ValidFormPasses) { EXPECT_EQ(CheckPublishForm(Valid(), Rich(), kNow).number, 0); }

// Failing with the expected number also shows that every earlier check passed after the change. So
// each case proves that its change trips only its own check.
TEST(PublishChecks, EachCheckFailsAloneWithItsText) {
  struct Case {
    int number;
    const char* message;
    std::function<void(PublishForm&, PublishAccount&)> change;
  };
  const Case cases[] = {
      {1, "请选择小号等级区间", [](PublishForm& f, PublishAccount&) { f.minLevel = -1; }},
      {1, "请选择小号等级区间", [](PublishForm& f, PublishAccount&) { f.maxLevel = 7; }},
      {2, "小号最大等级需要大于等于小号最小等级", [](PublishForm& f, PublishAccount&) { f.minLevel = 3; f.maxLevel = 2; }},
      {3, "鹬鹬特价任务不可以发布远程单", [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.orderType = kOrderRemote; }},
      {4, "注册时间设置错误", [](PublishForm& f, PublishAccount&) { f.regTime = "100000"; }},
      {4, "注册时间设置错误", [](PublishForm& f, PublishAccount&) { f.regTime = "-1"; }},
      {5, "周交易数应大于等于5", [](PublishForm& f, PublishAccount&) { f.weekCount = "4"; }},
      {6, "月交易数应大于等于15", [](PublishForm& f, PublishAccount&) { f.monthCount = "14"; }},
      {7, "半年交易数应大于等于90", [](PublishForm& f, PublishAccount&) { f.halfCount = "89"; }},
      {8, "任务个数设置错误", [](PublishForm& f, PublishAccount&) { f.taskCount = "0"; }},
      {8, "任务个数设置错误", [](PublishForm& f, PublishAccount&) { f.taskCount = ""; }},
      {9, "单个任务本金 需在0-5000之间", [](PublishForm& f, PublishAccount&) { f.principal = "0"; }},
      {9, "单个任务本金 需在0-5000之间", [](PublishForm& f, PublishAccount&) { f.principal = "5000.01"; }},
      {9, "单个任务本金 需在0-5000之间", [](PublishForm& f, PublishAccount&) { f.principal = ""; }},
      {9, "单个任务本金 请填写数字，最多两位小数", [](PublishForm& f, PublishAccount&) { f.principal = "1.234"; }},
      {9, "单个任务本金 请填写数字，最多两位小数", [](PublishForm& f, PublishAccount&) { f.principal = "100元"; }},
      {9, "鹬鹬特价优惠多少 请填写数字，最多两位小数", [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.principal = "1 0"; }},
      {9, "鹬鹬特价优惠多少 需在0-5000之间", [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.principal = "0"; }},
      {10, "原价 需在0-5000之间", [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.listPrice = "0"; }},
      {10, "原价 需在0-5000之间", [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.listPrice = "5000.01"; }},
      {10, "原价 请填写数字，最多两位小数", [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.listPrice = "120元"; }},
      {11, "鹬鹬特价优惠幅度须小于原价", [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.listPrice = "99.99"; }},
      {12, "定时发布时间格式不对", [](PublishForm& f, PublishAccount&) { f.later = true; f.laterTime = "2027-02-31 10:00:00"; }},
      {13, "定时发布时间须是未来时间", [](PublishForm& f, PublishAccount&) { f.later = true; f.laterTime = "2026-12-14 18:29:59"; }},
      {14, "手机认证后才能发布垫付任务，请编辑 商家 发送到手机13900001111，并联系客服(QQ1357924680)进行认证",
       [](PublishForm& f, PublishAccount&) { f.platformAdvance = true; }},
      // (100 + 5.5 base + 1 floating) x 2 = 213.00 against a balance of 212.99 + 500
      {15, "平台垫付上限为500，请先充值",
       [](PublishForm& f, PublishAccount& a) { f.platformAdvance = true; a.phoneVerified = true; a.balanceCents = 21299 - 50000; }},
      {16, "余额不足，请先充值或者手机认证后可使用平台垫付", [](PublishForm&, PublishAccount& a) { a.balanceCents = 21099; }},
      {16, "余额不足，请先充值或者手机认证后可使用平台垫付", [](PublishForm& f, PublishAccount&) { f.taskCount = "99999999999"; }},
      {17, "任务间隔时间应不小于0且不大于60分钟", [](PublishForm& f, PublishAccount&) { f.taskInterval = "61"; }},
      {17, "任务间隔时间应不小于0且不大于60分钟", [](PublishForm& f, PublishAccount&) { f.taskInterval = "-1"; }},
      {17, "任务间隔时间应不小于0且不大于60分钟", [](PublishForm& f, PublishAccount&) { f.taskInterval = "99999999999"; }},
      {18, "小号间隔时间设置错误(0-30)", [](PublishForm& f, PublishAccount&) { f.accountInterval = "31"; }},
      {19, "买家间隔时间设置错误(0-30)", [](PublishForm& f, PublishAccount&) { f.buyerInterval = "-1"; }},
      {20, "请填写店铺旺旺名", [](PublishForm& f, PublishAccount&) { f.storeName = "  "; }},
      {21, "店铺旺旺名与平台名称相同，不能发布任务", [](PublishForm& f, PublishAccount&) { f.storeName = G("鹬鹬平台"); }},
      {22, "请填写入店方式", [](PublishForm& f, PublishAccount&) { f.enterWay = "\r\n"; }},
      {23, "手机单需要在入店方式里给出店铺名称，格式 店名:XXX", [](PublishForm& f, PublishAccount&) { f.orderType = kOrderPhone; }},
      {24, "第一张宝贝图片必须选择", [](PublishForm& f, PublishAccount&) { f.picture1Name.clear(); }},
      {25, "请截图第二张宝贝图片", [](PublishForm& f, PublishAccount&) { f.linkIndex = 1; }},
      {26, "回头客单不能是鹬鹬特价，非回头客单请清空 回头客指定小号",
       [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.listPrice = "200"; f.returningAccount = "tb_1"; }},
      {27, "回头客单不能是纠结单，非回头客单请清空 回头客指定小号",
       [](PublishForm& f, PublishAccount&) { f.hesitation = true; f.returningAccount = " tb_1 "; }},
      {28, "追评时隔应在1-15天之间", [](PublishForm& f, PublishAccount&) { f.followUp = true; f.followUpDays = "0"; }},
      {28, "追评时隔应在1-15天之间", [](PublishForm& f, PublishAccount&) { f.followUp = true; f.followUpDays = "16"; }},
      {29, "需要晒图的，任务个数只能设置为1",
       [](PublishForm& f, PublishAccount&) { f.pictureReview = true; f.reviewPictures[2] = "x.jpg"; }},
      {30, "请添加晒图图片，1-5张", [](PublishForm& f, PublishAccount&) { f.pictureReview = true; f.taskCount = "1"; }},
  };
  // Each case starts from fresh copies, so no change leaks into the next case.
  for (const Case& c : cases) {
    PublishForm form = Valid();
    PublishAccount account = Rich();
    c.change(form, account);
    const PublishCheckFailure failure = CheckPublishForm(form, account, kNow);
    EXPECT_EQ(failure.number, c.number) << c.message;
    // A passing form returns a null message, which is turned into "" here so that EXPECT_STREQ
    // gets a string.
    EXPECT_STREQ(failure.message ? failure.message : "", c.message);
  }
}

// Boundary values that must be accepted: exact balances, exact limits of the intervals and
// follow-up days, a scheduled time equal to now, and blanks around amounts.
TEST(PublishChecks, EdgesThatPass) {
  const std::function<void(PublishForm&, PublishAccount&)> passing[] = {
      // A remote order with principal 0.
      [](PublishForm& f, PublishAccount&) { f.orderType = kOrderRemote; f.principal = "0"; },
      // A bundle needs no second picture.
      [](PublishForm& f, PublishAccount&) { f.linkIndex = 2; },
      // Scheduled exactly now, and a later year that the old year list refused.
      [](PublishForm& f, PublishAccount&) { f.later = true; f.laterTime = kNow; },
      [](PublishForm& f, PublishAccount&) { f.later = true; f.laterTime = "2027-03-01 00:00:00"; },
      // Exactly the balance; exactly balance + 500 with the platform's advance.
      [](PublishForm&, PublishAccount& a) { a.balanceCents = 21100; },
      [](PublishForm& f, PublishAccount& a) { f.platformAdvance = true; a.realNameFlag = true; a.balanceCents = 21300 - 50000; },
      [](PublishForm& f, PublishAccount&) { f.orderType = kOrderPhone; f.enterWay = G("店名:小店"); },
      [](PublishForm& f, PublishAccount&) { f.taskInterval = "60"; f.accountInterval = "0"; f.buyerInterval = "30"; },
      [](PublishForm& f, PublishAccount&) { f.pictureReview = true; f.taskCount = "1"; f.reviewPictures[4] = "a.jpg"; },
      [](PublishForm& f, PublishAccount&) { f.followUp = true; f.followUpDays = "15"; },
      [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.listPrice = "100"; },
      // Blanks around an amount do not matter.
      [](PublishForm& f, PublishAccount&) { f.principal = "100 "; },
      [](PublishForm& f, PublishAccount&) { f.principal = " 100"; },
      [](PublishForm& f, PublishAccount&) { f.specialPrice = true; f.principal = " 100"; f.listPrice = "120 "; },
  };
  // The index is printed with any failure, because the cases in this table carry no name of their
  // own.
  for (size_t i = 0; i < std::size(passing); ++i) {
    PublishForm form = Valid();
    PublishAccount account = Rich();
    passing[i](form, account);
    const PublishCheckFailure failure = CheckPublishForm(form, account, kNow);
    EXPECT_EQ(failure.number, 0) << i << ": " << (failure.message ? failure.message : "");
  }
}

TEST(PublishChecks, ShopWordFoundOnlyAtCharacterBoundaries) {
  // "店名" is B5EA C3FB in GBK; a text whose bytes hold it across two characters must not count.
  EXPECT_TRUE(GbkContains(G("请搜店名:小店"), G("店名")));
  const std::string shifted = std::string("\xB0\xB5") + "\xEA\xC3\xFB\x41";  // 暗 then EA C3, FB 41
  // Here a search that steps byte by byte would find B5EA C3FB starting at the second byte of 暗. A
  // search that steps by character must reject it.
  EXPECT_FALSE(GbkContains(shifted, G("店名")));
}

// The cases cover leap and non-leap Februaries, 30-day months, every field just past its range,
// both year limits, wrong separators, unpadded fields, wrong lengths and a non-digit.
TEST(LaterTime, Format) {
  struct Case { const char* text; bool ok; };
  const Case cases[] = {
      {"2026-12-14 18:30:00", true},  {"2017-01-01 00:00:00", true},  {"2099-12-31 23:59:59", true},
      {"2028-02-29 12:00:00", true},  {"2027-02-29 12:00:00", false}, {"2027-02-31 12:00:00", false},
      {"2027-04-31 12:00:00", false}, {"2027-13-01 12:00:00", false}, {"2027-00-10 12:00:00", false},
      {"2027-01-00 12:00:00", false}, {"2027-01-01 24:00:00", false}, {"2027-01-01 23:60:00", false},
      {"2027-01-01 23:00:60", false}, {"1999-01-01 00:00:00", false}, {"2100-01-01 00:00:00", false},
      {"2027/01/01 12:00:00", false}, {"2027-01-01T12:00:00", false}, {"2027-1-01 12:00:00", false},
      {"2027-01-01 12:00:00 ", false}, {"2027-01-01 12:00", false},   {"20a7-01-01 12:00:00", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWellFormedLaterTime(c.text), c.ok) << c.text;
  // FormatLocalTime zero-pads every field, so its output has the fixed layout that
  // IsWellFormedLaterTime and check 13's string comparison rely on.
  EXPECT_EQ(FormatLocalTime({2027, 3, 4, 5, 6, 7}), "2027-03-04 05:06:07");
}

}  // namespace
