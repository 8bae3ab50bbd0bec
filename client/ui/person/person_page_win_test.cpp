// Page 3 driven in-process: real-name form and its checks, identity pictures through the
// capture, backup account, password change, the read-only view of a verified merchant.
#include <fstream>

#include "client/ui/testing/money_test_fixture_win.h"

namespace yy::client {
namespace {

using namespace yy::protocol;
using testing::G;
using Strings = std::vector<std::wstring>;

// Each test logs in through the money fixture's fake services. A test then clicks, types and
// selects on the real page, and reads back sent messages and boxes shown.
class PersonPageTest : public testing::MoneyFixture {
 protected:
  void OpenPersonPage() {
    ASSERT_TRUE(Click(L"BtnPersonInfo"));
    ASSERT_EQ(Page(), kPagePerson);
  }
  // A complete form: 工商银行 needs no opening branch.
  void FillForm() {
    ASSERT_TRUE(Type(L"Ed3Name", L"张三"));
    ASSERT_TRUE(Type(L"Ed3Id", L"11010519491231002X"));
    ASSERT_TRUE(Type(L"Ed3QQ", L"123456"));
    ASSERT_TRUE(Select(L"Combo3Addr", 5));  // 江苏
    ASSERT_TRUE(Select(L"Combo3BankName", 2));  // 工商银行
    ASSERT_TRUE(Type(L"Ed3BankAccount", L"6222020200112233"));
    ASSERT_TRUE(Select(L"Combo3BankNameBack", 4));  // 建设银行
    ASSERT_TRUE(Type(L"Ed3BankAccountBack", L"6217000011112222333"));
    ASSERT_TRUE(Type(L"Ed3Before", L"别家"));
  }
  // The fake's program folder plus the relative picture folder. Capture paths and button images
  // are compared against it.
  std::wstring PicFolder() { return fake.ProgramFolder() + L"..\\pic\\"; }
};

TEST_F(PersonPageTest, BankAndOpeningBranchCombos) {
  LogIn();
  OpenPersonPage();
  EXPECT_EQ(Text(L"Ed3Tel"), L"13800138000");
  EXPECT_FALSE(Enabled(L"Ed3Tel"));
  // Fixed item counts of the bank, address and opening-province lists, as filled by OnCreate.
  EXPECT_EQ(ComboItems(L"Combo3BankName").size(), 16u);
  EXPECT_EQ(ComboItems(L"Combo3Addr").size(), 32u);
  EXPECT_EQ(ComboItems(L"Combo3OpenSheng").size(), 31u);
  EXPECT_FALSE(Enabled(L"Combo3OpenSheng"));
  EXPECT_FALSE(Enabled(L"Combo3OpenCity"));

  // 招商银行 needs an opening branch, so both opening combos become usable.
  ASSERT_TRUE(Select(L"Combo3BankName", 1));  // 招商银行
  EXPECT_TRUE(Enabled(L"Combo3OpenSheng"));
  EXPECT_TRUE(Enabled(L"Combo3OpenCity"));
  ASSERT_TRUE(Select(L"Combo3OpenSheng", 6));  // 浙江
  EXPECT_EQ(ComboItems(L"Combo3OpenCity").front(), L"杭州");
  EXPECT_EQ(ComboItems(L"Combo3OpenCity").size(), 12u);
  // A freshly filled city list has no item selected, so the merchant must pick one.
  EXPECT_EQ(ComboSel(L"Combo3OpenCity"), -1);
  ASSERT_TRUE(Select(L"Combo3OpenCity", 0));
  ASSERT_TRUE(Type(L"Ed3Name", L"张三"));
  ASSERT_TRUE(Type(L"Ed3Id", L"11010519491231002X"));
  Screenshot(L"page03_person");
  // 上海 is a municipality, so the city list is emptied and disabled.
  ASSERT_TRUE(Select(L"Combo3OpenSheng", 3));  // 上海
  EXPECT_TRUE(ComboItems(L"Combo3OpenCity").empty());
  EXPECT_FALSE(Enabled(L"Combo3OpenCity"));
  // Switching back to a bank without a branch resets the province to item 0 and disables it.
  ASSERT_TRUE(Select(L"Combo3BankName", 2));
  EXPECT_FALSE(Enabled(L"Combo3OpenSheng"));
  EXPECT_EQ(ComboSel(L"Combo3OpenSheng"), 0);
}

TEST_F(PersonPageTest, PicturesAndTheRealNameSubmission) {
  LogIn();
  OpenPersonPage();
  // The number must be right before a capture starts, and only digits reach the file name.
  for (const wchar_t* id : {L"1101051949123100", L"..\\..\\..\\evil.jpg", L"abcdefghijklmno"}) {
    ASSERT_TRUE(Type(L"Ed3Id", id));
    ASSERT_TRUE(Click(L"Btn3Pic1"));
    EXPECT_EQ(LastBox(), L"请先输入正确的身份证号码|提示") << id;
  }
  // No capture was attempted for any of the refused numbers.
  EXPECT_TRUE(fake.captures.empty());

  FillForm();
  // The form is complete, but the first picture is still missing.
  ASSERT_TRUE(Click(L"Btn3Submit"));
  EXPECT_EQ(LastBox(), L"请截图身份证正面图片|提示");

  fake.captureBytes = "front-picture-bytes";
  ASSERT_TRUE(Click(L"Btn3Pic1"));
  ASSERT_EQ(fake.captures.size(), 1u);
  // The fake clock gives the date folder and the timestamp, followed by the ID number and slot 1.
  EXPECT_EQ(fake.captures[0], PicFolder() + L"20160520\\20160520143015_11010519491231002X1.jpg");
  // One 500 ms pause before the capture, for the desktop to repaint.
  EXPECT_EQ(fake.sleeps, std::vector<unsigned>{500});
  ASSERT_TRUE(Click(L"Btn3Submit"));
  EXPECT_EQ(LastBox(), L"请截图身份证背面图片|提示");

  // A cancelled capture resets the button and forgets the slot.
  fake.captureResult = false;
  ASSERT_TRUE(Click(L"Btn3Pic2"));
  auto image = [&](const wchar_t* name) {
    return static_cast<DuiLib::CButtonUI*>(pm().FindControl(name)->GetInterface(L"Button"))->GetNormalImage();
  };
  // The failed capture put the placeholder back on the second button.
  EXPECT_EQ(image(L"Btn3Pic2"), L"id2.jpg");
  fake.captureResult = true;
  fake.captureBytes = "back";
  // One second later, so the back picture gets its own time stamp.
  fake.now.wSecond = 16;
  ASSERT_TRUE(Click(L"Btn3Pic2"));
  EXPECT_EQ(image(L"Btn3Pic2"), L"..\\pic\\20160520\\20160520143016_11010519491231002X2.jpg");
  EXPECT_EQ(image(L"Btn3Pic1"), L"..\\pic\\20160520\\20160520143015_11010519491231002X1.jpg");

  boxes.boxes.clear();
  ASSERT_TRUE(Click(L"Btn3Submit"));
  // A successful submission shows no box.
  EXPECT_TRUE(boxes.boxes.empty()) << LastBox();
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"TrueNameInfoSnd"});
  const auto* sent = fake.Last<TrueNameInfoSnd>();
  EXPECT_EQ(sent->userId, 10001);
  EXPECT_EQ(sent->phone, "13800138000");
  EXPECT_EQ(sent->name, G(L"张三"));
  EXPECT_EQ(sent->idCardNo, "11010519491231002X");
  EXPECT_EQ(sent->qq, "123456");
  // Combo item 5 (江苏) maps to province code 7.
  EXPECT_EQ(sent->provinceCode, 7);
  EXPECT_EQ(sent->bankName, G(L"工商银行"));
  EXPECT_EQ(sent->bankAccount, "6222020200112233");
  EXPECT_EQ(sent->previousPlatform, G(L"别家"));
  EXPECT_EQ(sent->frontPictureName, "20160520143015_11010519491231002X1.jpg");
  EXPECT_EQ(sent->backPictureName, "20160520143016_11010519491231002X2.jpg");
  EXPECT_EQ(std::string(sent->frontPicture.begin(), sent->frontPicture.end()), "front-picture-bytes");
  EXPECT_EQ(std::string(sent->backPicture.begin(), sent->backPicture.end()), "back");
  // 工商银行 needs no branch, so both opening fields go out empty.
  EXPECT_EQ(sent->openingProvince, "");
  EXPECT_EQ(sent->openingCity, "");
  EXPECT_EQ(sent->backupBankName, G(L"建设银行"));
  EXPECT_EQ(sent->backupBankAccount, "6217000011112222333");
  // A second click while pending sends nothing; one message stays in the sent list.
  EXPECT_FALSE(Enabled(L"Btn3Submit"));
  Click(L"Btn3Submit");
  EXPECT_EQ(fake.sent.size(), 1u);

