/*
 * Tests the region table and the address rules built on it. The tests cover the counts and order
 * of provinces, cities and districts, and check that every city exception key names a city of the
 * table. They also check province suffixes, full city names and the composed address text. The
 * rest check the order in which input checks report a failure, and that every city of the table
 * gives an address that passes the checks.
 */
#include "client/ui/address/address_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/ui/address/region_table.h"

namespace {

using namespace yy::client;

TEST(RegionTable, CountsAndOrder) {
  const auto provinces = RegionProvinces();
  ASSERT_EQ(provinces.size(), 31u);
  // The exact list pins both the membership and the order the table returns, which is the order
  // the province combo shows.
  const std::vector<std::string> order = {"安徽", "北京", "重庆", "福建", "甘肃", "广东", "广西", "贵州",
                                          "海南", "河北", "黑龙江", "河南", "湖北", "湖南", "江苏", "江西",
                                          "吉林", "辽宁", "内蒙古", "宁夏", "青海", "山东", "上海", "山西",
                                          "陕西", "四川", "天津", "新疆", "西藏", "云南", "浙江"};
  EXPECT_EQ(provinces, order);
  // level2 counts every level-2 entry, including the districts the municipalities keep at level 2.
  // The difference 445 − 358 = 87 is the municipalities' share, of which 16 belong to Beijing and
  // 17 to Shanghai.
  size_t level2 = 0, level2OutsideMunicipalities = 0, level3 = 0;
  for (const auto& p : provinces) {
    const auto cities = RegionCities(p);
    level2 += cities.size();
    if (!IsMunicipality(p)) level2OutsideMunicipalities += cities.size();
    for (const auto& c : cities) level3 += RegionDistricts(p, c).size();
  }
  EXPECT_EQ(level2, 445u);
  EXPECT_EQ(level2OutsideMunicipalities, 358u);
  EXPECT_EQ(level3, 2740u);
  EXPECT_EQ(RegionCities("北京").size(), 16u);
  EXPECT_EQ(RegionCities("上海").size(), 17u);
  EXPECT_EQ(RegionCities("安徽").size(), 16u);
  EXPECT_EQ(RegionCities("江苏").size(), 13u);
  EXPECT_EQ(RegionCities("新疆").size(), 18u);
  EXPECT_EQ(RegionCities("江苏")[0], "南京");
  EXPECT_EQ(RegionDistricts("江苏", "南京"),
            (std::vector<std::string>{"玄武区", "秦淮区", "鼓楼区", "建邺区", "栖霞区", "雨花台区", "江宁区", "浦口区",
                                      "六合区", "溧水区", "高淳区"}));
  // A municipality has no level 3, so asking for the districts of one of its level-2 entries gives
  // an empty list.
  EXPECT_TRUE(RegionDistricts("北京", "朝阳区").empty());
  // Unknown names give empty lists rather than failing.
  EXPECT_TRUE(RegionCities("火星").empty());
  EXPECT_TRUE(RegionDistricts("江苏", "火星").empty());
  for (const char* m : {"北京", "上海", "天津", "重庆"}) EXPECT_TRUE(IsMunicipality(m)) << m;
  EXPECT_FALSE(IsMunicipality("江苏"));
}

TEST(AddressRules, EveryExceptionKeyIsInTheRegionTable) {
  // The lower bound keeps an empty exception list from passing the loop trivially.
  ASSERT_GT(CityExceptionCount(), 50u);
  for (size_t i = 0; i < CityExceptionCount(); ++i) {
    // Each key is a (province, city) pair, and the city must be a level-2 name the table lists for
    // that province.
    const auto [province, city] = CityExceptionKey(i);
    const auto cities = RegionCities(province);
    EXPECT_NE(std::find(cities.begin(), cities.end(), city), cities.end()) << province << " " << city;
  }
}

TEST(AddressRules, SuffixesAndFullNames) {
  struct Case { const char* province; const char* city; const char* suffix; const char* full; };
  // The suffix depends only on the province. The full city name adds a suffix to the short name
  // even when the city shares the province's name, as 吉林 → 吉林市 shows.
  const Case cases[] = {
      {"江苏", "南京", "省", "南京市"},           {"新疆", "吐鲁番", "维吾尔自治区", "吐鲁番地区"},
      {"内蒙古", "兴安", "自治区", "兴安盟"},     {"西藏", "拉萨", "自治区", "拉萨市"},
      {"广西", "南宁", "壮族自治区", "南宁市"},   {"宁夏", "银川", "回族自治区", "银川市"},
      {"青海", "海南藏族", "省", "海南藏族自治州"}, {"海南", "海口", "省", "海口市"},
      {"海南", "琼中", "省", "琼中黎族苗族自治县"}, {"甘肃", "甘南", "省", "甘南藏族自治州"},
      {"湖北", "神农架", "省", "神农架林区"},     {"湖北", "仙桃", "省", "仙桃市"},
      {"新疆", "克孜勒苏", "维吾尔自治区", "克孜勒苏柯尔克孜自治州"},
      {"吉林", "吉林", "省", "吉林市"},           {"吉林", "延边", "省", "延边朝鲜族自治州"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProvinceSuffix(c.province), c.suffix) << c.province;
    EXPECT_EQ(CityFullName(c.province, c.city), c.full) << c.city;
  }
}

TEST(AddressRules, AddressTexts) {
  // Six fields are joined by single spaces: name, phone, province with its suffix, full city name,
  // district and street.
  EXPECT_EQ(BuildAddressText("张三", "13800138000", "江苏", "南京", "玄武区", "中山路1号"),
            "张三 13800138000 江苏省 南京市 玄武区 中山路1号");
  // For a municipality, the province is written without a suffix and the city field is the
  // province name plus 市. The level-2 entry fills the district place, and the empty district
  // argument adds no field.
  EXPECT_EQ(BuildAddressText("张三", "13800138000", "北京", "朝阳区", "", "建国路8号"),
            "张三 13800138000 北京 北京市 朝阳区 建国路8号");
  EXPECT_EQ(BuildAddressText("李四", "0991-1234567", "新疆", "吐鲁番", "高昌区", "绿洲路2号"),
            "李四 0991-1234567 新疆维吾尔自治区 吐鲁番地区 高昌区 绿洲路2号");
  EXPECT_EQ(BuildAddressText("王五", "13900001111", "内蒙古", "兴安", "乌兰浩特市", "兴安路3号"),
            "王五 13900001111 内蒙古自治区 兴安盟 乌兰浩特市 兴安路3号");
}

TEST(AddressRules, ChecksInOrder) {
  const AddressInput ok{"张三", "13800138000", "江苏", "南京", "玄武区", "中山路一号"};
  EXPECT_EQ(CheckAddressInput(ok), nullptr);
  struct Case { const char* message; AddressInput input; };
  // Each input fixes every earlier field, so the listed message is the first check that fails.
  // Whitespace-only names and phones with inner spaces are both rejected.
  const Case cases[] = {
      {"请输入收件人！", {"   ", "13800138000", "江苏", "南京", "玄武区", "中山路一号"}},
      {"请正确输入收件人手机号或带区号的固话号码！", {"张三", "1380013800", "江苏", "南京", "玄武区", "中山路一号"}},
      {"请正确输入收件人手机号或带区号的固话号码！", {"张三", "138 0013 800", "江苏", "南京", "玄武区", "中山路一号"}},
      {"请选择省份", {"张三", "13800138000", "", "", "", "中山路一号"}},
      {"请选择城市", {"张三", "13800138000", "江苏", "", "", "中山路一号"}},
      {"请选择县区", {"张三", "13800138000", "江苏", "南京", "", "中山路一号"}},
      {"请填写具体地址！", {"张三", "13800138000", "江苏", "南京", "玄武区", "路一"}},
      {"请填写具体地址！", {"张三", "13800138000", "江苏", "南京", "玄武区", "12 34 5"}},
  };
  for (const Case& c : cases) EXPECT_STREQ(CheckAddressInput(c.input), c.message) << c.message;
  // A landline with area code, a municipality without a district, three Chinese characters = 6 bytes.
  EXPECT_EQ(CheckAddressInput({"张三", "021-12345678", "上海", "黄浦区", "", "中山路"}), nullptr);
}

// Every place of the table must yield a storable address: the first district the form offers (none
// for a municipality) passes the checks, and the text names the city and that district.
TEST(AddressRules, EveryCityOfTheTableGivesAStorableAddress) {
  // withoutDistricts counts non-municipal cities whose table entry has no level 3 but for which
  // the form still offers a district.
  size_t cities = 0, withoutDistricts = 0;
  for (const std::string& province : RegionProvinces()) {
    for (const std::string& city : RegionCities(province)) {
      ++cities;
      // AddressDistricts is what the district combo is filled with, not the raw table list.
      const std::vector<std::string> offered = AddressDistricts(province, city);
      if (IsMunicipality(province)) {
        EXPECT_TRUE(offered.empty()) << province << " " << city;
      } else {
        ASSERT_FALSE(offered.empty()) << province << " " << city;
        if (RegionDistricts(province, city).empty()) ++withoutDistricts;
      }
      // This takes the first choice the form would present, or nothing for a municipality.
      const std::string district = offered.empty() ? "" : offered.front();
      const AddressInput input{"张三", "13800138000", province, city, district, "中山路一号"};
      EXPECT_EQ(CheckAddressInput(input), nullptr) << province << " " << city;
      const std::string text = BuildAddressText(input.name, input.phone, province, city, district, input.street);
      // Six fields whatever the place; a municipality's district is its level-2 entry.
      const std::string& lastPlace = IsMunicipality(province) ? city : district;
      // Five spaces mean exactly six fields, so no field was left empty and no place name contains
      // a space.
      EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 5) << text;
      // Surrounding spaces make this match a whole field, not part of a longer name.
      EXPECT_NE(text.find(" " + lastPlace + " "), std::string::npos) << text;
    }
  }
  EXPECT_EQ(cities, 445u);
  // These 29 cities depend on AddressDistricts to offer themselves; without that they would fail
  // the 请选择县区 check.
  EXPECT_EQ(withoutDistricts, 29u);
}

