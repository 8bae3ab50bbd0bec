/*
 * Tests the commission preview against tables of cases, all amounts in cents. Each case starts
 * from Quiet() and changes only the fields it checks. It then reads base, floating or total from
 * ComputePreview, or calls CreditDiscountTenths or BrowsingMinutes directly. Together the cases
 * fix the worker-level tables, the surcharges, the browsing and credit rules and the special-price
 * bands.
 */
#include "client/ui/publish/publish_preview.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace yy::client;

// A form that browses little (M = (0*10+50)/60 + 1 = 1) so the browsing surcharge stays out of
// the way unless a case asks for it.
PublishForm Quiet() {
  PublishForm form;
  form.otherShops = 0;
  form.otherShopSeconds = 10;
  form.productMinutes = {1, 0, 0, 0, 0};
  // 100 is below the principal at which floating starts ("199.99" gives 0 and "200" gives 100
  // below), so floating stays 0 unless a case raises it.
  form.principal = "100";
  form.taskCount = "1";
  return form;
}

// Taobao and Tmall read one table and share the Taobao addend (Tmall level 3 gives 600 + 50). JD
// reads its own table with its own addend. An unknown store gets 600 and no addend.
TEST(PublishPreview, BaseFromBothLevelTablesWithTheirAddends) {
  PublishAccount account;
  account.addendTaobaoCents = 50;
  account.addendJdCents = 120;
  struct Case { int store; int level; Cents base; };
  const Case cases[] = {
      {kStoreTaobao, 0, 350 + 50}, {kStoreTaobao, 6, 800 + 50}, {kStoreTmall, 3, 600 + 50},
      {kStoreTaobao, 7, 600 + 50},  // outside the table: 6 plus the addend
      {kStoreJd, 0, 300 + 120},    {kStoreJd, 4, 700 + 120},    {kStoreJd, 5, 600 + 120},
      {7, 2, 600},                 // no table, no addend
  };
  for (const Case& c : cases) {
    PublishForm form = Quiet();
    form.storeType = c.store;
    form.maxLevel = c.level;
    EXPECT_EQ(ComputePreview(form, account).base, c.base) << c.store << "/" << c.level;
  }
}

// 550 is the base of a Quiet form with an empty account. Each case's extra is added on top of it.
TEST(PublishPreview, LinksOrderKindsAndReviewsAddToTheBase) {
  struct Case { int links; int order; bool hesitation; bool shaitu; bool zhuiping; Cents extra; };
  // The last case sums its parts: 2 links at 200 each is 400, a phone order with hesitation is
  // 150, and picture review 200 plus follow-up 100 is 300.
  const Case cases[] = {
      {1, kOrderPc, false, false, false, 200}, {2, kOrderPc, false, false, false, 400},
      {0, kOrderPhone, false, false, false, 100}, {0, kOrderPc, true, false, false, 50},
      {0, kOrderPhone, true, false, false, 150}, {0, kOrderRemote, true, false, false, 50},
      {0, kOrderPc, false, true, false, 200},  {0, kOrderPc, false, false, true, 100},
      {2, kOrderPhone, true, true, true, 400 + 150 + 300},
  };
  for (const Case& c : cases) {
    PublishForm form = Quiet();
    form.linkIndex = c.links;
    form.orderType = c.order;
    form.hesitation = c.hesitation;
    form.pictureReview = c.shaitu;
    form.followUp = c.zhuiping;
    EXPECT_EQ(ComputePreview(form, {}).base, 550 + c.extra) << c.links << c.order << c.hesitation;
  }
}

// The browsing surcharge is 20 cents for each minute over the threshold. The threshold is 9 for
// Taobao/Tmall once M passes 10, and 5 for JD.
TEST(PublishPreview, FloatingFromPrincipalAdvanceAndBrowsing) {
  struct Case { const char* principal; bool advance; int store; int shops; int seconds; int product1; Cents floating; };
  const Case cases[] = {
      {"199.99", false, kStoreTaobao, 0, 10, 1, 0},
      {"200", false, kStoreTaobao, 0, 10, 1, 100},
      {"1000", true, kStoreTaobao, 0, 10, 1, 600},
      // M = (2*30+50)/60 + 4 + 2*4 = 1 + 12 = 13 > 10: (13-9) * 0.2
      {"0", false, kStoreTaobao, 2, 30, 4, 80},
      {"0", false, kStoreTmall, 0, 10, 10, 0},   // M = 10: nothing
      {"0", false, kStoreTaobao, 0, 10, 11, 40}, // M = 11: (11-9) * 0.2
      {"0", false, kStoreJd, 0, 10, 6, 20},      // JD: M = 6 > 5: (6-5) * 0.2
      {"0", false, kStoreJd, 0, 10, 5, 0},       // JD: M = 5
  };
  for (const Case& c : cases) {
    PublishForm form = Quiet();
    form.principal = c.principal;
    form.platformAdvance = c.advance;
    form.storeType = c.store;
    form.otherShops = c.shops;
    form.otherShopSeconds = c.seconds;
    // The four extra product minutes are 2 each only when other shops are browsed. So shops = 2
    // adds 8 minutes to product1.
    form.productMinutes = {c.product1, c.shops ? 2 : 0, c.shops ? 2 : 0, c.shops ? 2 : 0, c.shops ? 2 : 0};
    EXPECT_EQ(ComputePreview(form, {}).floating, c.floating) << c.principal << "/" << c.store << "/" << c.product1;
  }
}

