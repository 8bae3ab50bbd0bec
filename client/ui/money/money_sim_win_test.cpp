// The money and personal data pages against the protocol simulator (a ctest fixture on free
// loopback ports): the real main channel and dispatcher carry the requests and post the
// replies to the main window; init.ini is a real profile file.
#include <winsock2.h>

#include <filesystem>
#include <string>

#include "client/app/init_config.h"
#include "client/ui/money/chongzhi_queren_wnd_win.h"
#include "client/ui/money/duizhang_wnd_win.h"
#include "client/ui/common/form_values.h"
#include "client/ui/frame/page_forms_win.h"
#include "client/ui/testing/money_test_fixture_win.h"
#include "client/ui/testing/sim_session_win_test_util.h"

namespace yy::client {
namespace {

using namespace yy::protocol;
using testing::G;
using testing::SimControl;

// The fields of the last request of `className` the simulator received ("" when none).
std::string LastRequest(const std::string& className) { return testing::LastSimFrameOf(SimControl("dump"), className); }

// How many requests of `className` the simulator received.
int Count(const std::string& className) {
  // Counts every frame of the class in a fresh dump, so a request sent twice, for example after a
  // reconnect, shows as 2.
  return static_cast<int>(testing::SimFramesOf(SimControl("dump"), className).size());
}

// The shared simulator services with init.ini in a real profile file of the test's own.
class SimServices : public testing::SimServices {
 public:
  // Each fixture gets its own profile file beside the test program. Removing it first makes
  // init.ini start empty even if an earlier run left one behind.
  SimServices()
      : testing::SimServices(testing::FixturePorts()),
        ini_(WideToUtf8(testing::TestProgramFolder()).value_or("") + "money_sim_init.ini"),
        config_(ini_) {
    std::filesystem::remove(std::filesystem::u8path(ini_));
  }
  // Removed again at teardown, so later tests start without stored names, bank index or withdrawal
  // day.
  ~SimServices() override { std::filesystem::remove(std::filesystem::u8path(ini_)); }

  // The pages read and write init.ini through these two overrides, so ConfigValue checks see what
  // the code wrote to the real file.
  std::string ConfigValue(const std::string& key) override { return config_.Value(key); }
  bool SetConfigValue(const std::string& key, const std::string& gbk) override { return config_.SetValue(key, gbk); }

