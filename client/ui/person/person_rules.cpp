/*
 * Keeps the personal data page's fixed tables and form checks. Table names are UTF-8 and inputs
 * are GBK, so every lookup goes through SameAs, which converts the table entry and then compares
 * bytes. Bank and province lookups count table positions from 1 to match combo items.
 * CheckRealName returns the first failing check in a fixed order. The municipality test applies
 * only when NeedsOpeningBranch holds for the chosen bank.
 */
#include "client/ui/person/person_rules.h"

#include <cstdio>

#include "base/text.h"
#include "client/ui/common/account_rules.h"
#include "client/protocol/wire.h"

namespace yy::client {

namespace {

constexpr const char* kTip = "提示";

// Converts the literal on every call, so each lookup is a linear scan that converts every entry in
// turn.
bool SameAs(std::string_view gbk, const char* utf8) { return gbk == Utf8ToGbkLossy(utf8); }

struct ProvinceCities {
  const char* province;
  std::vector<const char*> cities;
};

// The four municipalities and the last province of Provinces have no entry here, so OpeningCities
// gives them an empty list.
const std::vector<ProvinceCities>& CityTable() {
  static const std::vector<ProvinceCities> table = {
      {"江苏", {"南京", "苏州", "常熟", "常州", "丹阳", "高邮", "江阴", "昆山", "溧阳", "连云港", "南通", "泰州", "无锡",
               "徐州", "盐城", "扬州", "宜兴", "张家港", "镇江"}},
      {"浙江", {"杭州", "慈溪", "湖州", "嘉兴", "金华", "宁波", "衢州", "绍兴", "台州", "桐乡", "温州", "诸暨"}},
      {"广东", {"广州", "深圳", "东莞", "佛山", "惠州", "江门", "清远", "湛江", "中山", "珠海"}},
      {"福建", {"福州", "福清", "龙岩", "莆田", "泉州", "厦门", "漳州"}},
      {"江西", {"南昌", "赣州", "九江", "上饶"}},
      {"广西", {"南宁", "柳州"}},
      {"四川", {"成都", "乐山", "泸州", "绵阳"}},
      {"河北", {"石家庄", "唐山"}},
      {"湖北", {"武汉", "黄冈", "黄石", "十堰", "襄阳", "孝感", "宜昌"}},
      {"湖南", {"长沙", "衡阳", "娄底", "湘潭", "株洲"}},
      {"河南", {"郑州", "安阳", "洛阳", "许昌"}},
      {"山东", {"济南", "滨州", "东营", "济宁", "聊城", "临沂", "青岛", "曲阜", "日照", "威海", "潍坊", "烟台", "兖州",
               "淄博", "邹城"}},
      {"山西", {"太原", "晋城", "吕梁", "朔州"}},
      {"陕西", {"西安", "宝鸡", "咸阳", "榆林"}},
      {"云南", {"昆明", "个旧", "丽江", "蒙自", "曲靖"}},
      {"贵州", {"贵阳", "六盘水", "遵义"}},
      {"安徽", {"合肥", "安庆", "淮北", "淮南", "马鞍山", "芜湖"}},
      {"海南", {"海口"}},
      {"宁夏", {"银川"}},
      {"青海", {"西宁"}},
      {"甘肃", {"兰州"}},
      {"黑龙江", {"大庆", "哈尔滨"}},
      {"吉林", {"长春", "通化"}},
      {"辽宁", {"大连", "鞍山", "丹东", "抚顺", "锦州", "盘锦", "沈阳", "营口"}},
      {"内蒙古", {"包头", "鄂尔多斯", "呼和浩特", "呼伦贝尔"}},
      {"新疆", {"乌鲁木齐"}},
  };
  return table;
}

}  // namespace

const std::vector<const char*>& BankNames() {
  static const std::vector<const char*> banks = {"招商银行", "工商银行", "农业银行", "建设银行", "中国银行",
                                                 "交通银行", "民生银行", "中信银行", "光大银行", "广发银行",
                                                 "兴业银行", "华夏银行", "平安银行", "浦发银行", "邮政储蓄"};
  return banks;
}

// Results count from 1 because combo item 0 is empty. An empty or unknown name gives 0, which
// callers read as no bank.
int BankIndex(std::string_view gbkName) {
  const auto& banks = BankNames();
  for (size_t i = 0; i < banks.size(); ++i) {
    if (SameAs(gbkName, banks[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool NeedsOpeningBranch(std::string_view gbkBank) { return SameAs(gbkBank, "招商银行"); }

const std::vector<const char*>& Provinces() {
  static const std::vector<const char*> provinces = {
      "北京", "天津", "上海", "重庆", "江苏", "浙江", "广东", "福建", "江西", "广西", "四川",
      "河北", "湖北", "湖南", "河南", "山东", "山西", "陕西", "云南", "贵州", "安徽", "海南",
      "宁夏", "青海", "甘肃", "黑龙江", "吉林", "辽宁", "内蒙古", "新疆", "西藏"};
  return provinces;
}

// Items 1 to 4 keep their number and later items add 2: item 5 gives 7 and item 31 gives 33. Item
// 0, negatives and anything past the table give 0.
int32_t ProvinceCode(int item) {
  if (item < 1 || item > static_cast<int>(Provinces().size())) return 0;
  return item < 5 ? item : item + 2;
}

// Takes all but the last province, so the final entry of Provinces is never offered as an opening
// province.
std::vector<const char*> OpeningProvinces() {
  const auto& all = Provinces();
  return std::vector<const char*>(all.begin(), all.end() - 1);
}

bool IsBranchMunicipality(std::string_view gbkProvince) {
  for (const char* city : {"北京", "天津", "上海", "重庆"}) {
    if (SameAs(gbkProvince, city)) return true;
  }
  return false;
}

std::vector<const char*> OpeningCities(std::string_view gbkProvince) {
  for (const auto& entry : CityTable()) {
    if (SameAs(gbkProvince, entry.province)) return entry.cities;
  }
  return {};
}

namespace {
// Returns true for an empty text, so callers check length first, as CheckRealName does for the QQ
// number.
bool IsDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}
bool IsIdLength(std::string_view id) { return id.size() == 15 || id.size() == 18; }
}  // namespace

// Only the byte length is tested, 16 to 19 inclusive; the characters are not examined.
bool IsValidBankAccount(std::string_view gbk) { return gbk.size() >= 16 && gbk.size() <= 19; }

// The first failing check wins, so later fields are not examined. The ID is tested for length
// only. The opening city is needed only for the branch bank outside the municipalities.
std::optional<Refusal> CheckRealName(const RealNameForm& f) {
  if (f.name.empty() || SameAs(f.name, "游客")) return Refusal{"请输入姓名", kTip};
  if (!IsIdLength(f.idNumber)) return Refusal{"请正确输入身份证号码", kTip};
  if (f.qq.size() < 5 || !IsDigits(f.qq)) return Refusal{"请正确输入QQ号码", kTip};
  if (ProvinceCode(f.provinceItem) == 0) return Refusal{"请选择地址", kTip};
  if (BankIndex(f.bank) == 0) return Refusal{"请选择银行名称", kTip};
  if (NeedsOpeningBranch(f.bank)) {
    if (f.openingProvince.empty()) return Refusal{"请选择银行开户省份", kTip};
    if (!IsBranchMunicipality(f.openingProvince) && f.openingCity.empty()) return Refusal{"请选择银行开户城市", kTip};
  }
  if (!IsValidBankAccount(f.bankAccount)) return Refusal{"请正确输入银行账号", kTip};
  // An empty or unknown backup bank gives index 0 and gets the same text as a duplicate of the
  // main bank. The comparison with the main bank is byte for byte.
  if (BankIndex(f.backupBank) == 0 || f.backupBank == f.bank) {
    return Refusal{"请选择备用银行名称，不能和上一个银行名称相同", kTip};
  }
  if (!IsValidBankAccount(f.backupBankAccount)) return Refusal{"请正确输入备用银行账号", kTip};
  if (!f.frontPicture) return Refusal{"请截图身份证正面图片", kTip};
  if (!f.backPicture) return Refusal{"请截图身份证背面图片", kTip};
  return std::nullopt;
}

// Every character but the last must be a digit, and the last may be a digit or X in either case.
// An 18-byte text holding a path therefore fails despite its length.
bool IsIdNumberForPicture(std::string_view gbk) {
  if (!IsIdLength(gbk)) return false;
  const char last = gbk.back();
  return IsDigits(gbk.substr(0, gbk.size() - 1)) && ((last >= '0' && last <= '9') || last == 'X' || last == 'x');
}

std::optional<Refusal> CheckBackupAccount(std::string_view gbkBackupBank, std::string_view gbkRecordBank,
                                          std::string_view gbkAccount) {
  // Unlike in CheckRealName, the backup bank only has to be non-empty here; it need not be a name
  // from BankNames.
  if (gbkBackupBank.empty() || gbkBackupBank == gbkRecordBank) {
    return Refusal{"请选择备用银行名称，不能和上一个银行名称相同", kTip};
  }
  if (!IsValidBankAccount(gbkAccount)) return Refusal{"请正确输入备用银行账号", kTip};
  return std::nullopt;
}

std::optional<Refusal> CheckPasswordChange(const std::optional<std::string>& oldPassword,
                                           const std::optional<std::string>& newPassword,
                                           const std::optional<std::string>& repeated) {
  // Only a present but empty text counts as blank; a nullopt text is left to the checks below.
  const auto empty = [](const std::optional<std::string>& text) { return text && text->empty(); };
  if (empty(oldPassword) || empty(newPassword) || empty(repeated)) {
    return Refusal{"密码不能为空，请重新输入", nullptr};
  }
  // An old password GBK cannot spell was never set; sending it as "?" would only fail later.
  if (!oldPassword || !IsValidPassword(newPassword)) return Refusal{"密码应为6-16位的数字，字母或组合", nullptr};
  // Compares the optionals, so a repeated text that GBK could not hold never equals a valid new
  // password.
  if (newPassword != repeated) return Refusal{"两次输入的新密码不一致，请重新输入", nullptr};
  return std::nullopt;
}

ReplyText RealNameReply(uint8_t result) {
  // 253 and 254 are tested before the 128-and-up range so that they keep their own texts.
  if (result == 253) return {"已经实名认证，再次提交资料失败！", "提交失败", false};
  if (result == 254) return {"该身份证已经在平台实名认证过了，提交资料失败！", "提交失败", false};
  if (result >= 128) return {"资料提交失败！", "系统错误", false};
  return {"短信编辑自己的姓名发送到13900001111进行手机验证，后联系QQ客服(新人认证)进行视频认证", "提交成功", true};
}

bool FitsInFrame(const protocol::NetMsgBase& message) {
  // Encode with no buffer serves as the body's length. A negative result, or a body larger than
  // the frame limit less 4 bytes, is refused.
  const int32_t body = message.Encode(nullptr, 0);
  return body >= 0 && body <= protocol::kMaxFrameLength - 4;
}

}  // namespace yy::client
