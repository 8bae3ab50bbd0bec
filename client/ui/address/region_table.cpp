/*
 * Answers the address combos' lookups by linear scans over the built-in table, copying names into
 * new vectors. An unknown province or city yields an empty list, and IsMunicipality returns false
 * for an unknown province.
 */
#include "client/ui/address/region_table.h"

namespace yy::client {
namespace {

// This is an exact byte comparison of UTF-8 names. It returns the first match, or null when there
// is none.
const RegionProvince* FindProvince(std::string_view name) {
  for (size_t i = 0; i < kRegionProvinceCount; ++i) {
    if (name == kRegionProvinces[i].name) return &kRegionProvinces[i];
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> RegionProvinces() {
  std::vector<std::string> names;
  for (size_t i = 0; i < kRegionProvinceCount; ++i) names.emplace_back(kRegionProvinces[i].name);
  return names;
}

std::vector<std::string> RegionCities(std::string_view province) {
  std::vector<std::string> names;
  if (const RegionProvince* p = FindProvince(province)) {
    for (size_t i = 0; i < p->cityCount; ++i) names.emplace_back(p->cities[i].name);
  }
  return names;
}

std::vector<std::string> RegionDistricts(std::string_view province, std::string_view city) {
  std::vector<std::string> names;
  const RegionProvince* p = FindProvince(province);
  if (!p) return names;
  // The scan does not stop at a match, so two cities listed under the same name would have their
  // districts concatenated.
  for (size_t i = 0; i < p->cityCount; ++i) {
    const RegionCity& c = p->cities[i];
    if (city != c.name) continue;
    for (size_t d = 0; d < c.districtCount; ++d) names.emplace_back(c.districts[d]);
  }
  return names;
}

bool IsMunicipality(std::string_view province) {
  const RegionProvince* p = FindProvince(province);
  return p && p->municipality;
}

}  // namespace yy::client
