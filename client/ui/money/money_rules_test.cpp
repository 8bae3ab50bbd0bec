/*
 * Unit tests of the money rules, run through the public header with GBK inputs built from UTF-8
 * literals by G. The history tests check the platform-row merge and the ordering on fixed lists.
 * They also compare the ordering on random lists against ScanOrder, an independent selection
 * model. The check tests walk table-driven cases that also fix which refusal wins when several
 * apply, and the amount tests show that sums and comparisons are done in whole cents.
 */
#include "client/ui/money/money_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/text.h"

namespace {

using namespace yy::client;
using yy::protocol::MoneyChangeRecord;

// Expectations go through the same lossy conversion as the code under test, so the platform-name
// comparison in ArrangeMoneyChanges meets identical bytes.
std::string G(const char* utf8) { return yy::Utf8ToGbkLossy(utf8); }

// Balances and frozen sums default to 0 and the reference to empty. The other account is converted
// to GBK, while the time is stored as given.
MoneyChangeRecord Change(const char* other, double amount, int32_t type, const char* time, double balance = 0,
                         double frozen = 0, const char* reference = "") {
  MoneyChangeRecord r;
  r.otherAccount = G(other);
  r.amount = amount;
  r.changeType = type;
  r.time = time;
  r.balanceAfter = balance;
  r.frozenAfter = frozen;
  r.reference = reference;
  return r;
}

TEST(MoneyRules, TypeTexts) {
  // Entries 0 and 11 sit just outside the valid codes and expect empty text, which fixes both
  // bounds of 1..10.
  const char* expected[] = {"", "刷单本金", "佣金", "奖金", "充值", "提现", "提现冻结", "任务冻结", "任务解冻", "取消任务", "空包", ""};
  for (int type = 0; type <= 11; ++type) EXPECT_STREQ(MoneyChangeTypeText(type), expected[type]) << type;
  EXPECT_STREQ(MoneyChangeTypeText(-1), "");
}

TEST(MoneyRules, PlatformRowJoinsItsCommissionRow) {
  // The first platform row shares reference T1 with the commission row and folds into it, even
  // though its own type is 7. The T9 platform row has no partner and stays, although it is type 2
  // itself.
  const auto rows = ArrangeMoneyChanges({
      Change("worker", -3.10, 2, "2026-12-01 10:00:00", 100.20, 5, "T1"),
      Change("鹬鹬平台", -0.20, 7, "2026-12-01 10:00:00", 100.00, 4.5, "T1"),
      Change("鹬鹬平台", -0.10, 2, "2026-12-01 09:00:00", 50, 1, "T9"),  // nothing to join: stays
  });
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].otherAccount, "worker");
  EXPECT_EQ(rows[0].amount, -330);  // in cents: no 3.1 + 0.2 rounding
  // The lower of 10020 and 10000 cents is kept, and the frozen 450 comes from the platform row.
  EXPECT_EQ(rows[0].balance, 10000);
  EXPECT_EQ(rows[0].frozen, 450);
  // The unmerged platform row keeps its GBK account, so the expectation converts the literal.
  EXPECT_EQ(rows[1].otherAccount, G("鹬鹬平台"));
  EXPECT_EQ(rows[1].amount, -10);
}

TEST(MoneyRules, PlatformRowOnlyJoinsACommissionOfTheSameReference) {
  const auto rows = ArrangeMoneyChanges({
      Change("worker", 1, 1, "2026-12-01 10:00:00", 10, 0, "T1"),    // not a commission
      Change("worker", 2, 2, "2026-12-01 10:00:00", 10, 0, "T2"),    // other reference
      Change("鹬鹬平台", 5, 2, "2026-12-01 10:00:00", 10, 0, "T1"),
  });
  // Neither the type-1 row with the matching reference nor the commission row with reference T2
  // can take the platform row, so all three remain.
  EXPECT_EQ(rows.size(), 3u);
}

