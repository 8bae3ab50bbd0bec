// The login, registration and service contact windows driven in-process: typed input, clicks,
// Enter, the button timer, and every message of their validation tables.
#include <gtest/gtest.h>

#include "base/text.h"
#include "client/ui/testing/fake_services_win.h"
#include "client/ui/login/kefu_wnd_win.h"
#include "client/ui/login/login_wnd_win.h"
#include "client/ui/login/register_wnd_win.h"
#include "client/ui/testing/ui_test_util_win.h"
#include "testkit/screenshot_win.h"

namespace yy::client {
namespace {

using DuiLib::CUIAutomation;
using testing::BoxRecorder;
using testing::FakeServices;

// These must match the window's box texts character for character, since they are compared with
// what BoxRecorder captured.
const std::wstring kNameError = L"用户名格式错误";
const std::wstring kPasswordError = L"密码长度错误";

// SetUp loads the client skin so BuildSkin can find the layouts. TearDown takes a quit message a
// test left posted (BtnClose posts one), so it does not reach later pumping.
class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::UseClientSkin(); }
  void TearDown() override { testing::TakeQuitMessage(); }
};

struct LoginCase {
  const wchar_t* name;
  const wchar_t* password;
  std::wstring error;  // empty: the login is sent
};

// Each failing row is valid up to the field it breaks. The last row fails both name and password,
// but only the name message is expected, because validation stops at the first failure.
TEST_F(LoginTest, ChecksNameAndPasswordInOrder) {
  const LoginCase cases[] = {
      {L"13800138000", L"123456", L""},
      {L"110105194912310", L"1234567890123456", L""},     // 15 digits, 16 characters
      {L"110105194912310021", L"abc123", L""},            // 18 digits
      {L"11010519491231002X", L"123456", kNameError},     // ends in a letter
      {L"23800138000", L"123456", kNameError},            // 11 digits not starting with 1
      {L"1380013800", L"123456", kNameError},             // 10 digits
      {L"1380013800012", L"123456", kNameError},          // 13 digits
      {L"", L"123456", kNameError},
      {L"13800138000", L"12345", kPasswordError},
      {L"13800138000", L"12345678901234567", kPasswordError},
      // Characters, not bytes: 9 Chinese characters are 18 GBK bytes but a valid length.
      {L"13800138000", L"口令口令口令口令口", L""},
      {L"13800138000", L"口令口令口令口令口令口令口令口令口", kPasswordError},  // 17 characters
      // A character GBK cannot hold is refused, not sent altered as "?".
      {L"13800138000", L"abc\U0001F600def", kPasswordError},
      {L"1380013800", L"1", kNameError},                  // the name is checked first
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name + std::wstring(L" / ") + c.password);
    // A fresh fake, recorder and window for every case keeps one case's sends and boxes out of the
    // next.
    FakeServices fake;
    BoxRecorder boxes;
    CLoginWnd wnd(fake);
    ASSERT_TRUE(wnd.CreateLogin());
    wnd.ShowWindow(true);
    auto& pm = wnd.PaintManager();
    ASSERT_TRUE(CUIAutomation::TypeText(pm, L"EtUserName", c.name));
    ASSERT_TRUE(CUIAutomation::TypeText(pm, L"EtPwd", c.password));
    ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnLogin"));
    // Pumps the queue briefly so anything the click posted runs before the checks.
    CUIAutomation::Pump(30);
    if (c.error.empty()) {
      EXPECT_TRUE(boxes.boxes.empty());
      // Exactly one message is sent, and it is LoginSnd.
      ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"LoginSnd"});
      const auto* login = fake.Last<protocol::LoginSnd>();
      EXPECT_EQ(GbkToWideLossy(login->userName), c.name);
      EXPECT_EQ(GbkToWideLossy(login->password), c.password);
      // These pin the values of LoginSnd::kClientKind and kClientVersion, which Login copies into
      // the request.
      EXPECT_EQ(login->clientKind, 1);
      EXPECT_EQ(login->clientVersion, 154);
      // savedLogin is written by SetSavedLogin and savedUserName by SaveUserName, both called only
      // after validation passes.
      EXPECT_EQ(fake.savedLogin.userName, login->userName);
      EXPECT_EQ(fake.savedUserName, login->userName);  // USERNAME written
      EXPECT_FALSE(IsWindow(wnd.GetHWND()));            // the window closed
    } else {
      // One box only, because Login returns at the first failed check.
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, c.error);
      EXPECT_FALSE(boxes.boxes[0].hasCaption);  // the system's default caption
      EXPECT_EQ(boxes.boxes[0].owner, wnd.GetHWND());
      EXPECT_TRUE(fake.sent.empty());
      // A validation failure re-enables the button at once, unlike a connection failure.
      EXPECT_TRUE(CUIAutomation::IsEnabled(pm, L"BtnLogin"));
      EXPECT_TRUE(IsWindow(wnd.GetHWND()));
    }
  }
}