  const struct {
    uint8_t result;
    const wchar_t* box;
  } failures[] = {{253, L"已经实名认证，再次提交资料失败！|提交失败"},
                  {254, L"该身份证已经在平台实名认证过了，提交资料失败！|提交失败"},
                  {200, L"资料提交失败！|系统错误"}};
  // Each failure reply shows its own box and releases the submit button for a new attempt.
  for (const auto& f : failures) {
    DeliverResult<TrueNameInfoRcv>(35, f.result);
    EXPECT_EQ(LastBox(), f.box);
    EXPECT_TRUE(Enabled(L"Btn3Submit"));
  }
  // Failures leave the displayed name as the session gave it.
  EXPECT_EQ(Text(L"LblUsername"), L"张小店");

  // 招商银行 in 浙江 sends the branch; 上海 needs no city and sends none.
  ASSERT_TRUE(Select(L"Combo3BankName", 1));
  ASSERT_TRUE(Click(L"Btn3Submit"));
  EXPECT_EQ(LastBox(), L"请选择银行开户省份|提示");
  ASSERT_TRUE(Select(L"Combo3OpenSheng", 6));
  ASSERT_TRUE(Click(L"Btn3Submit"));
  EXPECT_EQ(LastBox(), L"请选择银行开户城市|提示");
  ASSERT_TRUE(Select(L"Combo3OpenCity", 5));
  fake.sent.clear();
  ASSERT_TRUE(Click(L"Btn3Submit"));
  ASSERT_NE(fake.Last<TrueNameInfoSnd>(), nullptr);
  EXPECT_EQ(fake.Last<TrueNameInfoSnd>()->openingProvince, G(L"浙江"));
  EXPECT_EQ(fake.Last<TrueNameInfoSnd>()->openingCity, G(L"宁波"));
  // A failure reply releases the pending submission. Without it, the next click would be ignored.
  DeliverResult<TrueNameInfoRcv>(35, 200);
  ASSERT_TRUE(Select(L"Combo3OpenSheng", 3));
  fake.sent.clear();
  ASSERT_TRUE(Click(L"Btn3Submit"));
  ASSERT_NE(fake.Last<TrueNameInfoSnd>(), nullptr);
  EXPECT_EQ(fake.Last<TrueNameInfoSnd>()->openingProvince, G(L"上海"));
  EXPECT_EQ(fake.Last<TrueNameInfoSnd>()->openingCity, "");