// Each band's upper bound is inclusive: up to 40 points is 10 tenths (no discount), 41..90 is 9,
// and so on down to 1 from 10001. Exactly 20000000 gives 0, and anything above it goes back to 1.
TEST(PublishPreview, CreditDiscountBoundaries) {
  struct Case { int32_t points; int tenths; };
  const Case cases[] = {{INT32_MIN, 10}, {40, 10},      {41, 9},      {90, 9},        {91, 8},     {150, 8},
                        {151, 7},        {250, 7},      {251, 6},     {500, 6},       {501, 5},    {1000, 5},
                        {1001, 4},       {2000, 4},     {2001, 3},    {5000, 3},      {5001, 2},   {10000, 2},
                        {10001, 1},      {19999999, 1}, {20000000, 0}, {20000001, 1}, {INT32_MAX, 1}};
  for (const Case& c : cases) EXPECT_EQ(CreditDiscountTenths(c.points), c.tenths) << c.points;
}

// 41 points gives 9 tenths, so the 500 floating becomes 450, but only once realNameFlag is set. A
// phone order alone stays at full price; adding hesitation makes it discountable again.
TEST(PublishPreview, DiscountNeedsRealNameAndSparesPlainPhoneOrders) {
  PublishForm form = Quiet();
  form.principal = "1000";  // 5 yuan floating
  PublishAccount account;
  account.creditPoints = 41;
  EXPECT_EQ(ComputePreview(form, account).floating, 500);  // no real-name flag
  account.realNameFlag = true;
  EXPECT_EQ(ComputePreview(form, account).floating, 450);
  form.orderType = kOrderPhone;
  EXPECT_EQ(ComputePreview(form, account).floating, 500);  // kind exactly 4
  form.hesitation = true;
  EXPECT_EQ(ComputePreview(form, account).floating, 450);  // kind 20 is discounted
  account.creditPoints = 20000000;
  EXPECT_EQ(ComputePreview(form, account).floating, 0);
}

// D is list price minus principal. D up to 20 (or negative) gives 100, up to 50 gives 200, and
// above that 4 % of D: 1000.01 - 0.01 = 1000 gives 40 yuan, which is 4000. Base is 0 for PC and
// 100 for phone.
TEST(PublishPreview, SpecialPriceBands) {
  struct Case { const char* discount; const char* list; int order; Cents base; Cents floating; };
  const Case cases[] = {
      {"10", "30", kOrderPc, 0, 100},        // D = 20
      {"10", "30.01", kOrderPc, 0, 200},     // D = 20.01
      {"10", "60", kOrderPhone, 100, 200},   // D = 50
      {"10", "60.01", kOrderPc, 0, 200},     // D = 50.01: 4 % is 2.0004
      {"0.01", "1000.01", kOrderPc, 0, 4000},
      {"100", "50", kOrderPc, 0, 100},       // negative D
  };
  for (const Case& c : cases) {
    PublishForm form = Quiet();
    form.specialPrice = true;
    form.hesitation = true;  // ignored by the special price
    form.principal = c.discount;
    form.listPrice = c.list;
    form.orderType = c.order;
    form.platformAdvance = true;  // ignored too
    const CommissionPreview p = ComputePreview(form, {});
    EXPECT_EQ(p.base, c.base) << c.list;
    EXPECT_EQ(p.floating, c.floating) << c.list;
  }
  PublishForm form = Quiet();
  form.specialPrice = true;
  form.pictureReview = true;
  form.followUp = true;
  // With a special price, picture review (200) and follow-up (100) are the whole base; the
  // worker-level 550 is gone.
  EXPECT_EQ(ComputePreview(form, {}).base, 300);
}

TEST(PublishPreview, TotalIsCountTimesEachTaskAndSaturates) {
  PublishForm form = Quiet();
  form.principal = "100";
  form.taskCount = "3";
  const CommissionPreview p = ComputePreview(form, {});
  // Total is count × (base + principal in cents + floating): 3 × (550 + 10000 + 0).
  EXPECT_EQ(p.total, 3 * (550 + 10000 + 0));
  form.taskCount = "99999999999";  // saturates to INT32_MAX tasks, the product stays positive
  form.principal = "999999999999";
  EXPECT_GT(ComputePreview(form, {}).total, 0);
  form.taskCount = "abc";
  // A task count that does not parse counts as zero tasks.
  EXPECT_EQ(ComputePreview(form, {}).total, 0);
}

TEST(PublishPreview, BrowsingMinutes) {
  PublishForm form;
  form.otherShops = 3;
  form.otherShopSeconds = 120;
  form.productMinutes = {5, 4, 4, 3, 3};
  // Minutes are (shops × seconds + 50) / 60 in integer division plus the product minutes: 360 + 50
  // = 410, 410 / 60 = 6, 6 + 19 = 25. With no shops it is 50 / 60 = 0, so 19.
  EXPECT_EQ(BrowsingMinutes(form), (360 + 50) / 60 + 19);
  form.otherShops = 0;
  EXPECT_EQ(BrowsingMinutes(form), 0 + 19);
}

}  // namespace