// With configWritable false, SaveUserName fails. The login is still queued and the window closes,
// with one extra "提示" box.
TEST_F(LoginTest, AnUnwritableConfigurationIsToldAndTheLoginGoesOn) {
  FakeServices fake;
  fake.configWritable = false;
  BoxRecorder boxes;
  CLoginWnd wnd(fake);
  ASSERT_NE(wnd.CreateLogin(), nullptr);
  wnd.ShowWindow(true);
  auto& pm = wnd.PaintManager();
  ASSERT_TRUE(CUIAutomation::TypeText(pm, L"EtUserName", L"13800138000"));
  ASSERT_TRUE(CUIAutomation::TypeText(pm, L"EtPwd", L"123456"));
  ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnLogin"));
  CUIAutomation::Pump(30);
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"LoginSnd"});
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"用户名未能保存到init.ini，下次登陆时请重新输入");
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  EXPECT_FALSE(IsWindow(wnd.GetHWND()));
}

// Enter goes through the window's pre-message filter, so pressing it in either edit runs Login.
TEST_F(LoginTest, EnterInEitherEditLogsIn) {
  for (const wchar_t* edit : {L"EtUserName", L"EtPwd"}) {
    FakeServices fake;
    BoxRecorder boxes;
    CLoginWnd wnd(fake);
    ASSERT_TRUE(wnd.CreateLogin());
    wnd.ShowWindow(true);
    auto& pm = wnd.PaintManager();
    CUIAutomation::TypeText(pm, L"EtUserName", L"13800138000");
    CUIAutomation::TypeText(pm, L"EtPwd", L"123456");
    EXPECT_TRUE(CUIAutomation::PressKey(pm, edit, VK_RETURN));
    CUIAutomation::Pump(30);
    EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"LoginSnd"}) << edit;
  }
}

TEST_F(LoginTest, UserNameComesFromTheConfiguration) {
  FakeServices fake;
  CLoginWnd empty(fake);
  ASSERT_TRUE(empty.CreateLogin());
  EXPECT_EQ(CUIAutomation::GetText(empty.PaintManager(), L"EtUserName"), L"");
  CUIAutomation::Find(empty.PaintManager(), L"EtUserName");
  EXPECT_EQ(CUIAutomation::Find(empty.PaintManager(), L"EtUserName")->GetToolTip(), L"账号为手机号或者身份证号");

  // OnCreate reads SavedUserName as GBK bytes, so a window created after this shows the name.
  fake.savedUserName = "13900139000";
  CLoginWnd filled(fake);
  ASSERT_TRUE(filled.CreateLogin());
  EXPECT_EQ(CUIAutomation::GetText(filled.PaintManager(), L"EtUserName"), L"13900139000");
}

// failingConnects 4 makes every one of Login's four attempts fail.
TEST_F(LoginTest, NoConnectionAfterFourAttemptsAndTheButtonComesBackWithTheTimer) {
  FakeServices fake;
  fake.failingConnects = 4;
  BoxRecorder boxes;
  CLoginWnd wnd(fake);
  ASSERT_TRUE(wnd.CreateLogin());
  wnd.ShowWindow(true);
  auto& pm = wnd.PaintManager();
  CUIAutomation::TypeText(pm, L"EtUserName", L"13800138000");
  CUIAutomation::TypeText(pm, L"EtPwd", L"123456");
  CUIAutomation::Click(pm, L"BtnLogin");
  // The connection attempts run inside the click, so no pumping is needed before these checks.
  EXPECT_EQ(fake.connectAttempts, 4);
  // One 2000 ms pause follows each failure, including the fourth.
  EXPECT_EQ(fake.sleeps, (std::vector<unsigned>{2000, 2000, 2000, 2000}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"网络连接失败，请检查网络是否正常");
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  EXPECT_TRUE(fake.sent.empty());
  // After a connection failure, Login leaves the button disabled. Only the 3000 ms timer enables
  // it again.
  EXPECT_FALSE(CUIAutomation::IsEnabled(pm, L"BtnLogin"));
  // 3400 ms is past the 3000 ms button timer, so its notification has fired.
  CUIAutomation::Pump(3400);
  EXPECT_TRUE(CUIAutomation::IsEnabled(pm, L"BtnLogin"));
}

TEST_F(LoginTest, LinksAndScreenshot) {
  FakeServices fake;
  BoxRecorder boxes;
  CLoginWnd wnd(fake);
  ASSERT_TRUE(wnd.CreateLogin());
  wnd.ShowWindow(true);
  auto& pm = wnd.PaintManager();
  // These texts are set by ShowLink in OnCreate, overriding the layout.
  EXPECT_EQ(CUIAutomation::GetText(pm, L"BtnReg"), L"<a href=\"注  册\">注  册</a>");
  EXPECT_EQ(CUIAutomation::GetText(pm, L"BtnQQ"), L"<a href=\"联系QQ客服\">联系QQ客服</a>");
  // BtnFor only shows a box; it opens nothing.
  ASSERT_TRUE(CUIAutomation::ClickLink(pm, L"BtnFor", 0, 0));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"请联系客服QQ");
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  ASSERT_TRUE(CUIAutomation::ClickLink(pm, L"BtnWeb", 0, 0));
  ASSERT_EQ(fake.opened.size(), 1u);
  // rfind with position 0 is a prefix test: the opened address must start with "http".
  EXPECT_EQ(fake.opened[0].rfind(L"http", 0), 0u);
  CUIAutomation::TypeText(pm, L"EtUserName", L"13800138000");
  CUIAutomation::TypeText(pm, L"EtPwd", L"123456");
  testkit::PumpMessages(200);
  testkit::SaveScreenshot(wnd.GetHWND(), L"login");  // to look at, not a check
}