  // Success (any result up to 127): the pending data become the account's.
  DeliverResult<TrueNameInfoRcv>(35, 1);
  EXPECT_EQ(LastBox(),
            L"短信编辑自己的姓名发送到13900001111进行手机验证，后联系QQ客服(新人认证)进行视频认证|提交成功");
  EXPECT_EQ(Text(L"LblUsername"), L"张三");
  EXPECT_FALSE(Enabled(L"Btn3Submit"));
  EXPECT_FALSE(Enabled(L"Btn3SubmitBack"));
  EXPECT_EQ(frame->Account().accountName, "11010519491231002X");
  EXPECT_EQ(frame->Account().bankName, G(L"招商银行"));
}

// Two pictures of 2,500,000 bytes each make the message too large for one frame.
TEST_F(PersonPageTest, TooLargeASubmissionIsRefusedAndTheButtonStaysUsable) {
  LogIn();
  OpenPersonPage();
  FillForm();
  fake.captureBytes.assign(2500000, 'x');
  ASSERT_TRUE(Click(L"Btn3Pic1"));
  ASSERT_TRUE(Click(L"Btn3Pic2"));
  ASSERT_TRUE(Click(L"Btn3Submit"));
  EXPECT_EQ(LastBox(), L"身份证图片太大，无法提交，请重新截取较小的图片|提示");
  EXPECT_TRUE(fake.sent.empty());
  EXPECT_TRUE(Enabled(L"Btn3Submit"));
}

// The init data of a new login clears the pending flag, which re-enables submission.
TEST_F(PersonPageTest, SubmissionIsReleasedByANewSession) {
  LogIn();
  OpenPersonPage();
  FillForm();
  ASSERT_TRUE(Click(L"Btn3Pic1"));
  ASSERT_TRUE(Click(L"Btn3Pic2"));
  ASSERT_TRUE(Click(L"Btn3Submit"));
  EXPECT_FALSE(Enabled(L"Btn3Submit"));
  // A second login delivers new init data without any real-name reply.
  LogIn();
  EXPECT_TRUE(Enabled(L"Btn3Submit"));
}

