// Pages 2 and 6-9 driven in-process: money history, statement window, recharge with its
// confirmation window, withdrawal, record lists, balance labels.
#include <algorithm>

#include "client/ui/money/chongzhi_queren_wnd_win.h"
#include "client/ui/money/duizhang_wnd_win.h"
#include "client/ui/testing/money_test_fixture_win.h"

namespace yy::client {
namespace {

using namespace yy::protocol;
using testing::G;
using Strings = std::vector<std::wstring>;

// Fixture for the money pages, using the fake services (sent messages, config, clipboard, boxes)
// provided by MoneyFixture.
class MoneyPagesTest : public testing::MoneyFixture {
 protected:
  // Clicking the money button sends the first-visit query. fake.sent is cleared afterwards so
  // later assertions see only what each test triggers.
  void OpenMoneyPage() {
    ASSERT_TRUE(Click(L"BtnMoneyMg"));
    fake.sent.clear();
  }
};

// frozenAfter is fixed at 1, so every row's last column reads 1.00. time is compared as text by
// the ordering, so "1" sorts before "0" in the later case.
MoneyChangeRecord Change(const wchar_t* other, double amount, int32_t type, const char* time, double balance,
                         const char* reference) {
  MoneyChangeRecord r;
  r.otherAccount = G(other);
  r.amount = amount;
  r.changeType = type;
  r.time = time;
  r.balanceAfter = balance;
  r.frozenAfter = 1;
  r.reference = reference;
  return r;
}

// The first visit sends one query with every filter at index 0 and the fixture's default date in
// Ed2Date.
TEST_F(MoneyPagesTest, MoneyHistoryQueryMergeOrderAndTotal) {
  LogIn();
  ASSERT_TRUE(Click(L"BtnMoneyMg"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryMoneyChangeSnd"});
  const auto* first = fake.Last<QueryMoneyChangeSnd>();
  EXPECT_EQ(first->userId, 10001);
  EXPECT_EQ(first->accountName, "13800138000");
  EXPECT_EQ(first->direction, 0);
  EXPECT_EQ(first->changeType, 0);
  EXPECT_EQ(first->date, "2016-05-20");

  // Index 2 of each combo is sent unchanged as direction and changeType.
  ASSERT_TRUE(Select(L"Combo2InOrOut", 2));
  ASSERT_TRUE(Select(L"Combo2Type", 2));
  ASSERT_TRUE(Type(L"Ed2OtherName", L"刷手甲"));
  ASSERT_TRUE(Click(L"Btn2QueryMoneyChange"));
  const auto* query = fake.Last<QueryMoneyChangeSnd>();
  EXPECT_EQ(query->direction, 2);
  EXPECT_EQ(query->changeType, 2);
  EXPECT_EQ(query->otherParty, G(L"刷手甲"));

  auto reply = std::make_unique<QueryMoneyChangeRcv>();
  // T1 appears twice, once for the other party and once for the platform's share. They are
  // expected to merge into one row named after the other party, with -0.10 + -0.20 = -0.30 and the
  // platform record's balance of 100.00.
  reply->records = {Change(L"刷手甲", -0.10, 2, "2016-05-20 10:00:00", 100.2, "T1"),
                    Change(L"鹬鹬平台", -0.20, 2, "2016-05-20 10:00:00", 100.0, "T1"),
                    Change(L"刷手乙", -0.10, 2, "2016-05-20 11:00:00", 99.9, "T2"),
                    Change(L"刷手丙", -0.10, 2, "2016-05-20 09:00:00", 99.8, "T3")};
  Deliver(11, std::move(reply));
  ASSERT_EQ(Rows(L"moneychangelist"), 4);
  // Rows come newest first (11:00, 10:00, 09:00). Amounts show two decimals, and type 2 shows as
  // 佣金.
  EXPECT_EQ(Row(L"moneychangelist", 0), (Strings{L"0", L"刷手乙", L"-0.10", L"佣金", L"2016-05-20 11:00:00", L"99.90", L"1.00"}));
  EXPECT_EQ(Row(L"moneychangelist", 1), (Strings{L"1", L"刷手甲", L"-0.30", L"佣金", L"2016-05-20 10:00:00", L"100.00", L"1.00"}));
  EXPECT_EQ(Row(L"moneychangelist", 2)[1], L"刷手丙");
  // The total row numbers nothing: it is not a fourth record.
  EXPECT_EQ(Row(L"moneychangelist", 3), (Strings{L"", L"合计", L"-0.50"}));
  Screenshot(L"page02_money");

  // "全部": no total row. A failure leaves an empty list and says so with an empty caption.
  ASSERT_TRUE(Select(L"Combo2Type", 0));
  // The click empties the list at once, before any reply arrives.
  ASSERT_TRUE(Click(L"Btn2QueryMoneyChange"));
  EXPECT_EQ(Rows(L"moneychangelist"), 0);
  auto all = std::make_unique<QueryMoneyChangeRcv>();
  // Type 10 has a text and type 11 shows an empty cell. Rows are ordered by the time text: "1"
  // comes before "0".
  all->records = {Change(L"x", 5, 10, "1", 0, ""), Change(L"y", 5, 11, "0", 0, "")};
  Deliver(11, std::move(all));
  ASSERT_EQ(Rows(L"moneychangelist"), 2);
  EXPECT_EQ(Row(L"moneychangelist", 0)[3], L"空包");
  EXPECT_EQ(Row(L"moneychangelist", 1)[3], L"");
  // A failed result shows the box with an empty caption. LastBox joins text and caption with "|".
  DeliverResult<QueryMoneyChangeRcv>(11, 1);
  EXPECT_EQ(LastBox(), L"查询帐变记录失败|");
}

// Covers the statement request, the refusal paths, the window's figures, a second window and
// closing.
TEST_F(MoneyPagesTest, StatementWindowShowsEveryFigure) {
  LogIn();
  OpenMoneyPage();
  DuiLib::CControlUI* date = pm().FindControl(L"Ed2Date");
  // Clearing Ed2Date makes AskStatement refuse before anything is enqueued.
  date->SetText(L"");
  ASSERT_TRUE(Click(L"Btn2QueryDuizhang"));
  EXPECT_EQ(LastBox(), L"请选择日期|提示");
  EXPECT_TRUE(fake.sent.empty());
  date->SetText(L"2016-05-19");
  ASSERT_TRUE(Click(L"Btn2QueryDuizhang"));
  ASSERT_NE(fake.Last<QueryDuizhangSnd>(), nullptr);
  EXPECT_EQ(fake.Last<QueryDuizhangSnd>()->date, "2016-05-19");
  EXPECT_EQ(fake.Last<QueryDuizhangSnd>()->accountName, "13800138000");

  // A nonzero result shows a box and opens no window of the statement class.
  DeliverResult<QueryDuizhangRcv>(41, 1);
  EXPECT_EQ(LastBox(), L"查询失败！|提示");
  EXPECT_EQ(FindWindowW(kDuizhangClass, nullptr), nullptr);

  auto statement = std::make_unique<QueryDuizhangRcv>();
  statement->openingTotal = 1000;
  statement->rechargeTotal = 500.5;
  statement->withdrawalTotal = 100;
  statement->principalTotal = 300.25;
  statement->commissionTotal = 20.1;
  statement->expressTotal = 4.15;
  statement->closingTotal = 1076;
  statement->tasksRunning = 3;
  statement->tasksDone = 17;
  statement->tasksCancelled = 1;
  statement->date = "2016-05-19";
  Deliver(41, std::move(statement));
  HWND window = FindWindowW(kDuizhangClass, nullptr);
  ASSERT_NE(window, nullptr);
  // The window has no owner, unlike the recharge confirmation window, whose owner is the main
  // window.
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  wchar_t title[32];
  GetWindowTextW(window, title, 32);
  EXPECT_STREQ(title, L"对账单");
  // The test reaches the window's C++ object through GWLP_USERDATA to read its controls by name.
  auto* statementWindow = static_cast<CSkinnedWnd*>(reinterpret_cast<DuiLib::CWindowWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
  DuiLib::CPaintManagerUI& spm = statementWindow->PaintManager();
  auto text = [&](const wchar_t* name) { return DuiLib::CUIAutomation::GetText(spm, name); };
  EXPECT_EQ(text(L"LblDate"), L"2016-05-19");
  // LblCurTime shows the `now` that OpenStatement passes from Services().Now(), not the
  // statement's own date.
  EXPECT_EQ(text(L"LblCurTime"), L"2016-05-20 14:30:15");
  // Each figure appears twice, in a control and in the same name with "2" appended. Both use two
  // decimals: 500.5 becomes 500.50 and 1076 becomes 1076.00.
  const std::pair<const wchar_t*, const wchar_t*> amounts[] = {
      {L"EdKaishi", L"1000.00"}, {L"EdChongzhi", L"500.50"}, {L"EdTixian", L"100.00"}, {L"EdBenjin", L"300.25"},
      {L"EdYongjin", L"20.10"},  {L"EdExpress", L"4.15"},    {L"EdXianzai", L"1076.00"}};
  for (const auto& [name, value] : amounts) {
    EXPECT_EQ(text(name), value) << name;
    EXPECT_EQ(text((std::wstring(name) + L"2").c_str()), value) << name;
  }
  // Task counts are shown as plain integers.
  EXPECT_EQ(text(L"EdJinxing"), L"3");
  EXPECT_EQ(text(L"EdWancheng"), L"17");
  EXPECT_EQ(text(L"EdQuxiao"), L"1");
  // The layout is forced, the window repainted and messages pumped so the screenshot shows the
  // filled window.
  spm.UpdateLayout();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  DuiLib::CUIAutomation::Pump(150);
  yy::testkit::SaveScreenshot(window, L"statement");

  // A second statement opens a window of its own.
  Deliver(41, std::make_unique<QueryDuizhangRcv>());
  int count = 0;
  // Counts every top-level window of the statement class by walking them with FindWindowExW.
  for (HWND w = FindWindowW(kDuizhangClass, nullptr); w; w = FindWindowExW(nullptr, w, kDuizhangClass, nullptr)) ++count;
  EXPECT_EQ(count, 2);
  // BtnClose destroys only the first window. OnFinalMessage then deletes its object, and the
  // second window stays open.
  ASSERT_TRUE(DuiLib::CUIAutomation::Click(spm, L"BtnClose"));
  DuiLib::CUIAutomation::Pump(100);
  EXPECT_FALSE(IsWindow(window));
  while (HWND w = FindWindowW(kDuizhangClass, nullptr)) DestroyWindow(w);
}

// Three platform accounts, two with the same bank name, so a choice must be made by item index and
// not by bank text.
std::unique_ptr<ChongzhiRcv> Accounts() {
  auto reply = std::make_unique<ChongzhiRcv>();
  auto account = [](const wchar_t* bank, const char* number, const wchar_t* holder) {
    PlatformAccount a;
    a.bankName = G(bank);
    a.accountNo = number;
    a.holderName = G(holder);
    return a;
  };
  reply->accounts = {account(L"工商银行", "6222000011112222", L"鹬鹬一"),
                     account(L"工商银行", "6222000033334444", L"鹬鹬二"),
                     account(L"支付宝", "pay@yuyu.example", L"鹬鹬三")};
  return reply;
}

TEST_F(MoneyPagesTest, PlatformAccountsAreFetchedOnceAndChosenByItem) {
  LogIn();
  // CZBANK holds the remembered bank item. "1" leads to selection 1 once the accounts arrive.
  fake.config["CZBANK"] = "1";
  OpenMoneyPage();
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  EXPECT_EQ(Page(), kPageRecharge);
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"ChongzhiSnd"});
  EXPECT_EQ(fake.Last<ChongzhiSnd>()->userId, 10001);

  // A failed fetch keeps nothing, so leaving the page and coming back sends ChongzhiSnd again.
  DeliverResult<ChongzhiRcv>(12, 1);
  EXPECT_EQ(LastBox(), L"获取平台账号失败|");
  ASSERT_TRUE(Click(L"Btn6Back"));
  EXPECT_EQ(Page(), kPageMoney);
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  EXPECT_EQ(fake.SentNames(), (std::vector<std::string>{"ChongzhiSnd", "ChongzhiSnd"}));

  Deliver(12, Accounts());
  EXPECT_EQ(ComboItems(L"Combo6BankName"), (Strings{L"工商银行", L"工商银行", L"支付宝"}));
  // Selection 1 comes from CZBANK, and the account and holder fields follow that item.
  EXPECT_EQ(ComboSel(L"Combo6BankName"), 1);
  // Two accounts of one bank: the chosen item's own details.
  EXPECT_EQ(Text(L"Ed6Account"), L"6222000033334444");
  EXPECT_EQ(Text(L"Ed6UserName"), L"鹬鹬二");
  // No names stored: the merchant's own name is offered and stored.
  EXPECT_EQ(ComboItems(L"Combo6UserNameOut"), (Strings{L"张小店"}));
  EXPECT_EQ(fake.config["OUTNAME1"], G(L"张小店"));
  // Selecting item 0 switches the account field to the first ICBC account.
  ASSERT_TRUE(Select(L"Combo6BankName", 0));
  EXPECT_EQ(Text(L"Ed6Account"), L"6222000011112222");

  // Each copy button puts the selected item's own field on the clipboard, in click order.
  ASSERT_TRUE(Click(L"Btn6CopyAccount"));
  ASSERT_TRUE(Click(L"Btn6CopyName"));
  ASSERT_TRUE(Click(L"Btn6CopyBankName"));
  EXPECT_EQ(fake.clipboard, (Strings{L"6222000011112222", L"鹬鹬一", L"工商银行"}));

  fake.sent.clear();
  ASSERT_TRUE(Click(L"Btn6Back"));
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  EXPECT_TRUE(fake.sent.empty());  // kept for the session

  // An empty list clears what the previous one showed.
  Deliver(12, std::make_unique<ChongzhiRcv>());
  EXPECT_EQ(Text(L"Ed6Account"), L"");
  EXPECT_EQ(Text(L"Ed6UserName"), L"");
  EXPECT_TRUE(ComboItems(L"Combo6BankName").empty());
}

TEST_F(MoneyPagesTest, TransferOutNames) {
  LogIn([](InitRcv& init) { init.displayName = G(L"游客"); });
  // Keys 1 and 3 are filled and key 2 is free. CUROUTNAME is a combo index: "1" selects the second
  // item, which is stored under OUTNAME3.
  fake.config["OUTNAME1"] = G(L"张三");
  fake.config["OUTNAME3"] = G(L"李四");
  fake.config["CUROUTNAME"] = "1";
  OpenMoneyPage();
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  Deliver(12, Accounts());
  EXPECT_EQ(ComboItems(L"Combo6UserNameOut"), (Strings{L"张三", L"李四"}));
  EXPECT_EQ(ComboSel(L"Combo6UserNameOut"), 1);

  const struct {
    const wchar_t* typed;
    const wchar_t* box;
  } cases[] = {
      {L"王 玥", L""},  // stored under the first free key, without the space
      {L"王玥", L"该户名已经存在，请直接选择|提示"},
      {L"张三", L"该户名已经存在，请直接选择|提示"},
      {L"Wang", L"请正确输入中文开户名，中文太长的请联系客服处理|提示"},
      {L"一二三四五六七八九十一", L"请正确输入中文开户名，中文太长的请联系客服处理|提示"},
      {L"  ", L"先在左边的编辑框填写户名，再点击添加按钮|提示"},
  };
  // Boxes are cleared before each case so a case that shows no box compares LastBox against an
  // empty string.
  for (const auto& c : cases) {
    boxes.boxes.clear();
    ASSERT_TRUE(Type(L"Ed6NewUserNameOut", c.typed));
    ASSERT_TRUE(Click(L"Btn6AddNewUser"));
    EXPECT_EQ(LastBox(), c.box) << c.typed;
  }
  // The accepted name took OUTNAME2, the first free key, and became selected at index 2.
  EXPECT_EQ(ComboItems(L"Combo6UserNameOut"), (Strings{L"张三", L"李四", L"王玥"}));
  EXPECT_EQ(ComboSel(L"Combo6UserNameOut"), 2);
  EXPECT_EQ(fake.config["OUTNAME2"], G(L"王玥"));

  // With every key in use a new name is offered for this session only; it still counts as shown.
  fake.config["OUTNAME2"] = G(L"甲");
  fake.config["OUTNAME4"] = G(L"乙");
  fake.config["OUTNAME5"] = G(L"丙");
  ASSERT_TRUE(Type(L"Ed6NewUserNameOut", L"丁"));
  ASSERT_TRUE(Click(L"Btn6AddNewUser"));
  EXPECT_EQ(ComboItems(L"Combo6UserNameOut").back(), L"丁");
  // None of the five keys stores the session-only name.
  for (int key = 1; key <= 5; ++key) EXPECT_NE(fake.config["OUTNAME" + std::to_string(key)], G(L"丁"));
  // A second click with the same text is refused, because the session-only entry is already in the
  // combo.
  ASSERT_TRUE(Click(L"Btn6AddNewUser"));
  EXPECT_EQ(LastBox(), L"该户名已经存在，请直接选择|提示");
}

TEST_F(MoneyPagesTest, RechargeChecksConfirmationAndResult) {
  LogIn([](InitRcv& init) { init.displayName = G(L"游客"); });
  OpenMoneyPage();
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  Deliver(12, Accounts());
  fake.sent.clear();

  // The amount must be at least 1 and must be a number with at most two decimals. Empty counts as
  // below 1. Item 2 has a cap of 1000 per recharge: 1001 is refused, while 1000.99 passes the cap
  // and stops at the missing transfer-out name.
  const struct {
    int account;
    const wchar_t* amount;
    const wchar_t* box;
  } refused[] = {
      {0, L"0.99", L"充值金额需大于等于1|(default)"},
      {0, L"abc", L"充值金额请填写数字，最多两位小数|(default)"},
      {0, L"1e9", L"充值金额请填写数字，最多两位小数|(default)"},
      {0, L"1.001", L"充值金额请填写数字，最多两位小数|(default)"},
      {0, L"100元", L"充值金额请填写数字，最多两位小数|(default)"},
      {0, L"", L"充值金额需大于等于1|(default)"},
      // Blanks around an amount do not matter: the next check speaks.
      {2, L" 1001", L"充值到支付宝每天限额3次，每次上限1000元，谢谢|提示"},
      {2, L"1001", L"充值到支付宝每天限额3次，每次上限1000元，谢谢|提示"},
      {2, L"1000.99", L"请先添加实际转账账号户名|提示"},
  };
  for (const auto& c : refused) {
    ASSERT_TRUE(Select(L"Combo6BankName", c.account));
    ASSERT_TRUE(Type(L"Ed6Money", c.amount));
    ASSERT_TRUE(Click(L"Btn6Chongzhi"));
    EXPECT_EQ(LastBox(), c.box) << c.amount;
  }
  // None of the refused attempts sent anything.
  EXPECT_TRUE(fake.sent.empty());

  // Adding a transfer-out name clears the last refusal, so the next click reaches the confirmation
  // window.
  ASSERT_TRUE(Type(L"Ed6NewUserNameOut", L"王五"));
  ASSERT_TRUE(Click(L"Btn6AddNewUser"));
  ASSERT_TRUE(Select(L"Combo6BankName", 1));
  ASSERT_TRUE(Type(L"Ed6Money", L"300.10"));

  // No: nothing is sent, the choices are remembered all the same.
  boxes.answer = IDNO;
  std::wstring shown[4];
  // The hook runs when the confirmation window appears. It records the window's labels, checks
  // that the amount field is read-only and that the main window owns it, saves a screenshot, then
  // clicks BtnChongzhi. That click triggers the yes/no question answered by boxes.answer.
  testing::WhenWindowAppears(kChongzhiQuerenClass, [&](CSkinnedWnd& window) {
    auto& qpm = window.PaintManager();
    shown[0] = DuiLib::CUIAutomation::GetText(qpm, L"LblBankName");
    shown[1] = DuiLib::CUIAutomation::GetText(qpm, L"LblAccount");
    shown[2] = DuiLib::CUIAutomation::GetText(qpm, L"LblUserName");
    shown[3] = DuiLib::CUIAutomation::GetText(qpm, L"EdMoney");
    EXPECT_FALSE(DuiLib::CUIAutomation::IsEnabled(qpm, L"EdMoney"));
    EXPECT_EQ(GetWindow(window.GetHWND(), GW_OWNER), hwnd);
    qpm.UpdateLayout();
    RedrawWindow(window.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    yy::testkit::SaveScreenshot(window.GetHWND(), L"recharge_confirmation");
    DuiLib::CUIAutomation::Click(qpm, L"BtnChongzhi");
  });
  ASSERT_TRUE(Click(L"Btn6Chongzhi"));
  EXPECT_EQ(shown[0], L"工商银行");
  EXPECT_EQ(shown[1], L"6222000033334444");
  EXPECT_EQ(shown[2], L"鹬鹬二");
  EXPECT_EQ(shown[3], L"300.10");
  EXPECT_EQ(LastBox(), L"已经完成转账操作了吗？|提示");
  // The low four bits of the box type select the button set, here Yes/No.
  EXPECT_EQ(boxes.boxes.back().type & 0xF, static_cast<UINT>(MB_YESNO));
  EXPECT_TRUE(fake.sent.empty());
  // The bank item and the transfer-out combo index are saved even though the answer was No.
  EXPECT_EQ(fake.config["CZBANK"], "1");
  EXPECT_EQ(fake.config["CUROUTNAME"], "0");

  // Cancel closes without asking.
  boxes.boxes.clear();
  // Closing the confirmation window instead shows no question and sends nothing.
  testing::WhenWindowAppears(kChongzhiQuerenClass,
                             [](CSkinnedWnd& window) { DuiLib::CUIAutomation::Click(window.PaintManager(), L"BtnClose"); });
  ASSERT_TRUE(Click(L"Btn6Chongzhi"));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(fake.sent.empty());

  // Yes: the report goes out with the chosen account's own texts, once until its answer.
  boxes.answer = IDYES;
  testing::WhenWindowAppears(kChongzhiQuerenClass,
                             [](CSkinnedWnd& window) { DuiLib::CUIAutomation::Click(window.PaintManager(), L"BtnChongzhi"); });
  ASSERT_TRUE(Click(L"Btn6Chongzhi"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"ChongzhiWithMoneySnd"});
  const auto* report = fake.Last<ChongzhiWithMoneySnd>();
  EXPECT_EQ(report->userId, 10001);
  EXPECT_EQ(report->accountName, "13800138000");
  EXPECT_DOUBLE_EQ(report->amount, 300.10);
  EXPECT_EQ(report->bankName, G(L"工商银行"));
  EXPECT_EQ(report->bankAccount, "6222000033334444");
  EXPECT_EQ(report->holderName, G(L"鹬鹬二"));
  EXPECT_EQ(report->transferOutName, G(L"王五"));
  // The button stays disabled until the answer arrives, and clicking the disabled button sends
  // nothing more.
  EXPECT_FALSE(Enabled(L"Btn6Chongzhi"));
  Click(L"Btn6Chongzhi");
  EXPECT_EQ(fake.sent.size(), 1u);

  // Result 254 has its own text. 1 and 255 both show a system error. Every failure re-enables the
  // button and stays on the recharge page.
  const struct {
    uint8_t result;
    const wchar_t* box;
  } results[] = {{254, L"充值失败，支付宝每天充值限3次，如有疑问请联系客服|提示"},
                 {1, L"系统错误！|提示"},
                 {255, L"系统错误！|提示"}};
  for (const auto& r : results) {
    DeliverResult<ChongzhiWithMoneyRcv>(18, r.result);
    EXPECT_EQ(LastBox(), r.box);
    EXPECT_TRUE(Enabled(L"Btn6Chongzhi"));
    EXPECT_EQ(Page(), kPageRecharge);
  }
  fake.sent.clear();
  // The records query that follows a success uses the records page's status combo, here 3.
  ASSERT_TRUE(Select(L"Combo8Status", 3));
  DeliverResult<ChongzhiWithMoneyRcv>(18, 0);
  EXPECT_EQ(LastBox(), L"请求被受理！|提示");
  EXPECT_EQ(Page(), kPageRechargeRecords);
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryChongzhiRcdSnd"});
  EXPECT_EQ(fake.Last<QueryChongzhiRcdSnd>()->statusIndex, 3);

  // A report whose answer was lost with the connection: it was not sent again; the new session
  // tells the merchant that it may or may not have been taken and shows the records, and only
  // then is 充值 usable again.
  boxes.answer = IDYES;
  ASSERT_TRUE(Click(L"Btn8Back"));
  testing::WhenWindowAppears(kChongzhiQuerenClass,
                             [](CSkinnedWnd& window) { DuiLib::CUIAutomation::Click(window.PaintManager(), L"BtnChongzhi"); });
  // The report is sent and the button disabled, then the connection drops before the answer
  // arrives.
  ASSERT_TRUE(Click(L"Btn6Chongzhi"));
  EXPECT_FALSE(Enabled(L"Btn6Chongzhi"));
  // After the reconnect, the pending report is not sent again. Only a records query goes out.
  Reconnect();
  EXPECT_EQ(LastBox(), L"网络连接中断过，刚才的充值申请可能已经提交，也可能没有提交。正在刷新充值记录，"
                       L"请先在记录中查看，再决定是否重新提交。|提示");
  EXPECT_EQ(Page(), kPageRechargeRecords);
  const auto sent = fake.SentNames();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "QueryChongzhiRcdSnd"), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "ChongzhiWithMoneySnd"), 0);
  EXPECT_FALSE(Enabled(L"Btn6Chongzhi"));
  // The records reply is what re-enables 充值.
  Deliver(19, std::make_unique<QueryChongzhiRcdRcv>());
  EXPECT_TRUE(Enabled(L"Btn6Chongzhi"));
  ASSERT_TRUE(Click(L"Btn8Back"));
  Screenshot(L"page06_recharge");
}

TEST_F(MoneyPagesTest, WithdrawalChecksHintAndResult) {
  // With zero credit points the merchant is refused at Btn2Tixian and stays on the money page.
  LogIn([](InitRcv& init) { init.creditPoints = 0; });
  ASSERT_TRUE(Click(L"BtnMoneyMg"));
  ASSERT_TRUE(Click(L"Btn2Tixian"));
  EXPECT_EQ(LastBox(), L"未验证的商家不能提现，有疑问请联系客服|提示");
  EXPECT_EQ(Page(), kPageMoney);

  LogIn([](InitRcv& init) {
    init.realNameFlag = true;
    init.bankName = G(L"招商银行");
    init.bankAccount = "6225880112345678";
    init.balance = 20.3;
  });
  // TIXIAN holds the day of the last withdrawal. 2016-05-19 is before the fixture's today of
  // 2016-05-20, so the hint offers a free withdrawal.
  fake.config["TIXIAN"] = "2016-05-19";
  ASSERT_TRUE(Click(L"Btn2Tixian"));
  EXPECT_EQ(Page(), kPageWithdraw);
  EXPECT_EQ(Text(L"Lbl7Do"), L"今天还没有提现过，可以免费提现一次！");

  // The minimum is 10, checked before the balance of 20.3. nan, hex and suffixed text are refused
  // as non-numbers. Surrounding blanks are trimmed, so " 20.31 " reaches the balance check.
  const struct {
    const wchar_t* amount;
    const wchar_t* box;
  } refused[] = {{L"9.99", L"提现额度必须大于10|(default)"},
                 {L"20.31", L"余额不足|(default)"},
                 {L"nan", L"提现额度请填写数字，最多两位小数|(default)"},
                 {L"0x10", L"提现额度请填写数字，最多两位小数|(default)"},
                 {L"100元", L"提现额度请填写数字，最多两位小数|(default)"},
                 {L" 20.31 ", L"余额不足|(default)"}};
  for (const auto& c : refused) {
    ASSERT_TRUE(Type(L"Ed7Money", c.amount));
    ASSERT_TRUE(Click(L"Btn7Tixian"));
    EXPECT_EQ(LastBox(), c.box) << c.amount;
  }
  EXPECT_TRUE(fake.sent.empty());
  // Exactly 10 passes and the trailing blank is ignored.
  ASSERT_TRUE(Type(L"Ed7Money", L"10 "));
  ASSERT_TRUE(Click(L"Btn7Tixian"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"TixianSnd"});
  EXPECT_DOUBLE_EQ(fake.Last<TixianSnd>()->amount, 10.0);
  EXPECT_EQ(fake.Last<TixianSnd>()->reserved, 0);
  EXPECT_EQ(fake.Last<TixianSnd>()->accountName, "13800138000");
  EXPECT_FALSE(Enabled(L"Btn7Tixian"));
  Click(L"Btn7Tixian");
  EXPECT_EQ(fake.sent.size(), 1u);

  // Result 255 is a failure. The button comes back and TIXIAN keeps the earlier day.
  DeliverResult<TixianRcv>(13, 255);
  EXPECT_EQ(LastBox(), L"系统错误，提现失败|");
  EXPECT_TRUE(Enabled(L"Btn7Tixian"));
  EXPECT_EQ(fake.config["TIXIAN"], "2016-05-19");

  fake.sent.clear();
  ASSERT_TRUE(Select(L"Combo9Status", 2));
  DeliverResult<TixianRcv>(13, 1);  // 1-127 count as accepted
  EXPECT_EQ(LastBox(), L"您的提现请求我们已经收到，会尽快帮您处理的！|");
  // An accepted request stores today's day in TIXIAN, which changes the hint later.
  EXPECT_EQ(fake.config["TIXIAN"], "2016-05-20");
  EXPECT_EQ(Page(), kPageWithdrawRecords);
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryTixianRcdSnd"});
  EXPECT_EQ(fake.Last<QueryTixianRcdSnd>()->statusIndex, 2);

  // Back from the records the hint is read again.
  ASSERT_TRUE(Click(L"Btn9Back"));
  EXPECT_EQ(Page(), kPageWithdraw);
  EXPECT_EQ(Text(L"Lbl7Do"), L"今天已经提现过，再提要收费了哟！");
  Screenshot(L"page07_withdraw");

  // A request whose answer was lost with the connection is not sent again: the new session tells
  // the merchant and shows the records; 提现 is usable again once they are shown.
  ASSERT_TRUE(Type(L"Ed7Money", L"10"));
  ASSERT_TRUE(Click(L"Btn7Tixian"));
  EXPECT_FALSE(Enabled(L"Btn7Tixian"));
  // The new session's balance of 10.3 still allows the same 10.
  Reconnect([](InitRcv& init) {
    init.realNameFlag = true;
    init.bankName = G(L"招商银行");
    init.bankAccount = "6225880112345678";
    init.balance = 10.3;
  });
  EXPECT_EQ(LastBox(), L"网络连接中断过，刚才的提现申请可能已经提交，也可能没有提交。正在刷新提现记录，"
                       L"请先在记录中查看，再决定是否重新提现。|提示");
  EXPECT_EQ(Page(), kPageWithdrawRecords);
  const auto sent = fake.SentNames();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "QueryTixianRcdSnd"), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "TixianSnd"), 0);
  EXPECT_FALSE(Enabled(L"Btn7Tixian"));
  Deliver(20, std::make_unique<QueryTixianRcdRcv>());
  EXPECT_TRUE(Enabled(L"Btn7Tixian"));
  ASSERT_TRUE(Click(L"Btn9Back"));
  ASSERT_TRUE(Click(L"Btn7Back"));
  EXPECT_EQ(Page(), kPageMoney);

  // Not verified, or no bank on record.
  LogIn([](InitRcv& init) { init.bankName = G(L"招商银行"); init.bankAccount = "1"; });
  ASSERT_TRUE(Click(L"Btn2Tixian"));
  ASSERT_TRUE(Click(L"Btn7Tixian"));
  EXPECT_EQ(LastBox(), L"实名认证会员才可以提现|提示");
}

