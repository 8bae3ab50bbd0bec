/*
 * Converts between the 33-character province mask and a per-code array of booleans, where '0'
 * means allowed, which is shown as selected. Code n always sits at index n − 1. Codes 5 and 6 are
 * skipped by select-all and by the any-chosen test, and they are always written '0'.
 */
#include "client/ui/address/province_mask.h"

namespace yy::client {
namespace {

// Index code − 1. The two empty entries are codes 5 and 6.
const char* const kProvinceByCode[kMaskLength] = {
    "北京", "天津", "上海", "重庆", "",     "",     "江苏", "浙江", "广东", "福建", "江西",
    "广西", "四川", "河北", "湖北", "湖南", "河南", "山东", "山西", "陕西", "云南", "贵州",
    "安徽", "海南", "宁夏", "青海", "甘肃", "黑龙江", "吉林", "辽宁", "内蒙古", "新疆", "西藏"};

}  // namespace

bool IsUnusedProvinceCode(int code) { return code == 5 || code == 6; }

const char* ProvinceOfCode(int code) {
  if (code < 1 || code > kMaskLength) return "";
  return kProvinceByCode[code - 1];
}

ProvinceChoice ChoiceFromMask(std::string_view mask) {
  ProvinceChoice choice;
  for (int i = 0; i < kMaskLength; ++i) {
    // Any character other than '0' reads as not allowed. For example, "0000" reads all true
    // because positions 4..32 are past its end.
    choice[i] = static_cast<size_t>(i) >= mask.size() || mask[i] == '0';
  }
  return choice;
}

std::string MaskFromChoice(const ProvinceChoice& choice) {
  std::string mask(kMaskLength, '0');
  for (int i = 0; i < kMaskLength; ++i) {
    // Unused codes stay '0' whatever the choice holds, so they never show up as a restriction.
    if (!IsUnusedProvinceCode(i + 1) && !choice[i]) mask[i] = '1';
  }
  return mask;
}

void SelectAll(ProvinceChoice& choice, bool selected) {
  for (int i = 0; i < kMaskLength; ++i) {
    if (!IsUnusedProvinceCode(i + 1)) choice[i] = selected;
  }
}

bool AnyProvinceChosen(const ProvinceChoice& choice) {
  for (int i = 0; i < kMaskLength; ++i) {
    if (!IsUnusedProvinceCode(i + 1) && choice[i]) return true;
  }
  return false;
}

const char* RegionRequirementText(std::string_view mask) {
  const ProvinceChoice choice = ChoiceFromMask(mask);
  for (int i = 0; i < kMaskLength; ++i) {
    // The first real province that is not allowed makes a requirement; codes 5 and 6 are ignored.
    if (!IsUnusedProvinceCode(i + 1) && !choice[i]) return "有要求";
  }
  return "无要求";
}

}  // namespace yy::client