TEST_F(PersonPageTest, BackupAccountAndPassword) {
  // A verified merchant with a bank but no backup account, so the backup controls stay usable.
  LogIn([](InitRcv& init) {
    init.realNameFlag = true;
    init.bankName = G(L"招商银行");
    init.bankAccount = "6225880112345678";
    init.qq = "123456";
    init.address = G(L"浙江");
  });
  OpenPersonPage();
  // Item 1 is 招商银行, the same bank as on record, which the check refuses.
  ASSERT_TRUE(Select(L"Combo3BankNameBack", 1));  // same as the bank on record
  ASSERT_TRUE(Click(L"Btn3SubmitBack"));
  EXPECT_EQ(LastBox(), L"请选择备用银行名称，不能和上一个银行名称相同|提示");
  ASSERT_TRUE(Select(L"Combo3BankNameBack", 3));
  ASSERT_TRUE(Type(L"Ed3BankAccountBack", L"622848"));
  ASSERT_TRUE(Click(L"Btn3SubmitBack"));
  EXPECT_EQ(LastBox(), L"请正确输入备用银行账号|提示");
  ASSERT_TRUE(Type(L"Ed3BankAccountBack", L"6228480011223344"));
  ASSERT_TRUE(Click(L"Btn3SubmitBack"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"ModifyBankBackInfoSnd"});
  EXPECT_EQ(fake.Last<ModifyBankBackInfoSnd>()->backupBankName, G(L"农业银行"));
  EXPECT_EQ(fake.Last<ModifyBankBackInfoSnd>()->backupBankAccount, "6228480011223344");
  // accountName comes from the account state, not from the backup form.
  EXPECT_EQ(fake.Last<ModifyBankBackInfoSnd>()->accountName, "13800138000");
  // A nonzero result keeps the backup button enabled for a retry.
  DeliverResult<ModifyBankBackInfoRcv>(53, 1);
  EXPECT_EQ(LastBox(), L"提交失败，请联系客服处理|提示");
  EXPECT_TRUE(Enabled(L"Btn3SubmitBack"));
  DeliverResult<ModifyBankBackInfoRcv>(53, 0);
  EXPECT_EQ(LastBox(), L"提交成功|提示");
  EXPECT_FALSE(Enabled(L"Btn3SubmitBack"));
  EXPECT_FALSE(Enabled(L"Combo3BankNameBack"));
  // The next visit shows the new backup account as on record.
  ASSERT_TRUE(Click(L"BtnMoneyMg"));
  OpenPersonPage();
  EXPECT_EQ(Text(L"Ed3BankAccountBack"), L"6228480011223344");
  EXPECT_FALSE(Enabled(L"Btn3SubmitBack"));

  // Each row is refused with a box and sends nothing. Empty old password, too short, too long,
  // mismatch, and text failing strict GBK conversion or its length rule.
  const struct {
    const wchar_t *old, *new1, *new2, *box;
  } refused[] = {{L"", L"123456", L"123456", L"密码不能为空，请重新输入|(default)"},
                 {L"old", L"12345", L"12345", L"密码应为6-16位的数字，字母或组合|(default)"},
                 {L"old", L"12345678901234567", L"12345678901234567", L"密码应为6-16位的数字，字母或组合|(default)"},
                 {L"old", L"123456", L"654321", L"两次输入的新密码不一致，请重新输入|(default)"},
                 // What the login would refuse: too few characters, a character GBK lacks.
                 {L"old", L"密码12", L"密码12", L"密码应为6-16位的数字，字母或组合|(default)"},
                 {L"old", L"abcdé", L"abcdé", L"密码应为6-16位的数字，字母或组合|(default)"},
                 {L"old", L"abcdeö", L"abcdeö", L"密码应为6-16位的数字，字母或组合|(default)"}};
  fake.sent.clear();
  for (const auto& c : refused) {
    // Typed directly, and its result not asserted.
    DuiLib::CUIAutomation::TypeText(pm(), L"Ed3OldPwd", c.old);
    ASSERT_TRUE(Type(L"Ed3NewPwd1", c.new1));
    ASSERT_TRUE(Type(L"Ed3NewPwd2", c.new2));
    ASSERT_TRUE(Click(L"Btn3ModifyPwd"));
    EXPECT_EQ(LastBox(), c.box) << c.new1;
  }
  EXPECT_TRUE(fake.sent.empty());
  ASSERT_TRUE(Type(L"Ed3OldPwd", L"oldpass"));
  ASSERT_TRUE(Type(L"Ed3NewPwd1", L"newpass"));
  ASSERT_TRUE(Type(L"Ed3NewPwd2", L"newpass"));
  ASSERT_TRUE(Click(L"Btn3ModifyPwd"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"ModifyPwdSnd"});
  EXPECT_EQ(fake.Last<ModifyPwdSnd>()->oldPassword, "oldpass");
  EXPECT_EQ(fake.Last<ModifyPwdSnd>()->newPassword, "newpass");
  // The page never sets this field; the message leaves it zero.
  EXPECT_EQ(fake.Last<ModifyPwdSnd>()->reserved, 0);
  // A sent change does not clear the password edits.
  EXPECT_EQ(Text(L"Ed3NewPwd1"), L"newpass");  // the edits keep their text
  DeliverResult<ModifyPwdRcv>(17, 0);
  EXPECT_EQ(LastBox(), L"修改成功！|成功");
  // Any nonzero result is reported as a failure.
  DeliverResult<ModifyPwdRcv>(17, 1);
  EXPECT_EQ(LastBox(), L"修改失败！|失败");
  // Sixteen Chinese characters (32 bytes) are a password the login takes.
  fake.sent.clear();
  ASSERT_TRUE(Type(L"Ed3NewPwd1", L"密码密码密码密码密码密码密码密码"));
  ASSERT_TRUE(Type(L"Ed3NewPwd2", L"密码密码密码密码密码密码密码密码"));
  ASSERT_TRUE(Click(L"Btn3ModifyPwd"));
  ASSERT_EQ(fake.SentNames(), std::vector<std::string>{"ModifyPwdSnd"});
  EXPECT_EQ(fake.Last<ModifyPwdSnd>()->newPassword, WideToGbkLossy(L"密码密码密码密码密码密码密码密码"));
}