TEST(MoneyRules, NewestFirstAndCommissionFirstWithinATime) {
  const auto rows = ArrangeMoneyChanges({
      Change("a", 1, 1, "2026-12-01 08:00:00"),
      Change("b", 1, 2, "2026-12-01 09:00:00"),
      Change("c", 1, 4, "2026-12-01 09:00:00"),
      Change("d", 1, 2, "2026-12-01 09:00:00"),
      Change("e", 1, 5, "2026-12-01 09:00:00"),
      Change("f", 1, 1, "2026-12-02 00:00:00"),
  });
  std::string order;
  for (const auto& r : rows) order += r.otherAccount;
  // By time, f on the later day leads and a at 08:00 ends. Among the four 09:00 rows, the
  // commission rows come first with the later-received d before b, then c and e in received order.
  EXPECT_EQ(order, "fdbcea");
}

// The order the rows get is that of repeatedly taking, from the front of the remaining rows, the
// one whose time is greatest, a later commission row of the same time taking over.
std::vector<std::string> ScanOrder(std::vector<MoneyChangeRecord> rows) {
  std::vector<std::string> out;
  while (!rows.empty()) {
    // Starting from the front, a strictly later time takes over. An equal time takes over only for
    // a type-2 row, so the last received commission of the greatest time wins, and an equal
    // non-commission row never displaces an earlier candidate.
    size_t candidate = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
      if (rows[i].time > rows[candidate].time || (rows[i].time == rows[candidate].time && rows[i].changeType == 2))
        candidate = i;
    }
    out.push_back(rows[candidate].otherAccount);
    // Removing the chosen row and rescanning is quadratic, which suits lists of at most eleven
    // rows.
    rows.erase(rows.begin() + static_cast<long>(candidate));
  }
  return out;
}

TEST(MoneyRules, OrderAgreesWithTheScanOnRandomLists) {
  // The fixed seed makes all 300 rounds repeat on every run, so a failing round number can be
  // reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<MoneyChangeRecord> records;
    // Lists of 0 to 11 rows, empty ones included.
    const int n = static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) {
      MoneyChangeRecord r;
      r.otherAccount = "r" + std::to_string(i);
      // With only three day texts and types 0..3, equal times and commission rows are frequent. No
      // row is from the platform, so nothing merges and the two orders must match element by
      // element.
      r.time = "2026-12-0" + std::to_string(1 + random() % 3);
      r.changeType = static_cast<int32_t>(random() % 4);
      records.push_back(r);
    }
    std::vector<std::string> arranged;
    for (const auto& row : ArrangeMoneyChanges(records)) arranged.push_back(row.otherAccount);
    EXPECT_EQ(arranged, ScanOrder(records)) << round;
  }
}

TEST(MoneyRules, TotalsInCents) {
  // The times "1", "2" and "3" differ and no account is the platform, so the three rows reach the
  // sum unchanged.
  const auto rows = ArrangeMoneyChanges({Change("a", 0.10, 2, "1"), Change("b", 0.10, 2, "2"), Change("c", 0.10, 2, "3")});
  EXPECT_EQ(SumAmounts(rows), 30);
  // Three doubles of 0.10 do not add to exactly 0.3, but three rows of 10 cents give exactly 30,
  // which formats as 0.30.
  EXPECT_EQ(FormatCents(SumAmounts(rows)), "0.30");
  EXPECT_EQ(SumAmounts({}), 0);
  struct R { double amount; };
  // A local struct with only an amount shows that SumRecordAmounts needs nothing else from a
  // record; 10 + 20 - 5 gives 25 cents.
  EXPECT_EQ(SumRecordAmounts(std::vector<R>{{0.1}, {0.2}, {-0.05}}), 25);
}

TEST(MoneyRules, StatementFigures) {
  yy::protocol::QueryDuizhangRcv s;
  s.openingTotal = 100;
  s.rechargeTotal = 50.5;
  s.withdrawalTotal = 10.005;
  s.principalTotal = 20;
  s.commissionTotal = 3.3;
  s.expressTotal = 1.2;
  s.closingTotal = 116;
  s.tasksRunning = 3;
  s.tasksDone = 12;
  s.tasksCancelled = -1;
  const StatementFigures f = FormatStatement(s);
  EXPECT_EQ(f.opening, "100.00");
  EXPECT_EQ(f.recharge, "50.50");
  // This fixes FormatYuan's rounding of a third decimal 5: 10.005 must show as 10.01.
  EXPECT_EQ(f.withdrawal, "10.01");
  EXPECT_EQ(f.principal, "20.00");
  EXPECT_EQ(f.commission, "3.30");
  EXPECT_EQ(f.express, "1.20");
  EXPECT_EQ(f.closing, "116.00");
  EXPECT_EQ(f.running, "3");
  EXPECT_EQ(f.done, "12");
  // The -1 set above comes out as the unsigned 4294967295.
  EXPECT_EQ(f.cancelled, "4294967295");
}