TEST_F(MoneyPagesTest, RecordListsWithTotals) {
  LogIn();
  fake.pickedDay = 0;
  // The date text is sent exactly as typed, without reformatting to two-digit months.
  pm().FindControl(L"Ed8Date")->SetText(L"2016-5-18");
  ASSERT_TRUE(Click(L"BtnMoneyMg"));
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  fake.sent.clear();
  ASSERT_TRUE(Click(L"Btn6ChongzhiRcd"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"QueryChongzhiRcdSnd"});
  EXPECT_EQ(fake.Last<QueryChongzhiRcdSnd>()->date, "2016-5-18");
  EXPECT_EQ(fake.Last<QueryChongzhiRcdSnd>()->statusIndex, 0);
  // The page switches only when the records arrive.
  EXPECT_EQ(Page(), kPageRecharge);  // shown when the records arrive

  auto recharges = std::make_unique<QueryChongzhiRcdRcv>();
  // Statuses 3, 4 and 5 show as 充值成功, 充值失败 and 未知. The markup in the transfer-out name must come
  // out escaped.
  for (int i = 0; i < 3; ++i) {
    RechargeRecord r;
    r.bankName = G(L"工商银行");
    r.accountNo = "6222000011112222";
    r.holderName = G(L"鹬鹬一");
    r.amount = 0.1;
    r.status = i + 3;
    r.time = "2016-05-18 09:00:0" + std::to_string(i);
    r.transferOutName = G(L"<b>张三</b>");
    recharges->records.push_back(r);
  }
  Deliver(19, std::move(recharges));
  EXPECT_EQ(Page(), kPageRechargeRecords);
  ASSERT_EQ(Rows(L"list8chongzhi"), 4);
  EXPECT_EQ(Row(L"list8chongzhi", 0), (Strings{L"0", L"工商银行", L"6222000011112222", L"鹬鹬一", L"0.10", L"充值成功",
                                               L"2016-05-18 09:00:00", L"&lt;b&gt;张三&lt;/b&gt;"}));
  EXPECT_EQ(Row(L"list8chongzhi", 1)[5], L"充值失败");
  EXPECT_EQ(Row(L"list8chongzhi", 2)[5], L"未知");
  // Three amounts of 0.1 sum to slightly more than 0.3 in double, and FormatCents shows 0.30.
  EXPECT_EQ(Row(L"list8chongzhi", 3), (Strings{L"", L"", L"", L"合计", L"0.30"}));
  Screenshot(L"page08_recharge_records");
  // A failed reply returns before Clear, so the four previous rows stay.
  DeliverResult<QueryChongzhiRcdRcv>(19, 1);
  EXPECT_EQ(LastBox(), L"查询充值记录失败|");
  EXPECT_EQ(Rows(L"list8chongzhi"), 4);

  ASSERT_TRUE(Click(L"Btn8Query"));
  // An empty withdrawal list still gets a total row of 0.00 and switches to page 9.
  Deliver(20, std::make_unique<QueryTixianRcdRcv>());
  EXPECT_EQ(Page(), kPageWithdrawRecords);
  ASSERT_EQ(Rows(L"list9tixian"), 1);
  EXPECT_EQ(Row(L"list9tixian", 0), (Strings{L"", L"合计", L"0.00"}));
  auto withdrawals = std::make_unique<QueryTixianRcdRcv>();
  // Amounts 101, 102 and 103 give a total of 306.00. Status 1 shows 未处理 and status 2 shows 处理中.
  for (int status : {1, 2, 3}) {
    WithdrawalRecord r;
    r.amount = 100 + status;
    r.status = status;
    r.time = "2016-05-1" + std::to_string(status) + " 10:00:00";
    r.remark = G(L"工商银行尾号2222");
    withdrawals->records.push_back(r);
  }
  Deliver(20, std::move(withdrawals));
  ASSERT_EQ(Rows(L"list9tixian"), 4);
  EXPECT_EQ(Row(L"list9tixian", 0), (Strings{L"0", L"2016-05-11 10:00:00", L"101.00", L"未处理", L"工商银行尾号2222"}));
  EXPECT_EQ(Row(L"list9tixian", 1)[3], L"处理中");
  EXPECT_EQ(Row(L"list9tixian", 3), (Strings{L"", L"合计", L"306.00"}));
  Screenshot(L"page09_withdraw_records");
  // For record queries any nonzero result is a failure, unlike TixianRcv, where 1 to 127 count as
  // accepted.
  DeliverResult<QueryTixianRcdRcv>(20, 2);
  EXPECT_EQ(LastBox(), L"查询提现记录失败|");
}