// Every stored field is shown and locked, including the backup account, because one is on record.
TEST_F(PersonPageTest, VerifiedMerchantSeesStoredDataReadOnly) {
  LogIn([](InitRcv& init) {
    init.realNameFlag = true;
    init.accountName = "11010519491231002X";
    init.qq = "123456";
    init.address = G(L"浙江");
    init.bankName = G(L"交通银行");
    init.bankAccount = "6222600011112222";
    init.backupBankName = G(L"中信银行");
    init.backupBankAccount = "6226900011112222";
  });
  OpenPersonPage();
  const std::pair<const wchar_t*, const wchar_t*> shown[] = {{L"Ed3Name", L"张小店"},
                                                             {L"Ed3Id", L"11010519491231002X"},
                                                             {L"Ed3QQ", L"123456"},
                                                             {L"Ed3BankAccount", L"6222600011112222"},
                                                             {L"Ed3BankAccountBack", L"6226900011112222"}};
  for (const auto& [name, value] : shown) {
    EXPECT_EQ(Text(name), value) << name;
    EXPECT_FALSE(Enabled(name)) << name;
  }
  EXPECT_EQ(Text(L"Combo3Addr"), L"浙江");
  // Stored bank names map back to their combo items: 6 for 交通银行 and 8 for 中信银行.
  EXPECT_EQ(ComboSel(L"Combo3BankName"), 6);
  EXPECT_EQ(ComboSel(L"Combo3BankNameBack"), 8);
  for (const wchar_t* name : {L"Combo3Addr", L"Combo3BankName", L"Combo3BankNameBack", L"Btn3Submit", L"Btn3Pic1",
                              L"Btn3Pic2", L"Btn3SubmitBack", L"Ed3Before"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  Screenshot(L"page03_person_verified");
}

TEST_F(PersonPageTest, UserNameReplyShowsTheRechargePage) {
  LogIn();
  // A failure reply leaves the name and page unchanged.
  DeliverResult<ModifyUserNameRcv>(49, 1);
  EXPECT_EQ(LastBox(), L"设置姓名失败|错误");
  auto reply = std::make_unique<ModifyUserNameRcv>();
  reply->displayName = G(L"李四");
  // A result left at its default counts as success. The new name is shown and the recharge page
  // opens, which sends its own request.
  Deliver(49, std::move(reply));
  EXPECT_EQ(Text(L"LblUsername"), L"李四");
  EXPECT_EQ(Page(), kPageRecharge);
  EXPECT_EQ(fake.SentNames(), std::vector<std::string>{"ChongzhiSnd"});
}

}  // namespace
}  // namespace yy::client
