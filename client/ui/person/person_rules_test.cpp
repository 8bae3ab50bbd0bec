/*
 * Tests pin the table sizes and key positions, the province codes, the order of the real-name
 * checks, the picture-name rule, the password rule shared with login, the reply codes and the
 * frame limit. G converts UTF-8 literals to GBK the lossy way, because the page's inputs arrive in
 * GBK. In the real-name test each case starts from a complete form, changes one field and also
 * breaks a later one. The expected text therefore proves which check runs first.
 */
#include "client/ui/person/person_rules.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "client/protocol/requests.h"
#include "client/protocol/wire.h"
#include "client/ui/common/account_rules.h"

namespace {

using namespace yy::client;

std::string G(const char* utf8) { return yy::Utf8ToGbkLossy(utf8); }

TEST(PersonRules, BankTable) {
  ASSERT_EQ(BankNames().size(), 15u);
  EXPECT_EQ(BankIndex(G("招商银行")), 1);
  EXPECT_EQ(BankIndex(G("交通银行")), 6);
  EXPECT_EQ(BankIndex(G("邮政储蓄")), 15);
  // A longer name that contains a table name still gives 0, so matching is exact rather than by
  // substring.
  EXPECT_EQ(BankIndex(G("中国工商银行")), 0);
  EXPECT_EQ(BankIndex(""), 0);
  EXPECT_TRUE(NeedsOpeningBranch(G("招商银行")));
  EXPECT_FALSE(NeedsOpeningBranch(G("工商银行")));
}

TEST(PersonRules, ProvinceCodes) {
  ASSERT_EQ(Provinces().size(), 31u);
  // The expected codes sit around the jump: items 1 to 4 keep their number and item 5 onward adds
  // 2, up to 33 for the last item.
  const struct {
    const char* province;
    int32_t code;
  } cases[] = {{"北京", 1}, {"重庆", 4}, {"江苏", 7}, {"浙江", 8}, {"广西", 12}, {"四川", 13}, {"河南", 17},
               {"山东", 18}, {"安徽", 23}, {"宁夏", 25}, {"辽宁", 30}, {"内蒙古", 31}, {"新疆", 32}, {"西藏", 33}};
  for (const auto& c : cases) {
    int item = 0;
    // Finds the province's item as its position from 1 in the UTF-8 table, comparing the literal
    // bytes directly.
    for (size_t i = 0; i < Provinces().size(); ++i) {
      if (std::string(Provinces()[i]) == c.province) item = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(ProvinceCode(item), c.code) << c.province;
  }
  EXPECT_EQ(ProvinceCode(0), 0);
  EXPECT_EQ(ProvinceCode(-1), 0);
  EXPECT_EQ(ProvinceCode(32), 0);
  // No item ever maps to the unused codes 5 and 6.
  for (int item = 1; item <= 31; ++item) {
    EXPECT_NE(ProvinceCode(item), 5);
    EXPECT_NE(ProvinceCode(item), 6);
  }
}

TEST(PersonRules, OpeningBranchTable) {
  const auto provinces = OpeningProvinces();
  // The last province of Provinces is dropped, so the list ends with the one before it.
  ASSERT_EQ(provinces.size(), 30u);
  EXPECT_STREQ(provinces.back(), "新疆");
  for (const char* m : {"北京", "天津", "上海", "重庆"}) {
    EXPECT_TRUE(IsBranchMunicipality(G(m)));
    EXPECT_TRUE(OpeningCities(G(m)).empty());
  }
  EXPECT_FALSE(IsBranchMunicipality(G("江苏")));
  // Every other opening province offers cities.
  for (size_t i = 4; i < provinces.size(); ++i) EXPECT_FALSE(OpeningCities(G(provinces[i])).empty()) << provinces[i];
  const auto jiangsu = OpeningCities(G("江苏"));
  ASSERT_EQ(jiangsu.size(), 19u);
  EXPECT_STREQ(jiangsu.front(), "南京");
  EXPECT_STREQ(jiangsu.back(), "镇江");
  EXPECT_EQ(OpeningCities(G("山东")).size(), 15u);
  EXPECT_EQ(OpeningCities(G("辽宁")).size(), 8u);
  EXPECT_STREQ(OpeningCities(G("黑龙江"))[1], "哈尔滨");
  EXPECT_TRUE(OpeningCities(G("西藏")).empty());
}

// A form that passes every check, with values at the edges: a 16-byte account, a 19-byte backup
// account and an 18-byte ID ending in X. The bank needs an opening branch and the province is not
// a municipality, so the city is required too. Item 5 is the first item whose code jumps, to 7.
RealNameForm Complete() {
  RealNameForm f;
  f.name = G("张三");
  f.idNumber = "11010519491231002X";
  f.qq = "12345";
  f.provinceItem = 5;
  f.bank = G("招商银行");
  f.openingProvince = G("浙江");
  f.openingCity = G("杭州");
  f.bankAccount = "6225880112345678";
  f.backupBank = G("工商银行");
  f.backupBankAccount = "6222020200112233445";
  f.frontPicture = f.backPicture = true;
  return f;
}

TEST(PersonRules, RealNameChecksInOrder) {
  // A null text means the form must pass. Each failing case also breaks a later field; for
  // example, the 17-byte ID case adds a one-digit QQ, so getting the ID text shows that the ID
  // check ran first.
  const struct {
    const char* what;
    void (*change)(RealNameForm&);
    const char* text;  // null: passes
  } cases[] = {
      {"complete", [](RealNameForm&) {}, nullptr},
      {"empty name", [](RealNameForm& f) { f.name.clear(); f.idNumber.clear(); }, "请输入姓名"},
      {"guest name", [](RealNameForm& f) { f.name = G("游客"); }, "请输入姓名"},
      {"17-byte id", [](RealNameForm& f) { f.idNumber = "11010519491231002"; f.qq = "1"; }, "请正确输入身份证号码"},
      {"15-byte id of any kind", [](RealNameForm& f) { f.idNumber = "abcdefghijklmno"; }, nullptr},
      {"4-digit qq", [](RealNameForm& f) { f.qq = "1234"; f.provinceItem = 0; }, "请正确输入QQ号码"},
      {"qq with a letter", [](RealNameForm& f) { f.qq = "12345a"; }, "请正确输入QQ号码"},
      {"no province", [](RealNameForm& f) { f.provinceItem = 0; f.bank.clear(); }, "请选择地址"},
      {"no bank", [](RealNameForm& f) { f.bank.clear(); }, "请选择银行名称"},
      {"no opening province", [](RealNameForm& f) { f.openingProvince.clear(); f.bankAccount.clear(); }, "请选择银行开户省份"},
      {"no opening city", [](RealNameForm& f) { f.openingCity.clear(); }, "请选择银行开户城市"},
      {"municipality needs no city", [](RealNameForm& f) { f.openingProvince = G("上海"); f.openingCity.clear(); }, nullptr},
      {"other bank needs no branch",
       [](RealNameForm& f) { f.bank = G("建设银行"); f.openingProvince.clear(); f.openingCity.clear(); }, nullptr},
      {"15-byte account", [](RealNameForm& f) { f.bankAccount = "622588011234567"; }, "请正确输入银行账号"},
      {"20-byte account", [](RealNameForm& f) { f.bankAccount = "62258801123456789012"; }, "请正确输入银行账号"},
      {"same backup bank", [](RealNameForm& f) { f.backupBank = f.bank; }, "请选择备用银行名称，不能和上一个银行名称相同"},
      {"no backup bank", [](RealNameForm& f) { f.backupBank.clear(); }, "请选择备用银行名称，不能和上一个银行名称相同"},
      {"short backup account", [](RealNameForm& f) { f.backupBankAccount = "1"; f.frontPicture = false; }, "请正确输入备用银行账号"},
      {"no front picture", [](RealNameForm& f) { f.frontPicture = false; f.backPicture = false; }, "请截图身份证正面图片"},
      {"no back picture", [](RealNameForm& f) { f.backPicture = false; }, "请截图身份证背面图片"},
  };
  // Every case starts from a fresh complete form, so changes never leak from one case to the next.
  for (const auto& c : cases) {
    RealNameForm form = Complete();
    c.change(form);
    const auto refusal = CheckRealName(form);
    if (!c.text) {
      EXPECT_FALSE(refusal) << c.what;
      continue;
    }
    ASSERT_TRUE(refusal) << c.what;
    EXPECT_STREQ(refusal->text, c.text) << c.what;
    // Every real-name refusal carries the same caption.
    EXPECT_STREQ(refusal->caption, "提示");
  }
}

TEST(PersonRules, IdPictureNames) {
  EXPECT_TRUE(IsIdNumberForPicture("11010519491231002X"));
  EXPECT_TRUE(IsIdNumberForPicture("110105491231002"));
  // This is 16 bytes, so it fails on length even though it is all digits.
  EXPECT_FALSE(IsIdNumberForPicture("1101051949123100"));
  EXPECT_FALSE(IsIdNumberForPicture("..\\..\\windows\\x.a"));  // 18 bytes
  // X is accepted only as the final character.
  EXPECT_FALSE(IsIdNumberForPicture("11010519491231X002"));
  EXPECT_FALSE(IsIdNumberForPicture("abcdefghijklmno"));
}

TEST(PersonRules, BackupAccountAndPassword) {
  EXPECT_STREQ(CheckBackupAccount("", G("招商银行"), "6225880112345678")->text, "请选择备用银行名称，不能和上一个银行名称相同");
  EXPECT_STREQ(CheckBackupAccount(G("招商银行"), G("招商银行"), "6225880112345678")->text,
               "请选择备用银行名称，不能和上一个银行名称相同");
  // An 8-byte account falls short of the 16-byte minimum.
  EXPECT_STREQ(CheckBackupAccount(G("工商银行"), G("招商银行"), "62258801")->text, "请正确输入备用银行账号");
  EXPECT_FALSE(CheckBackupAccount(G("工商银行"), G("招商银行"), "6225880112345678"));

  // Blank texts are tested before length, and length before the repeat, so each case fails only
  // the check it targets. The sixteen punctuation marks pass, showing that any GBK characters
  // count, not only digits and letters.
  const struct {
    const char *old, *new1, *new2, *text;
  } cases[] = {
      {"", "123456", "123456", "密码不能为空，请重新输入"},
      {"old", "", "123456", "密码不能为空，请重新输入"},
      {"old", "12345", "12345", "密码应为6-16位的数字，字母或组合"},
      {"old", "12345678901234567", "12345678901234567", "密码应为6-16位的数字，字母或组合"},
      {"old", "123456", "123457", "两次输入的新密码不一致，请重新输入"},
      {"old", "123456", "123456", nullptr},
      {"old", "!!!!!!!!!!!!!!!!", "!!!!!!!!!!!!!!!!", nullptr},
  };
  for (const auto& c : cases) {
    const auto refusal = CheckPasswordChange(c.old, c.new1, c.new2);
    if (!c.text) {
      EXPECT_FALSE(refusal) << c.new1;
      continue;
    }
    ASSERT_TRUE(refusal) << c.new1;
    EXPECT_STREQ(refusal->text, c.text);
    // Password refusals carry no caption, unlike the real-name ones.
    EXPECT_EQ(refusal->caption, nullptr);
  }
}

// The login, the registration and the password change take the same passwords: what the change
// accepts, the next login accepts too. Texts as typed (UTF-8), converted the way the windows do.
TEST(PersonRules, OnePasswordRuleForLoginRegistrationAndChange) {
  // Length counts characters after conversion, not bytes. A two-byte character counts once, so 16
  // of them pass at 32 bytes, while 4 characters in 6 bytes fail.
  const struct {
    const char* typed;
    bool valid;
  } cases[] = {
      {"123456", true},           {"12345", false},
      {"密码12", false},           // 4 characters, 6 bytes
      {"abcdé", false},           // 5 characters, 6 bytes (é is in GBK)
      {"abcdeé", true},           {"密码密码密码", true},
      {"abcdeö", false},          // ö has no GBK spelling: refused, never sent as "?"
      {"1234567890123456", true}, {"12345678901234567", false},
      {"密码密码密码密码密码密码密码密码", true},  // 16 characters, 32 bytes
  };
  for (const auto& c : cases) {
    // Strict conversion yields nullopt for a character GBK lacks, and both checks refuse it rather
    // than send a substitute.
    const std::optional<std::string> gbk = yy::Utf8ToGbk(c.typed);
    EXPECT_EQ(IsValidPassword(gbk), c.valid) << c.typed;
    // The old password is any filled GBK text, so only the new one decides the outcome.
    const auto refusal = CheckPasswordChange(G("旧密码"), gbk, gbk);
    EXPECT_EQ(!refusal, c.valid) << c.typed;
    if (refusal) EXPECT_STREQ(refusal->text, "密码应为6-16位的数字，字母或组合") << c.typed;
  }
  // An old password GBK cannot spell is not sent altered either.
  const auto oldRefused = CheckPasswordChange(yy::Utf8ToGbk("ö12345"), std::string("123456"), std::string("123456"));
  ASSERT_TRUE(oldRefused);
  EXPECT_STREQ(oldRefused->text, "密码应为6-16位的数字，字母或组合");
  // A nullopt repeat is not blank. It differs from the new password and gets the mismatch text.
  EXPECT_STREQ(CheckPasswordChange(std::string("old"), std::string("123456"), std::nullopt)->text,
               "两次输入的新密码不一致，请重新输入");
}

TEST(PersonRules, RealNameReplies) {
  EXPECT_STREQ(RealNameReply(253).text, "已经实名认证，再次提交资料失败！");
  EXPECT_STREQ(RealNameReply(253).caption, "提交失败");
  EXPECT_STREQ(RealNameReply(254).text, "该身份证已经在平台实名认证过了，提交资料失败！");
  EXPECT_STREQ(RealNameReply(200).text, "资料提交失败！");
  EXPECT_STREQ(RealNameReply(128).caption, "系统错误");
  EXPECT_FALSE(RealNameReply(255).success);
  // The success range is checked at both ends, 0 and 127, and at 1.
  for (uint8_t ok : {0, 1, 127}) {
    EXPECT_TRUE(RealNameReply(ok).success);
    EXPECT_STREQ(RealNameReply(ok).caption, "提交成功");
  }
}

TEST(PersonRules, FrameLimit) {
  yy::protocol::TrueNameInfoSnd message;
  // A front picture of a million bytes fits, but a back picture as large as the whole frame limit
  // pushes the message over.
  message.frontPicture.resize(1000000);
  EXPECT_TRUE(FitsInFrame(message));
  message.backPicture.resize(yy::protocol::kMaxFrameLength);
  EXPECT_FALSE(FitsInFrame(message));
  // Measures the body with an empty back picture, then sizes the back picture so the body lands
  // exactly on the frame limit less 4 bytes. This relies on each added picture byte adding one
  // byte to the body.
  const int32_t body = [&] {
    message.backPicture.clear();
    return message.Encode(nullptr, 0);
  }();
  message.backPicture.resize(static_cast<size_t>(yy::protocol::kMaxFrameLength - 4 - body));
  EXPECT_TRUE(FitsInFrame(message));  // exactly the largest frame
  // One byte more goes over the limit.
  message.backPicture.push_back(0);
  EXPECT_FALSE(FitsInFrame(message));
}

}  // namespace