TEST_F(MoneyPagesTest, BalanceLabelsFollowThePushAndBindResults) {
  LogIn([](InitRcv& init) {
    init.bankName = G(L"招商银行");
    init.bankAccount = "6225880112345678";
    init.realNameFlag = true;
  });
  auto push = std::make_unique<MoneyUpdateMsgSnd>();
  // 0.1 + 0.2 is not exactly 0.3 in double, and the label still shows 0.30.
  push->balance = 0.1 + 0.2;
  push->frozen = 7.25;
  Deliver(14, std::move(push));
  EXPECT_EQ(Text(L"LblMoney"), L"0.30");
  EXPECT_EQ(Text(L"LblFrozen"), L"7.25");

  // Bind result 0 counts as success and 1 as failure.
  DeliverResult<BindAlipayRcv>(16, 0);
  EXPECT_EQ(LastBox(), L"绑定成功！|(default)");
  DeliverResult<BindAlipayRcv>(16, 1);
  EXPECT_EQ(LastBox(), L"绑定失败！|(default)");
  // The bank data on record are gone: withdrawing now asks for verification.
  OpenMoneyPage();
  ASSERT_TRUE(Click(L"Btn2Tixian"));
  ASSERT_TRUE(Type(L"Ed7Money", L"10"));
  ASSERT_TRUE(Click(L"Btn7Tixian"));
  EXPECT_EQ(LastBox(), L"实名认证会员才可以提现|提示");
}

}  // namespace
}  // namespace yy::client