// BtnClose posts a quit message instead of closing. TakeQuitMessage reports whether one is
// waiting.
TEST_F(LoginTest, CloseQuits) {
  FakeServices fake;
  CLoginWnd wnd(fake);
  ASSERT_TRUE(wnd.CreateLogin());
  ASSERT_TRUE(CUIAutomation::Click(wnd.PaintManager(), L"BtnClose"));
  EXPECT_TRUE(testing::TakeQuitMessage());
}

// tipCaption is false only for the password message, which Submit shows with a null caption.
struct RegisterCase {
  const wchar_t* phone;
  const wchar_t* password;
  const wchar_t* again;
  const wchar_t* qq;
  std::wstring error;  // empty: sent
  bool tipCaption;
};

TEST_F(LoginTest, RegistrationChecksEveryInputInOrder) {
  const std::wstring phone = L"手机号输入有误！", password = L"密码应为6-16位的数字，字母或组合！",
                     differ = L"两次输入的密码不一致！", qq = L"请正确输入QQ号码！";
  // The rows pin the rules the window enforces: 11 digits starting with 1 for the phone, 6 to 16
  // characters for the password, and 5 to 13 digits for QQ (4 and 14 fail). The check order is
  // phone, password, repeat, QQ.
  const RegisterCase cases[] = {
      {L"13800138000", L"123456", L"123456", L"12345", L"", true},
      {L"13800138000", L"1234567890123456", L"1234567890123456", L"1234567890123", L"", true},
      {L"1380013800", L"123456", L"123456", L"12345", phone, true},
      {L"138001380001", L"123456", L"123456", L"12345", phone, true},
      {L"23800138000", L"123456", L"123456", L"12345", phone, true},
      {L"1380013800a", L"123456", L"123456", L"12345", phone, true},
      {L"13800138000", L"12345", L"12345", L"12345", password, false},
      {L"13800138000", L"12345678901234567", L"12345678901234567", L"12345", password, false},
      {L"13800138000", L"abcdef", L"ABCDEF", L"12345", differ, true},
      // The repeat is compared as typed: "ö" is not the "?" a lossy conversion would make of it.
      {L"13800138000", L"abcde?", L"abcdeö", L"12345", differ, true},
      {L"13800138000", L"123456", L"123456", L"1234", qq, true},
      {L"13800138000", L"123456", L"123456", L"12345678901234", qq, true},
      {L"13800138000", L"123456", L"123456", L"12345a", qq, true},
  };
  for (const RegisterCase& c : cases) {
    // The trace joins all four inputs, so a failing row can be identified in the output.
    SCOPED_TRACE(std::wstring(c.phone) + L" " + c.password + L" " + c.again + L" " + c.qq);
    FakeServices fake;
    BoxRecorder boxes;
    CRegisterWnd wnd(fake);
    // With a null owner, the window is placed at screen offset 300, 100.
    ASSERT_TRUE(wnd.CreateRegister(nullptr));
    wnd.ShowWindow(true);
    auto& pm = wnd.PaintManager();
    CUIAutomation::TypeText(pm, L"EtUserName", c.phone);
    CUIAutomation::TypeText(pm, L"EtPwd", c.password);
    CUIAutomation::TypeText(pm, L"EtPwdAg", c.again);
    CUIAutomation::TypeText(pm, L"EtQQ", c.qq);
    ASSERT_TRUE(CUIAutomation::Click(pm, L"BtnSubmit"));
    CUIAutomation::Pump(30);
    if (c.error.empty()) {
      EXPECT_TRUE(boxes.boxes.empty());
      const auto* request = fake.Last<protocol::RegisterSnd>();
      ASSERT_NE(request, nullptr);
      EXPECT_EQ(GbkToWideLossy(request->phone), c.phone);
      EXPECT_EQ(GbkToWideLossy(request->qq), c.qq);
      // A successful submit sets the flag the login window reads after ShowModal.
      EXPECT_TRUE(wnd.registrationSent());
      EXPECT_FALSE(IsWindow(wnd.GetHWND()));
    } else {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, c.error);
      EXPECT_EQ(boxes.boxes[0].hasCaption, c.tipCaption);
      if (c.tipCaption) {
        EXPECT_EQ(boxes.boxes[0].caption, L"提示");
      }
      EXPECT_TRUE(fake.sent.empty());
      EXPECT_FALSE(wnd.registrationSent());
      // A failed check keeps the window open with the typed inputs.
      EXPECT_EQ(CUIAutomation::GetText(pm, L"EtUserName"), c.phone);  // inputs stay
    }
  }
}