// A city the table lists without districts offers itself, under its full name, as the district.
TEST(AddressRules, CitiesWithoutDistrictsOfferThemselves) {
  struct Case { const char* province; const char* city; const char* district; const char* text; };
  const Case cases[] = {
      {"广东", "东莞", "东莞市", "张三 13800138000 广东省 东莞市 东莞市 南城路一号"},
      {"海南", "琼中", "琼中黎族苗族自治县", "张三 13800138000 海南省 琼中黎族苗族自治县 琼中黎族苗族自治县 南城路一号"},
      {"湖北", "神农架", "神农架林区", "张三 13800138000 湖北省 神农架林区 神农架林区 南城路一号"},
      {"新疆", "石河子", "石河子市", "张三 13800138000 新疆维吾尔自治区 石河子市 石河子市 南城路一号"},
  };
  for (const Case& c : cases) {
    // The offered district is the city's full name, so it appears twice in the text.
    EXPECT_EQ(AddressDistricts(c.province, c.city), std::vector<std::string>{c.district}) << c.city;
    EXPECT_EQ(BuildAddressText("张三", "13800138000", c.province, c.city, c.district, "南城路一号"), c.text);
  }
  // A city that has districts passes the table's list through unchanged. Municipalities and
  // unknown names offer nothing.
  EXPECT_EQ(AddressDistricts("江苏", "南京"), RegionDistricts("江苏", "南京"));
  EXPECT_TRUE(AddressDistricts("北京", "朝阳区").empty());
  EXPECT_TRUE(AddressDistricts("江苏", "火星").empty());
  EXPECT_TRUE(AddressDistricts("火星", "东莞").empty());
}

}  // namespace