TEST(MoneyRules, RechargeChecksInOrder) {
  const Refusal minimum{"充值金额需大于等于1", nullptr};
  const Refusal noAccount{"请先选择收款账号，账号列表未取到时请稍后再试", "提示"};
  const Refusal alipay{"充值到支付宝每天限额3次，每次上限1000元，谢谢", "提示"};
  const Refusal noName{"请先添加实际转账账号户名", "提示"};
  const Refusal notAmount{"充值金额请填写数字，最多两位小数", nullptr};
  // Each case gives the amount text, the three flags, the expected refusal and the cents left in
  // the out value, which stays 0 whenever a refusal comes. The cases show that blank text fails
  // the minimum, surrounding spaces are accepted, and nan, inf, exponent, hex, three decimals and
  // a unit suffix are refused as text.
  const struct {
    const char* amount;
    bool account, toAlipay, name;
    std::optional<Refusal> refusal;
    Cents cents;
  } cases[] = {
      {"1", true, false, true, std::nullopt, 100},
      {"0.99", true, false, true, minimum, 0},
      {"abc", true, false, true, notAmount, 0},
      {"nan", true, false, true, notAmount, 0},
      {"inf", true, false, true, notAmount, 0},
      {"1e9", true, false, true, notAmount, 0},
      {"0x10", true, false, true, notAmount, 0},
      {"1.001", true, false, true, notAmount, 0},
      {"100元", true, false, true, notAmount, 0},
      {"", true, false, true, minimum, 0},
      {" ", true, false, true, minimum, 0},
      {"100 ", true, false, true, std::nullopt, 10000},
      {" 100", true, false, true, std::nullopt, 10000},
      {"5", false, false, true, noAccount, 0},
      {"1000.99", true, true, true, std::nullopt, 100099},
      {"1001", true, true, true, alipay, 0},
      {"5000", true, false, true, std::nullopt, 500000},
      {"5000", true, false, false, noName, 0},
      {"5000", true, true, false, alipay, 0},
  };
  for (const auto& c : cases) {
    Cents cents = 0;
    // The cents variable is reset to 0 each round, so a refusal that wrote it would show in the
    // last check.
    const auto refusal = CheckRecharge(RechargeInput{c.amount, c.account, c.toAlipay, c.name}, &cents);
    EXPECT_EQ(refusal.has_value(), c.refusal.has_value()) << c.amount;
    if (refusal && c.refusal) {
      // Refusals are compared whole, text and caption together, so a wrong caption fails as well;
      // the actual text is printed to help diagnosis.
      EXPECT_TRUE(*refusal == *c.refusal) << c.amount << " " << refusal->text;
    }
    EXPECT_EQ(cents, c.cents) << c.amount;
  }
  // The bank name is compared as GBK bytes, so only the converted literal matches.
  EXPECT_TRUE(IsAlipayAccount(G("支付宝")));
  EXPECT_FALSE(IsAlipayAccount(G("招商银行")));
}

TEST(MoneyRules, TransferOutNameCheck) {
  // The cases cover each refused ASCII and full-width mark, the ten- and eleven-character length
  // bound, the empty name, and a name joined by a middle dot, which passes.
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"张三", true},           {"玥", true},  // its trail byte is the letter h
      {"", true},               {"张a", false},           {"张3", false},         {"Zhang", false},
      {"张,三", false},         {"张.三", false},         {"张:三", false},       {"张;三", false},
      {"张，三", false},        {"张。三", false},        {"张：三", false},      {"张；三", false},
      {"一二三四五六七八九十", true}, {"一二三四五六七八九十一", false},
      {"欧阳·娜娜", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidTransferOutName(G(c.name)), c.valid) << c.name;
  // Leading, inner and trailing spaces go while both two-byte characters stay whole.
  EXPECT_EQ(StripSpaces(G(" 张 三 ")), G("张三"));
}

