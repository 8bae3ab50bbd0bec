/*
 * Checks the pure functions that turn a filled PublishForm and a PublishAccount into the outgoing
 * publish message, strip the list-price suffix from enter-way text, and pick the caption and text
 * for a server result. Each test builds a form in code, calls BuildPublishMessage,
 * WithoutListPriceSuffix or PublishResultText, and compares fields, with no window or network
 * involved. Chinese texts pass through G, so the form strings and the expected values share the
 * same lossy GBK encoding the message carries.
 */
#include "client/ui/publish/publish_message.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace {

using namespace yy::client;

// Converts each literal the same way for input and expectation, so the comparisons hold byte for
// byte.
std::string G(const char* utf8) { return yy::Utf8ToGbkLossy(utf8); }

// Several fields are derived rather than copied. linkIndex 2 gives linkCount 3, and taskInterval
// "5" (minutes) gives 300 seconds. Every product or store not marked for collecting gets 10 added:
// product 2 goes from 2 to 12 and product 4 from 0 to 10, while otherShops stays 3 because
// collectStore is on.
TEST(PublishMessage, EveryFieldFromTheForm) {
  PublishForm f;
  f.storeType = kStoreJd;
  f.linkIndex = 2;
  f.needRealName = false;
  f.regTime = "3";
  f.minLevel = 1;
  f.maxLevel = 4;
  f.weekCount = "6";
  f.monthCount = "21";
  f.halfCount = "91";
  f.needSignFor = true;
  f.needChat = true;
  f.regionMask = "000000000000000000000000000000001";
  f.storeName = G("京东小店");
  // Single quotes in the enter-way and comment texts come out as spaces, as the enterWay and
  // comment checks below expect.
  f.enterWay = G("搜'连衣裙'");
  f.comment = G("好评'谢谢");
  f.taskCount = "1";
  f.taskInterval = "5";
  f.principal = "123.45";
  f.noExpertAccounts = true;
  f.accountInterval = "7";
  f.buyerInterval = "8";
  f.platformAdvance = true;
  f.otherShops = 3;
  f.otherShopSeconds = 40;
  f.productMinutes = {5, 2, 3, 0, 1};
  f.collectProduct = {true, false, true, false, true};
  f.collectStore = true;
  f.orderType = kOrderPhone;
  f.hesitation = true;
  f.autoRepublish = false;
  f.linkedShops = true;
  // With specialPrice off, the list price is neither flagged nor sent, whatever the field holds;
  // listPrice comes out 0.
  f.listPrice = "999";  // special price off: not sent
  // Blanks at both ends are trimmed, and the inner blank stays.
  f.returningAccount = "  tb_buyer 1 ";
  f.sex = 2;
  f.pictureReview = true;
  f.followUp = true;
  f.followUpDays = "9";
  // Empty slots stay empty in their own positions and are not packed together.
  f.reviewPictures = {"a.jpg", "", "c.jpg", "", "e.jpg"};
  PublishAccount account;
  account.userId = 77;
  account.accountName = "13800138000";
  // The message takes picture names and bytes from this array, not from the form's picture-name
  // fields, which this test leaves unset.
  const std::array<ProductPicture, 2> pictures{ProductPicture{"p1.jpeg", {1, 2, 3}}, ProductPicture{"p2.jpeg", {4}}};

  const auto m = BuildPublishMessage(f, account, "2026-12-14 18:30:00", pictures);
  EXPECT_EQ(m.userId, 77);
  EXPECT_EQ(m.accountName, "13800138000");
  EXPECT_EQ(m.storeType, 2);
  EXPECT_EQ(m.linkCount, 3);
  EXPECT_FALSE(m.needRealName);
  EXPECT_EQ(m.minRegMonths, 3);
  EXPECT_EQ(m.minLevel, 1);
  EXPECT_EQ(m.maxWeekTrades, 6);
  EXPECT_EQ(m.maxMonthTrades, 21);
  EXPECT_EQ(m.maxHalfYearTrades, 91);
  EXPECT_EQ(m.confirmCount, 0);
  EXPECT_TRUE(m.needSignFor);
  EXPECT_TRUE(m.needChat);
  EXPECT_EQ(m.regionMask, f.regionMask);
  EXPECT_EQ(m.shopName, G("京东小店"));
  EXPECT_EQ(m.picture1Name, "p1.jpeg");
  EXPECT_EQ(m.picture2Name, "p2.jpeg");
  EXPECT_EQ(m.enterWay, G("搜 连衣裙 "));
  EXPECT_EQ(m.comment, G("好评 谢谢"));
  EXPECT_EQ(m.taskCount, 1);
  EXPECT_EQ(m.taskIntervalSec, 300);
  EXPECT_EQ(m.reserved1, 0);
  EXPECT_EQ(m.reserved2, 0);
  EXPECT_DOUBLE_EQ(m.principal, 123.45);
  EXPECT_TRUE(m.noExpertAccounts);
  EXPECT_EQ(m.accountIntervalDays, 7);
  EXPECT_EQ(m.buyerIntervalDays, 8);
  EXPECT_EQ(m.publishTime, "2026-12-14 18:30:00");
  EXPECT_TRUE(m.platformAdvance);
  EXPECT_EQ(m.otherShops, 3);
  EXPECT_EQ(m.otherShopSeconds, 40);
  EXPECT_EQ(m.product1Minutes, 5);
  EXPECT_EQ(m.product2Minutes, 12);
  EXPECT_EQ(m.product3Minutes, 3);
  EXPECT_EQ(m.product4Minutes, 10);
  EXPECT_EQ(m.product5Minutes, 1);
  EXPECT_FALSE(m.specialPrice);
  EXPECT_EQ(m.picture1, (yy::protocol::Blob{1, 2, 3}));
  EXPECT_EQ(m.picture2, (yy::protocol::Blob{4}));
  // The order type with 16 added because hesitation is on. With specialPrice on, 8 is added
  // instead and hesitation is dropped (see the test further down).
  EXPECT_EQ(m.orderKind, 4 | 16);
  EXPECT_FALSE(m.autoRepublish);
  EXPECT_EQ(m.maxLevel, 4);
  EXPECT_TRUE(m.linkedShops);
  EXPECT_EQ(m.listPrice, 0);
  EXPECT_EQ(m.returningAccount, "tb_buyer 1");
  EXPECT_EQ(m.sex, 2);
  EXPECT_TRUE(m.pictureReview);
  EXPECT_TRUE(m.followUpReview);
  EXPECT_EQ(m.reviewPicture1, "a.jpg");
  EXPECT_EQ(m.reviewPicture2, "");
  EXPECT_EQ(m.reviewPicture3, "c.jpg");
  EXPECT_EQ(m.reviewPicture4, "");
  EXPECT_EQ(m.reviewPicture5, "e.jpg");
  EXPECT_EQ(m.followUpDays, 9);
}

