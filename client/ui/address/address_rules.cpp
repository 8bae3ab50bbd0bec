/*
 * Turns the add form's choices into the address text sent to the server and checks the form.
 * CityFullName looks the province and short name up in a table of level-2 names not ending in 市
 * and otherwise appends 市. AddressDistricts and BuildAddressText both treat municipalities apart.
 * CheckAddressInput stops at the first failed check, measuring in GBK bytes with spaces removed.
 */
#include "client/ui/address/address_rules.h"

#include <algorithm>
#include <iterator>

#include "base/text.h"
#include "client/ui/address/region_table.h"

namespace yy::client {
namespace {

// Matched on both names; 青海's "海南藏族" is unrelated to the province 海南.
struct CityException {
  const char* province;
  const char* city;
  const char* fullName;
};

// Level-2 entries whose official name is not "<short name>市". Keys are the table's short names.
const CityException kCityExceptions[] = {
    {"甘肃", "临夏", "临夏回族自治州"},
    {"甘肃", "甘南", "甘南藏族自治州"},
    {"贵州", "黔西南", "黔西南布依族苗族自治州"},
    {"贵州", "黔东南", "黔东南苗族侗族自治州"},
    {"贵州", "黔南", "黔南布依族苗族自治州"},
    {"海南", "定安", "定安县"},
    {"海南", "屯昌", "屯昌县"},
    {"海南", "澄迈", "澄迈县"},
    {"海南", "临高", "临高县"},
    {"海南", "白沙", "白沙黎族自治县"},
    {"海南", "昌江", "昌江黎族自治县"},
    {"海南", "乐东", "乐东黎族自治县"},
    {"海南", "陵水", "陵水黎族自治县"},
    {"海南", "保亭", "保亭黎族苗族自治县"},
    {"海南", "琼中", "琼中黎族苗族自治县"},
    {"黑龙江", "大兴安岭", "大兴安岭地区"},
    {"湖北", "神农架", "神农架林区"},
    {"湖北", "恩施", "恩施土家族苗族自治州"},
    {"湖南", "湘西", "湘西土家族苗族自治州"},
    {"吉林", "延边", "延边朝鲜族自治州"},
    {"内蒙古", "兴安", "兴安盟"},
    {"内蒙古", "锡林郭勒", "锡林郭勒盟"},
    {"内蒙古", "阿拉善", "阿拉善盟"},
    {"青海", "海北", "海北藏族自治州"},
    {"青海", "黄南", "黄南藏族自治州"},
    {"青海", "海南藏族", "海南藏族自治州"},
    {"青海", "果洛", "果洛藏族自治州"},
    {"青海", "玉树", "玉树藏族自治州"},
    {"青海", "海西", "海西蒙古族藏族自治州"},
    {"四川", "阿坝", "阿坝藏族羌族自治州"},
    {"四川", "甘孜", "甘孜藏族自治州"},
    {"四川", "凉山", "凉山彝族自治州"},
    {"新疆", "吐鲁番", "吐鲁番地区"},
    {"新疆", "哈密", "哈密地区"},
    {"新疆", "昌吉", "昌吉回族自治州"},
    {"新疆", "博尔塔拉", "博尔塔拉蒙古自治州"},
    {"新疆", "巴音郭楞", "巴音郭楞蒙古自治州"},
    {"新疆", "阿克苏", "阿克苏地区"},
    {"新疆", "克孜勒苏", "克孜勒苏柯尔克孜自治州"},
    {"新疆", "喀什", "喀什地区"},
    {"新疆", "和田", "和田地区"},
    {"新疆", "伊犁", "伊犁哈萨克自治州"},
    {"新疆", "塔城", "塔城地区"},
    {"新疆", "阿勒泰", "阿勒泰地区"},
    {"西藏", "昌都", "昌都地区"},
    {"西藏", "山南", "山南地区"},
    {"西藏", "那曲", "那曲地区"},
    {"西藏", "阿里", "阿里地区"},
    {"西藏", "林芝", "林芝地区"},
    {"云南", "楚雄", "楚雄彝族自治州"},
    {"云南", "红河", "红河哈尼族彝族自治州"},
    {"云南", "文山", "文山壮族苗族自治州"},
    {"云南", "西双版纳", "西双版纳傣族自治州"},
    {"云南", "大理", "大理白族自治州"},
    {"云南", "德宏", "德宏傣族景颇族自治州"},
    {"云南", "怒江", "怒江傈僳族自治州"},
    {"云南", "迪庆", "迪庆藏族自治州"},
};

// GBK bytes left once the spaces are removed.
size_t GbkBytesWithoutSpaces(std::string_view utf8) {
  size_t count = 0;
  // Counts bytes after conversion, so "张 三" gives 4.
  for (char c : Utf8ToGbkLossy(utf8)) count += c != ' ';
  return count;
}

}  // namespace

std::string ProvinceSuffix(std::string_view province) {
  // Municipalities would also get 省, but BuildAddressText never asks for them.
  if (province == "内蒙古" || province == "西藏") return "自治区";
  if (province == "广西") return "壮族自治区";
  if (province == "宁夏") return "回族自治区";
  if (province == "新疆") return "维吾尔自治区";
  return "省";
}

std::string CityFullName(std::string_view province, std::string_view city) {
  // Linear scan; the first entry matching both names wins.
  for (const CityException& e : kCityExceptions) {
    if (province == e.province && city == e.city) return e.fullName;
  }
  return std::string(city) + "市";
}

size_t CityExceptionCount() { return std::size(kCityExceptions); }

// Precondition: index < CityExceptionCount(); it is not checked.
std::pair<const char*, const char*> CityExceptionKey(size_t index) {
  return {kCityExceptions[index].province, kCityExceptions[index].city};
}

std::vector<std::string> AddressDistricts(std::string_view province, std::string_view city) {
  std::vector<std::string> districts = RegionDistricts(province, city);
  // A municipality returns the table's list as is. Otherwise only a city its province lists falls
  // back to itself, and an unknown city stays empty.
  if (!districts.empty() || IsMunicipality(province)) return districts;
  const std::vector<std::string> cities = RegionCities(province);
  if (std::find(cities.begin(), cities.end(), city) != cities.end()) districts.push_back(CityFullName(province, city));
  return districts;
}

std::string BuildAddressText(std::string_view name, std::string_view phone, std::string_view province,
                             std::string_view city, std::string_view district, std::string_view street) {
  std::string text = std::string(name) + " " + std::string(phone) + " ";
  if (IsMunicipality(province)) {
    // The city slot holds the district, e.g. "北京 北京市 朝阳区".
    text += std::string(province) + " " + std::string(province) + "市 " + std::string(city);
  } else {
    // For 东莞 this gives "广东省 东莞市 东莞市".
    text += std::string(province) + ProvinceSuffix(province) + " " + CityFullName(province, city) + " " +
            std::string(district);
  }
  return text + " " + std::string(street);
}

const char* CheckAddressInput(const AddressInput& in) {
  if (GbkBytesWithoutSpaces(in.name) == 0) return "请输入收件人！";
  // A mobile number has 11 digits; "1380013800" (10) fails.
  if (GbkBytesWithoutSpaces(in.phone) < 11) return "请正确输入收件人手机号或带区号的固话号码！";
  if (in.province.empty()) return "请选择省份";
  if (in.city.empty()) return "请选择城市";
  // A municipality's district was already chosen as its city.
  if (!IsMunicipality(in.province) && in.district.empty()) return "请选择县区";
  // "路1" is 3 GBK bytes and fails; "中山路1号" is 9 and passes.
  if (GbkBytesWithoutSpaces(in.street) < 6) return "请填写具体地址！";
  return nullptr;
}

}  // namespace yy::client