TEST(MoneyRules, AddingTransferOutNames) {
  const Refusal invalid{"请正确输入中文开户名，中文太长的请联系客服处理", "提示"};
  const Refusal empty{"先在左边的编辑框填写户名，再点击添加按钮", "提示"};
  const Refusal exists{"该户名已经存在，请直接选择", "提示"};
  // Keys 2, 4 and 5 are free, so an accepted name gets storeKey 2, the first free one.
  const std::vector<std::string> stored = {G("张三"), "", G("李四"), "", ""};

  auto added = AddTransferOutName(G("王 五"), stored, {});
  EXPECT_FALSE(added.refusal);
  EXPECT_EQ(added.name, G("王五"));
  EXPECT_EQ(added.storeKey, 2);

  // The digit makes the name invalid before any emptiness or duplicate test.
  EXPECT_TRUE(*AddTransferOutName(G("王5"), stored, {}).refusal == invalid);
  // Three spaces strip to an empty name, which passes validation and then gets the empty refusal.
  EXPECT_TRUE(*AddTransferOutName("   ", stored, {}).refusal == empty);
  // Spaces are stripped before the duplicate lookup, so the spaced form matches the stored name.
  EXPECT_TRUE(*AddTransferOutName(G("李 四"), stored, {}).refusal == exists);
  // A name shown this session but not stored (all keys were in use) is a duplicate as well.
  EXPECT_TRUE(*AddTransferOutName(G("赵六"), stored, {G("张三"), G("赵六")}).refusal == exists);

  const std::vector<std::string> full(5, G("甲"));
  // With all five keys in use the name is still accepted, and storeKey 0 keeps it for the session
  // only.
  const auto unstored = AddTransferOutName(G("乙"), full, {});
  EXPECT_FALSE(unstored.refusal);
  EXPECT_EQ(unstored.storeKey, 0);
}

TEST(MoneyRules, InitialTransferOutNames) {
  // storeFirst starts true so the test can see that each call overwrites it.
  bool storeFirst = true;
  EXPECT_EQ(InitialTransferOutNames({"", G("甲"), "", G("乙"), ""}, G("张三"), &storeFirst),
            (std::vector<std::string>{G("甲"), G("乙")}));
  EXPECT_FALSE(storeFirst);
  // With no stored names, the display name is offered and flagged for storing.
  EXPECT_EQ(InitialTransferOutNames({"", "", "", "", ""}, G("张三"), &storeFirst), (std::vector<std::string>{G("张三")}));
  EXPECT_TRUE(storeFirst);
  // The guest display name is never offered, which leaves the combo empty.
  EXPECT_TRUE(InitialTransferOutNames({"", "", "", "", ""}, G("游客"), &storeFirst).empty());
  EXPECT_FALSE(storeFirst);
}

TEST(MoneyRules, StoredIndexes) {
  // An empty text reads as index 0, which lies within a count of 3.
  EXPECT_EQ(StoredIndex("", 3), 0);
  EXPECT_EQ(StoredIndex("2", 3), 2);
  EXPECT_EQ(StoredIndex("3", 3), std::nullopt);
  EXPECT_EQ(StoredIndex("-1", 3), std::nullopt);
  // With a count of 0 no index is in range, not even 0.
  EXPECT_EQ(StoredIndex("", 0), std::nullopt);
}