// A special price's " 原价：" suffix is written once, however often the text went round (a set
// copied and published again carries the previous suffix in its enter-way text).
TEST(PublishMessage, ListPriceSuffixIsWrittenOnce) {
  PublishForm f;
  f.specialPrice = true;
  f.listPrice = "120";
  const struct {
    const char* typed;
    const char* sent;
  } cases[] = {
      {"搜索", "搜索 原价：120.00"},
      {"搜索 原价：120.00", "搜索 原价：120.00"},
      {"搜索 原价：120.00 原价：120.00 原价：120.00", "搜索 原价：120.00"},
      {"搜索 原价：99.50", "搜索 原价：120.00"},
      {"搜索 原价：便宜", "搜索 原价：便宜 原价：120.00"},  // not a suffix this client wrote
  };
  // Each case rebuilds the whole message, and only enterWay is compared. Any run of suffixes whose
  // amount is a number is removed, and then one suffix with the current list price in two decimals
  // is added. That is why an older 99.50 is replaced by 120.00, while a non-numeric amount is kept
  // as ordinary text.
  for (const auto& c : cases) {
    f.enterWay = G(c.typed);
    EXPECT_EQ(BuildPublishMessage(f, {}, "t", {}).enterWay, G(c.sent)) << c.typed;
  }
  // The amount after the marker need not have two decimals to be stripped: a trailing "1" goes
  // too, along with the suffix before it.
  EXPECT_EQ(WithoutListPriceSuffix(G("搜索 原价：120.00 原价：1")), G("搜索"));
  EXPECT_EQ(WithoutListPriceSuffix(G("搜索")), G("搜索"));
}

