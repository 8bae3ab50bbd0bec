// Mainland China's regions in three levels (province, city, district), built into the program
// from regions.json (GB/T 2260, revision 2014-10; see README.md beside it). Names are UTF-8.
// The four municipalities list their districts as level 2 and have no level 3.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace yy::client {

struct RegionCity {
  const char* name;
  const char* const* districts;
  size_t districtCount;
};

struct RegionProvince {
  const char* name;
  bool municipality;
  const RegionCity* cities;
  size_t cityCount;
};

extern const RegionProvince kRegionProvinces[];
extern const size_t kRegionProvinceCount;

// The lookups the address window's combos use; an unknown name gives an empty list.
std::vector<std::string> RegionProvinces();
std::vector<std::string> RegionCities(std::string_view province);
std::vector<std::string> RegionDistricts(std::string_view province, std::string_view city);
bool IsMunicipality(std::string_view province);

}  // namespace yy::client