TEST(MoneyRules, WithdrawalChecksInOrder) {
  const Refusal notVerified{"实名认证会员才可以提现", "提示"};
  const Refusal tooLittleMoney{"余额不足", nullptr};
  const Refusal minimum{"提现额度必须大于10", nullptr};
  const Refusal notAmount{"提现额度请填写数字，最多两位小数", nullptr};
  // The cases fix the order of checks as verification, then number format, then balance, then
  // minimum. Each of an empty bank name, an empty account and a false real-name flag gets the
  // verification refusal.
  const struct {
    bool realName;
    const char* bank;
    const char* account;
    double balance;
    const char* amount;
    std::optional<Refusal> refusal;
    Cents cents;
  } cases[] = {
      {true, "招商银行", "6225", 100, "10", std::nullopt, 1000},
      {true, "招商银行", "6225", 100, "9.99", minimum, 0},
      {true, "招商银行", "6225", 10, "10", std::nullopt, 1000},  // the whole balance is enough
      {true, "招商银行", "6225", 0.3, "0.31", tooLittleMoney, 0},
      {true, "招商银行", "6225", 5, "20", tooLittleMoney, 0},      // before the minimum
      {true, "招商银行", "6225", 100, "abc", notAmount, 0},
      {true, "招商银行", "6225", 100, "nan", notAmount, 0},
      {true, "招商银行", "6225", 1e12, "1e9", notAmount, 0},
      {true, "招商银行", "6225", 100, "10.001", notAmount, 0},
      {true, "招商银行", "6225", 5, "100元", notAmount, 0},
      {true, "招商银行", "6225", 100, "", minimum, 0},
      {true, "招商银行", "6225", 100, "100 ", std::nullopt, 10000},
      {true, "招商银行", "6225", 100, " 100", std::nullopt, 10000},
      {true, "招商银行", "6225", 5, " 20 ", tooLittleMoney, 0},
      {false, "招商银行", "6225", 100, "10", notVerified, 0},
      {true, "", "6225", 100, "10", notVerified, 0},
      {true, "招商银行", "", 100, "10", notVerified, 0},
  };
  for (const auto& c : cases) {
    Cents cents = 0;
    // Only the bank name goes through G, because the account and amount texts are ASCII.
    const auto refusal = CheckWithdrawal(WithdrawInput{c.realName, G(c.bank), c.account, c.balance, c.amount}, &cents);
    EXPECT_EQ(refusal.has_value(), c.refusal.has_value()) << c.amount;
    if (refusal && c.refusal) {
      EXPECT_TRUE(*refusal == *c.refusal) << c.amount << " " << refusal->text;
    }
    EXPECT_EQ(cents, c.cents) << c.amount;
  }
  // 3 x 0.10 is 0.30: a balance built from dimes covers an amount of exactly that.
  EXPECT_FALSE(CheckWithdrawal(WithdrawInput{true, "b", "a", 0.1 + 0.1 + 0.1 + 9.7, "10"}, nullptr));
}

TEST(MoneyRules, OnceADayWithdrawalHint) {
  // The month and day come out padded to two digits.
  EXPECT_EQ(WithdrawDate(2026, 3, 7), "2026-03-07");
  EXPECT_STREQ(WithdrawHint("2026-03-07", "2026-03-07"), "今天已经提现过，再提要收费了哟！");
  EXPECT_STREQ(WithdrawHint("2026-03-06", "2026-03-07"), "今天还没有提现过，可以免费提现一次！");
  // An empty stored value, as before any withdrawal, counts as not today.
  EXPECT_STREQ(WithdrawHint("", "2026-03-07"), "今天还没有提现过，可以免费提现一次！");
}

TEST(MoneyRules, StatusTextsAndResults) {
  // Entries 0 and 5 lie outside 1..4 and expect the unknown text.
  const char* recharge[] = {"未知", "未处理", "处理中", "充值成功", "充值失败", "未知"};
  const char* withdraw[] = {"未知", "未处理", "处理中", "提现成功", "提现失败", "未知"};
  for (int s = 0; s <= 5; ++s) {
    EXPECT_STREQ(RechargeStatusText(s), recharge[s]);
    EXPECT_STREQ(WithdrawStatusText(s), withdraw[s]);
  }
  EXPECT_TRUE(WithdrawAccepted(0));
  EXPECT_TRUE(WithdrawAccepted(1));
  EXPECT_TRUE(WithdrawAccepted(127));
  // 128 and 255 read as -128 and -1 once signed, so they are refused, while 0..127 are accepted.
  EXPECT_FALSE(WithdrawAccepted(128));
  EXPECT_FALSE(WithdrawAccepted(255));
}

}  // namespace