// Submit connects before reading any input, so empty fields still give the network box. With
// failingConnects 2, both of Submit's attempts fail.
TEST_F(LoginTest, RegistrationConnectionFailureAndClose) {
  FakeServices fake;
  fake.failingConnects = 2;
  BoxRecorder boxes;
  CLoginWnd login(fake);
  ASSERT_TRUE(login.CreateLogin());
  CRegisterWnd wnd(fake);
  ASSERT_TRUE(wnd.CreateRegister(login.GetHWND()));
  wnd.ShowWindow(true);
  RECT loginRect, regRect;
  POINT origin = {0, 0};
  ClientToScreen(login.GetHWND(), &origin);
  GetWindowRect(wnd.GetHWND(), &regRect);
  // CreateRegister offsets the window 300 px right of and 100 px below the owner's client origin.
  EXPECT_EQ(regRect.left, origin.x + 300);
  EXPECT_EQ(regRect.top, origin.y + 100);
  GetWindowRect(login.GetHWND(), &loginRect);
  auto& pm = wnd.PaintManager();
  CUIAutomation::Click(pm, L"BtnSubmit");
  EXPECT_EQ(fake.connectAttempts, 2);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, L"网络连接失败，请检查网络是否正常");
  EXPECT_EQ(boxes.boxes[0].caption, L"提示");
  CUIAutomation::TypeText(pm, L"EtUserName", L"13800138000");
  CUIAutomation::TypeText(pm, L"EtPwd", L"123456");
  CUIAutomation::TypeText(pm, L"EtPwdAg", L"123456");
  CUIAutomation::TypeText(pm, L"EtQQ", L"1470258369");
  testkit::PumpMessages(200);
  testkit::SaveScreenshot(wnd.GetHWND(), L"register");  // to look at, not a check
  // BtnClose clears registrationSent and closes with IDCANCEL.
  CUIAutomation::Click(pm, L"BtnClose");
  CUIAutomation::Pump(50);
  EXPECT_FALSE(IsWindow(wnd.GetHWND()));
  EXPECT_FALSE(wnd.registrationSent());
  // Closing the registration window leaves its owner open.
  EXPECT_TRUE(IsWindow(login.GetHWND()));  // the login window stays open
}

TEST_F(LoginTest, ServiceDesksOpenTheirContactLinks) {
  EXPECT_EQ(ServiceContactLink(L"1470258369", L"yuyu"), L"tencent://Message/?Uin=1470258369&websiteName=yuyu&Menu=yes");
  const struct {
    const wchar_t* button;
    const wchar_t* uin;
  } desks[] = {{L"Btn005", L"1592637480"}, {L"Btn006", L"1357924680"}, {L"Btn007", L"1470258369"},
               {L"Btn008", L"1603714825"}};
  for (const auto& desk : desks) {
    FakeServices fake;
    CKefuWnd wnd(fake);
    ASSERT_TRUE(wnd.CreateKefu(nullptr));
    // This compares pointers into the same table, so only the first desk's run takes the
    // screenshot.
    if (desk.uin == desks[0].uin) {
      testkit::PumpMessages(200);
      testkit::SaveScreenshot(wnd.GetHWND(), L"kefu");  // to look at, not a check
    }
    ASSERT_TRUE(CUIAutomation::Click(wnd.PaintManager(), desk.button));
    CUIAutomation::Pump(30);
    ASSERT_EQ(fake.opened.size(), 1u);
    // The trailing "&" keeps one uin from matching as a prefix of a longer one.
    EXPECT_NE(fake.opened[0].find(std::wstring(L"Uin=") + desk.uin + L"&"), std::wstring::npos);
    EXPECT_FALSE(IsWindow(wnd.GetHWND()));
  }
}

}  // namespace
}  // namespace yy::client