// The amounts the checks pass are the amounts sent: blanks around them do not turn them into 0.
TEST(PublishMessage, AmountsWithBlanksAround) {
  PublishForm f;
  f.specialPrice = true;
  f.principal = " 100 ";
  f.listPrice = "120 ";
  f.enterWay = G("搜索");
  // Blanks around the principal and the list price are trimmed before parsing, so " 100 " sends
  // 100 and "120 " writes 120.00 into the suffix.
  const auto m = BuildPublishMessage(f, {}, "t", {});
  EXPECT_DOUBLE_EQ(m.principal, 100);
  EXPECT_DOUBLE_EQ(m.listPrice, 120);
  EXPECT_EQ(m.enterWay, G("搜索 原价：120.00"));
}

TEST(PublishMessage, SpecialPriceOrKindsAndFollowUp) {
  PublishForm f;
  f.specialPrice = true;
  f.hesitation = true;  // only the special-price bit goes out
  f.listPrice = "88.5";
  f.enterWay = G("搜索");
  f.collectStore = false;
  f.otherShops = 2;
  f.followUp = false;
  f.followUpDays = "7";
  auto m = BuildPublishMessage(f, {}, "t", {});
  // Special price puts 8 in place of hesitation's 16, so this is kOrderPc | 8 even though
  // hesitation is set.
  EXPECT_EQ(m.orderKind, kOrderPc | 8);
  EXPECT_EQ(m.enterWay, G("搜索 原价：88.50"));
  EXPECT_DOUBLE_EQ(m.listPrice, 88.5);
  // otherShops 2 becomes 12 because collectStore is off.
  EXPECT_EQ(m.otherShops, 12);
  // Follow-up off sends 0 days and no flag, whatever was typed into followUpDays.
  EXPECT_EQ(m.followUpDays, 0);
  EXPECT_FALSE(m.followUpReview);

  f.specialPrice = false;
  f.orderType = kOrderRemote;
  m = BuildPublishMessage(f, {}, "t", {});
  // Without special price, hesitation adds 16 to whichever order type is chosen.
  EXPECT_EQ(m.orderKind, kOrderRemote | 16);
  f.hesitation = false;
  m = BuildPublishMessage(f, {}, "t", {});
  // With neither switch on, only the order type goes out.
  EXPECT_EQ(m.orderKind, kOrderRemote);
}

TEST(PublishMessage, ResultTexts) {
  struct Case { int result; bool advance; const char* caption; const char* text; };
  const Case cases[] = {
      {0, false, "恭喜", "发布成功"},
      {0, true, "恭喜", "发布成功！请在任务完成(买家付款)后的第二天结束前充值还款，否则将被退单封号"},
      {0xFE, false, "发布失败", "余额不足"},
      {-2, false, "发布失败", "余额不足"},
      {-3, false, "发布失败", "发布失败，其他会员已经用平台垫付发布了该店铺的任务，充值可以继续发布"},
      {-4, false, "发布失败", "请先联系客服(QQ1357924680)交钱入会"},
      {-5, false, "发布失败", "回头客单指定的小号在平台非正常状态"},
      {-6, false, "发布失败", "回头客单指定的小号不能是发布者自己的"},
      {-1, false, "发布失败", "系统错误"},
      {-7, true, "发布失败", "系统错误"},
      {1, false, "发布失败", "系统错误"},
  };
  // 0xFE and -2 must give the same balance text. platformAdvance changes only the success text.
  // Results with no text of their own (-1, -7, 1) fall to the system-error text under the failure
  // caption.
  for (const Case& c : cases) {
    const ResultText r = PublishResultText(c.result, c.advance);
    EXPECT_STREQ(r.caption, c.caption) << c.result;
    EXPECT_STREQ(r.text, c.text) << c.result;
  }
}

}  // namespace