 private:
  std::string ini_;
  app::InitConfig config_;
};

class MoneySimTest : public testing::MoneyFixtureT<SimServices> {
 protected:
  void SetUp() override {
    // A zero control port means the simulator's ports were not given to the test, so it stops
    // before any request.
    ASSERT_NE(testing::FixturePorts().control, 0) << "YY_SIM_PORTS";
    // The simulator must answer ping. Its scripted replies and recorded frames are then cleared,
    // so each test starts from default answers and counts only its own requests.
    ASSERT_EQ(SimControl("ping"), "ok\n");
    SimControl("reply clear");
    SimControl("clear");
    // The fixture's own setup runs after the simulator reset.
    MoneyFixtureT::SetUp();
  }
  // The toolkit's own pump: modal windows and the fixture's quit message rely on it.
  template <class F>
  bool WaitFor(F ready, DWORD ms = 8000) {
    // GetTickCount differences are unsigned, so the timeout still holds across the counter's
    // wraparound.
    const DWORD start = GetTickCount();
    while (!ready()) {
      if (GetTickCount() - start > ms) return false;
      // Pumping in 20 ms slices lets replies posted to the main window, and modal windows, be
      // handled while waiting.
      DuiLib::CUIAutomation::Pump(20);
    }
    return true;
  }
  bool WaitBox(const std::wstring& expected) {
    // The wait's result is ignored and the final comparison decides, so a box that never comes
    // fails against the box actually shown.
    WaitFor([&] { return LastBox() == expected; });
    return LastBox() == expected;
  }
  void SimLogIn() {
    // Login counts as done once the username label is filled and the balance label has left its
    // zero text.
    ASSERT_TRUE(fake.Connect(hwnd));
    ASSERT_TRUE(WaitFor([&] { return Text(L"LblUsername") != L"" && Text(L"LblMoney") != L"0.00"; }));
    // Boxes raised during login are cleared, so each test's box checks start fresh.
    boxes.boxes.clear();
  }
};

TEST_F(MoneySimTest, RechargeJourney) {
  SimLogIn();
  // The balance before recharging, in cents. It is -1 if the label cannot be read, which makes the
  // later balance wait fail.
  const Cents before = ParseCents(WideToGbkLossy(Text(L"LblMoney"))).value_or(-1);
  ASSERT_TRUE(Click(L"BtnMoneyMg"));
  // The simulator's history has four rows once the platform row has joined its commission row.
  ASSERT_TRUE(WaitFor([&] { return Rows(L"moneychangelist") == 4; }));
  EXPECT_EQ(Row(L"moneychangelist", 0)[1], L"小鹬001");  // the platform's share folded in
  // The commission row's amount after the platform's share was added to it.
  EXPECT_EQ(Row(L"moneychangelist", 0)[2], L"-135.50");
  // The first history query carries the server's day as its date filter.
  EXPECT_NE(LastRequest("QueryMoneyChangeSnd").find("\"date\":\"2024-06-18\""), std::string::npos);

  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  // The recharge page is ready once the platform account combo holds four accounts.
  ASSERT_TRUE(WaitFor([&] { return ComboItems(L"Combo6BankName").size() == 4; }));
  EXPECT_EQ(Text(L"Ed6Account"), L"6222021111111111111");
  // The merchant's own name is offered first and stored.
  EXPECT_EQ(ComboItems(L"Combo6UserNameOut"), std::vector<std::wstring>{L"鹬鹬演示店"});
  // Account 1 is the one whose bank, account and holder fields the report check below expects.
  ASSERT_TRUE(Select(L"Combo6BankName", 1));
  // The added name must be accepted and stored, although one of its characters has a trail byte in
  // the ASCII letter range.
  ASSERT_TRUE(Type(L"Ed6NewUserNameOut", L"王玥"));
  ASSERT_TRUE(Click(L"Btn6AddNewUser"));
  ASSERT_TRUE(Type(L"Ed6Money", L"300.5"));
  // Message boxes the flow raises are answered yes.
  boxes.answer = IDYES;
  // The confirmation window is clicked from a hook registered before the click that opens it.
  testing::WhenWindowAppears(kChongzhiQuerenClass,
                             [](CSkinnedWnd& w) { DuiLib::CUIAutomation::Click(w.PaintManager(), L"BtnChongzhi"); });
  ASSERT_TRUE(Click(L"Btn6Chongzhi"));
  ASSERT_TRUE(WaitBox(L"请求被受理！|提示"));
  // Once the request is accepted, the page moves to the recharge records.
  EXPECT_EQ(Page(), kPageRechargeRecords);
  ASSERT_TRUE(WaitFor([&] { return Rows(L"list8chongzhi") == 3; }));
  EXPECT_EQ(Row(L"list8chongzhi", 2)[4], L"1500.00");
  const std::string report = LastRequest("ChongzhiWithMoneySnd");
  // Each field is searched as text in the dumped request, so the fields' order in it does not
  // matter.
  for (const char* field : {"\"userId\":10001", "\"accountName\":\"13800138000\"", "\"amount\":300.5",
                            "\"bankName\":\"招商银行\"", "\"bankAccount\":\"6214831111111111112\"",
                            "\"holderName\":\"鹬鹬平台\"", "\"transferOutName\":\"王玥\""}) {
    EXPECT_NE(report.find(field), std::string::npos) << field << " in " << report;
  }
  // The balance follows the server's push, not the client's own sums.
  const std::wstring after = FromGbk(FormatCents(before + 30050));
  // before + 30050 cents is what the label must show after the server's push adds 300.5 yuan.
  ASSERT_TRUE(WaitFor([&] { return Text(L"LblMoney") == after; })) << Text(L"LblMoney");
  // The chosen bank and name indexes are stored. The display name was stored as OUTNAME1 when the
  // combo was first filled, so the added name took key 2.
  EXPECT_EQ(fake.ConfigValue("CZBANK"), "1");
  EXPECT_EQ(fake.ConfigValue("CUROUTNAME"), "1");
  EXPECT_EQ(fake.ConfigValue("OUTNAME1"), G(L"鹬鹬演示店"));
  EXPECT_EQ(fake.ConfigValue("OUTNAME2"), G(L"王玥"));

  // Every result of the report.
  ASSERT_TRUE(Click(L"Btn8Back"));
  // Each scripted report result must raise its own box text and caption.
  const std::pair<const char*, const wchar_t*> results[] = {
      {"254", L"充值失败，支付宝每天充值限3次，如有疑问请联系客服|提示"}, {"-1", L"系统错误！|提示"}};
  for (const auto& [result, box] : results) {
    // The scripted result replaces the simulator's answer to the following report.
    SimControl(std::string("reply ChongzhiWithMoneyRcv {\"result\":") + result + "}");
    // Boxes are cleared each round so WaitBox cannot match the previous round's box.
    boxes.boxes.clear();
    testing::WhenWindowAppears(kChongzhiQuerenClass,
                               [](CSkinnedWnd& w) { DuiLib::CUIAutomation::Click(w.PaintManager(), L"BtnChongzhi"); });
    ASSERT_TRUE(Click(L"Btn6Chongzhi"));
    EXPECT_TRUE(WaitBox(box)) << LastBox();
  }

  // A push alone must change both labels, formatted to two decimals.
  SimControl("push MoneyUpdateMsgSnd {\"balance\":12.5,\"frozen\":0.3}");
  EXPECT_TRUE(WaitFor([&] { return Text(L"LblMoney") == L"12.50" && Text(L"LblFrozen") == L"0.30"; }));
}

// One click on 充值 or 提现 with the connection lost before the answer: slow to acknowledge and
// then dropped (the server took the request), or dropped on it (the server never acted on it).
// The request reaches the server once, never again after the reconnect; the merchant is told
// that it may or may not have gone through, the records show which, and the button comes back.
TEST_F(MoneySimTest, RechargeAndWithdrawalLostWithTheConnectionAreSentOnce) {
  // Reconnecting is allowed so the test can see that the request is not sent again once the
  // connection returns.
  fake.reconnects = true;
  SimLogIn();
  ASSERT_TRUE(Click(L"BtnMoneyMg"));
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  ASSERT_TRUE(WaitFor([&] { return ComboItems(L"Combo6BankName").size() == 4; }));
  ASSERT_TRUE(Type(L"Ed6Money", L"50"));
  // The acknowledgement is held back three seconds, so the drop comes after the server got the
  // request but before the client heard back.
  SimControl("ack delay 3000");
  boxes.answer = IDYES;
  testing::WhenWindowAppears(kChongzhiQuerenClass,
                             [](CSkinnedWnd& w) { DuiLib::CUIAutomation::Click(w.PaintManager(), L"BtnChongzhi"); });
  ASSERT_TRUE(Click(L"Btn6Chongzhi"));
  // Waiting for exactly one recorded frame makes the drop come after the send.
  ASSERT_TRUE(WaitFor([&] { return Count("ChongzhiWithMoneySnd") == 1; }));
  SimControl("drop");
  // Acknowledgements are back to normal before the reconnect, so later requests are answered at
  // once.
  SimControl("ack normal");
  EXPECT_TRUE(WaitBox(L"网络连接中断过，刚才的充值申请可能已经提交，也可能没有提交。正在刷新充值记录，"
                      L"请先在记录中查看，再决定是否重新提交。|提示")) << LastBox();
  EXPECT_EQ(Page(), kPageRechargeRecords);
  ASSERT_TRUE(WaitFor([&] { return Enabled(L"Btn6Chongzhi"); }));
  EXPECT_GE(Rows(L"list8chongzhi"), 3);
  // Still exactly one report after the reconnect, and the recharge records were queried to show
  // the outcome.
  EXPECT_EQ(Count("ChongzhiWithMoneySnd"), 1);
  EXPECT_GE(Count("QueryChongzhiRcdSnd"), 1);

  ASSERT_TRUE(Click(L"Btn8Back"));
  ASSERT_TRUE(Click(L"Btn6Back"));
  ASSERT_TRUE(Click(L"Btn2Tixian"));
  ASSERT_TRUE(Type(L"Ed7Money", L"10"));
  // This time the connection drops on the withdrawal request itself, the case in which the server
  // never acts on it.
  SimControl("drop-on " + std::to_string(TixianSnd::kType));
  ASSERT_TRUE(Click(L"Btn7Tixian"));
  ASSERT_TRUE(WaitFor([&] { return Count("TixianSnd") == 1; }));
  // Setting the drop rule to 0 ends it before the reconnect, so the record query can go through.
  SimControl("drop-on 0");
  EXPECT_TRUE(WaitBox(L"网络连接中断过，刚才的提现申请可能已经提交，也可能没有提交。正在刷新提现记录，"
                      L"请先在记录中查看，再决定是否重新提现。|提示")) << LastBox();
  EXPECT_EQ(Page(), kPageWithdrawRecords);
  ASSERT_TRUE(WaitFor([&] { return Enabled(L"Btn7Tixian"); }));
  EXPECT_EQ(Count("TixianSnd"), 1);
  // Two reconnects were started, one for each dropped connection.
  EXPECT_EQ(fake.reconnectStarts, 2);
}

TEST_F(MoneySimTest, FailedAccountListIsAskedForAgain) {
  // The account list fails with result 1, so the first visit to the recharge page reports the
  // failure.
  SimControl("reply ChongzhiRcv {\"result\":1}");
  SimLogIn();
  ASSERT_TRUE(Click(L"BtnMoneyMg"));
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  EXPECT_TRUE(WaitBox(L"获取平台账号失败|"));
  ASSERT_TRUE(Click(L"Btn6Back"));
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  // The scripted failure answers only the first request, so reopening the page asks again and gets
  // the four accounts.
  EXPECT_TRUE(WaitFor([&] { return ComboItems(L"Combo6BankName").size() == 4; }));
}

TEST_F(MoneySimTest, WithdrawalStatementAndRecordFailures) {
  SimLogIn();
  ASSERT_TRUE(Click(L"BtnMoneyMg"));
  ASSERT_TRUE(Click(L"Btn2Tixian"));
  ASSERT_TRUE(Type(L"Ed7Money", L"9.99"));
  ASSERT_TRUE(Click(L"Btn7Tixian"));
  // The minimum refusal is shown locally with the default caption and no request is sent, so the
  // count below sees only the second try.
  EXPECT_EQ(LastBox(), L"提现额度必须大于10|(default)");
  ASSERT_TRUE(Type(L"Ed7Money", L"10"));
  ASSERT_TRUE(Click(L"Btn7Tixian"));
  ASSERT_TRUE(WaitBox(L"您的提现请求我们已经收到，会尽快帮您处理的！|"));
  // The amount must be sent as the whole number 10 followed directly by the next field.
  EXPECT_NE(LastRequest("TixianSnd").find("\"amount\":10,"), std::string::npos) << LastRequest("TixianSnd");
  EXPECT_EQ(Count("TixianSnd"), 1);
  // TIXIAN now holds the day of this withdrawal, which the page 7 hint compares with today.
  EXPECT_EQ(fake.ConfigValue("TIXIAN"), "2016-05-20");
  ASSERT_TRUE(WaitFor([&] { return Rows(L"list9tixian") == 3; }));
  EXPECT_EQ(Page(), kPageWithdrawRecords);

  SimControl("reply TixianRcv {\"result\":-1}");
  ASSERT_TRUE(Click(L"Btn9Back"));
  // Back on page 7, the hint says today's free withdrawal is used because TIXIAN equals today.
  EXPECT_EQ(Text(L"Lbl7Do"), L"今天已经提现过，再提要收费了哟！");
  ASSERT_TRUE(Click(L"Btn7Tixian"));
  EXPECT_TRUE(WaitBox(L"系统错误，提现失败|"));

  // From here, each record, history and statement query fails once by script and must raise its
  // own failure box.
  SimControl("reply QueryTixianRcdRcv {\"result\":1}");
  ASSERT_TRUE(Click(L"Btn7TixianRcd"));
  EXPECT_TRUE(WaitBox(L"查询提现记录失败|"));
  SimControl("reply QueryChongzhiRcdRcv {\"result\":1}");
  ASSERT_TRUE(Click(L"Btn7Back"));
  ASSERT_TRUE(Click(L"Btn2Chongzhi"));
  ASSERT_TRUE(Click(L"Btn6ChongzhiRcd"));
  EXPECT_TRUE(WaitBox(L"查询充值记录失败|"));
  SimControl("reply QueryMoneyChangeRcv {\"result\":1}");
  ASSERT_TRUE(Click(L"Btn6Back"));
  ASSERT_TRUE(Click(L"Btn2QueryMoneyChange"));
  EXPECT_TRUE(WaitBox(L"查询帐变记录失败|"));
  SimControl("reply QueryDuizhangRcv {\"result\":1}");
  ASSERT_TRUE(Click(L"Btn2QueryDuizhang"));
  EXPECT_TRUE(WaitBox(L"查询失败！|提示"));
  // The second click gets the default reply and opens the statement window. The loop below
  // destroys every such window so none outlives the test.
  ASSERT_TRUE(Click(L"Btn2QueryDuizhang"));
  ASSERT_TRUE(WaitFor([&] { return FindWindowW(kDuizhangClass, nullptr) != nullptr; }));
  while (HWND w = FindWindowW(kDuizhangClass, nullptr)) DestroyWindow(w);
}

TEST_F(MoneySimTest, RealNameSubmissionCarriesBothPictures) {
  // The scripted login reply supplies the phone number that the real-name request must carry.
  SimControl("reply InitRcv {\"result\":0,\"accountName\":\"13800138000\",\"displayName\":\"游客\",\"balance\":100,"
      "\"creditPoints\":5,\"phone\":\"13800138000\",\"serverYear\":2024,\"serverMonth\":6,\"serverDay\":18}");
  SimLogIn();
  ASSERT_TRUE(Click(L"BtnPersonInfo"));
  ASSERT_TRUE(Type(L"Ed3Name", L"张三"));
  ASSERT_TRUE(Type(L"Ed3Id", L"110105194912310021"));
  ASSERT_TRUE(Type(L"Ed3QQ", L"12345"));
  ASSERT_TRUE(Select(L"Combo3Addr", 1));
  ASSERT_TRUE(Select(L"Combo3BankName", 1));  // 招商银行
  ASSERT_TRUE(Select(L"Combo3OpenSheng", 5));  // 江苏
  ASSERT_TRUE(Select(L"Combo3OpenCity", 0));
  ASSERT_TRUE(Type(L"Ed3BankAccount", L"6214830000000001"));
  ASSERT_TRUE(Select(L"Combo3BankNameBack", 2));
  ASSERT_TRUE(Type(L"Ed3BankAccountBack", L"6222020000000002"));
  // The fake capture hands back these bytes for each picture, and the request must carry them as
  // hex text, 010203 and 0405.
  fake.captureBytes = "\x01\x02\x03";
  ASSERT_TRUE(Click(L"Btn3Pic1"));
  fake.captureBytes = "\x04\x05";
  ASSERT_TRUE(Click(L"Btn3Pic2"));
  // Each scripted result must raise its own box and caption while the request fields stay the
  // same.
  SimControl("reply TrueNameInfoRcv {\"result\":254}");
  ASSERT_TRUE(Click(L"Btn3Submit"));
  EXPECT_TRUE(WaitBox(L"该身份证已经在平台实名认证过了，提交资料失败！|提交失败"));
  const std::string sent = LastRequest("TrueNameInfoSnd");
  for (const char* field : {"\"phone\":\"13800138000\"", "\"name\":\"张三\"", "\"idCardNo\":\"110105194912310021\"",
                            "\"provinceCode\":1,", "\"bankName\":\"招商银行\"", "\"frontPicture\":\"010203\"",
                            "\"backPicture\":\"0405\"", "\"openingProvince\":\"江苏\"", "\"openingCity\":\"南京\"",
                            "\"backupBankName\":\"工商银行\""}) {
    EXPECT_NE(sent.find(field), std::string::npos) << field << " in " << sent;
  }
  SimControl("reply TrueNameInfoRcv {\"result\":253}");
  ASSERT_TRUE(Click(L"Btn3Submit"));
  EXPECT_TRUE(WaitBox(L"已经实名认证，再次提交资料失败！|提交失败"));
  SimControl("reply TrueNameInfoRcv {\"result\":-56}");
  ASSERT_TRUE(Click(L"Btn3Submit"));
  EXPECT_TRUE(WaitBox(L"资料提交失败！|系统错误"));
  ASSERT_TRUE(Select(L"Combo3BankName", 2));  // no branch: province and city go empty
  ASSERT_TRUE(Select(L"Combo3BankNameBack", 3));
  ASSERT_TRUE(Click(L"Btn3Submit"));
  // An accepted submission disables the backup-account button and puts the submitted name in the
  // username label.
  EXPECT_TRUE(WaitFor([&] { return !Enabled(L"Btn3SubmitBack"); }));
  EXPECT_NE(LastRequest("TrueNameInfoSnd").find("\"openingProvince\":\"\",\"openingCity\":\"\""), std::string::npos);
  EXPECT_EQ(Text(L"LblUsername"), L"张三");

  // The first password change is refused by script. The second, with the same inputs and the
  // default reply, succeeds.
  SimControl("reply ModifyPwdRcv {\"result\":1}");
  ASSERT_TRUE(Type(L"Ed3OldPwd", L"123456"));
  ASSERT_TRUE(Type(L"Ed3NewPwd1", L"abcdef"));
  ASSERT_TRUE(Type(L"Ed3NewPwd2", L"abcdef"));
  ASSERT_TRUE(Click(L"Btn3ModifyPwd"));
  EXPECT_TRUE(WaitBox(L"修改失败！|失败"));
  ASSERT_TRUE(Click(L"Btn3ModifyPwd"));
  EXPECT_TRUE(WaitBox(L"修改成功！|成功"));
}

TEST_F(MoneySimTest, BackupAccountAndServerPushes) {
  // This login carries the real-name flag and a bank on record, and only the backup account is
  // submitted from it.
  SimControl("reply InitRcv {\"result\":0,\"accountName\":\"13800138000\",\"displayName\":\"鹬鹬演示店\",\"balance\":100,"
      "\"creditPoints\":5,\"phone\":\"13800138000\",\"realNameFlag\":true,\"bankName\":\"工商银行\","
      "\"bankAccount\":\"6222020000000000001\",\"serverYear\":2024,\"serverMonth\":6,\"serverDay\":18}");
  SimLogIn();
  ASSERT_TRUE(Click(L"BtnPersonInfo"));
  ASSERT_TRUE(Select(L"Combo3BankNameBack", 3));
  ASSERT_TRUE(Type(L"Ed3BankAccountBack", L"6228480011223344"));
  // The first backup submission fails by script and the button stays usable for a second,
  // successful one.
  SimControl("reply ModifyBankBackInfoRcv {\"result\":1}");
  ASSERT_TRUE(Click(L"Btn3SubmitBack"));
  EXPECT_TRUE(WaitBox(L"提交失败，请联系客服处理|提示"));
  ASSERT_TRUE(Click(L"Btn3SubmitBack"));
  EXPECT_TRUE(WaitBox(L"提交成功|提示"));
  const std::string sent = LastRequest("ModifyBankBackInfoSnd");
  for (const char* field : {"\"userId\":10001", "\"accountName\":\"13800138000\"", "\"backupBankName\":\"农业银行\"",
                            "\"backupBankAccount\":\"6228480011223344\""}) {
    EXPECT_NE(sent.find(field), std::string::npos) << field << " in " << sent;
  }
  // Once the backup account is accepted, its submit button stays disabled.
  EXPECT_FALSE(Enabled(L"Btn3SubmitBack"));

  // Pushes arrive without any request from the page and still raise their boxes.
  SimControl("push BindAlipayRcv {\"result\":1}");
  EXPECT_TRUE(WaitBox(L"绑定失败！|(default)"));
  SimControl("push BindAlipayRcv {\"result\":0}");
  EXPECT_TRUE(WaitBox(L"绑定成功！|(default)"));
  SimControl("push ModifyUserNameRcv {\"result\":1}");
  EXPECT_TRUE(WaitBox(L"设置姓名失败|错误"));
  // An accepted name change updates the username label and leaves the window on the recharge page
  // with its accounts loaded again.
  SimControl("push ModifyUserNameRcv {\"result\":0,\"displayName\":\"李四\"}");
  ASSERT_TRUE(WaitFor([&] { return Text(L"LblUsername") == L"李四"; }));
  EXPECT_EQ(Page(), kPageRecharge);
  EXPECT_TRUE(WaitFor([&] { return ComboItems(L"Combo6BankName").size() == 4; }));
}

// A merchant's day on the demo data: the lists of pages 1, 4, 14 and 2 show every column's text
// whole at the window's size, a set's detail opens with its picture, and no error box comes.
TEST_F(MoneySimTest, TheDemoDayReadsWholeWithoutAnErrorBox) {
  SimLogIn();
  // Every header column must be at least as wide as the text width ColumnTextWidth reports for
  // that column.
  auto expectWhole = [&](const wchar_t* name) {
    SCOPED_TRACE(WideToUtf8(name).value_or(""));
    DuiLib::CListUI* list = List(name);
    ASSERT_TRUE(list && list->GetHeader());
    ASSERT_GT(list->GetCount(), 0);
    for (int c = 0; c < list->GetHeader()->GetCount(); ++c) {
      RECT rc = list->GetHeader()->GetItemAt(c)->GetPos();
      EXPECT_LE(list->ColumnTextWidth(c), rc.right - rc.left)
          << "column " << c << " " << WideToUtf8(list->GetHeader()->GetItemAt(c)->GetText()).value_or("");
    }
  };
  struct PageList {
    const wchar_t* button;
    const wchar_t* list;
    const wchar_t* shot;
  };
  // Each page is opened, waited on until its list has rows, painted and then measured.
  for (const PageList& p : {PageList{L"BtnTaskMg", L"tasksetlist", L"demo_page01"}, PageList{L"BtnT", L"tasklist", L"demo_page04"},
                            PageList{L"BtnFahuo", L"tasklist14", L"demo_page14"},
                            PageList{L"BtnMoneyMg", L"moneychangelist", L"demo_page02"}}) {
    ASSERT_TRUE(Click(p.button));
    ASSERT_TRUE(WaitFor([&] { return Rows(p.list) > 0; })) << WideToUtf8(p.list).value_or("");
    Screenshot(p.shot);  // painted: the columns are fitted
    expectWhole(p.list);
  }
  // Page 1 shows the publishing sets only (its first query asks for them).
  ASSERT_TRUE(Click(L"BtnTaskMg"));
  ASSERT_TRUE(WaitFor([&] { return Rows(L"tasksetlist") == 1; }));
  // The link in row 0, column 0 of the set list opens that set's detail page.
  ASSERT_TRUE(DuiLib::CUIAutomation::ClickLink(pm(), L"tasksetlist", 0, 0));
  ASSERT_TRUE(WaitFor([&] { return Page() == kPageTaskSetDetail; }));
  DuiLib::CUIAutomation::Pump(1500);  // the detail, its picture
  Screenshot(L"demo_page05");
  // No error box came at any point of the day.
  EXPECT_EQ(LastBox(), L"");
}

}  // namespace
}  // namespace yy::client
