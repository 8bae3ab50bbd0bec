// The sender address the add form builds, and the form's checks. Texts are UTF-8 (the region
// table's names, the edits' texts); the window sends the result as GBK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace yy::client {

// "省" for most provinces; the autonomous regions carry their own suffix.
std::string ProvinceSuffix(std::string_view province);

// The full name of a level-2 entry: "南京" -> "南京市", but the prefectures, leagues and
// autonomous prefectures keep their own form ("兴安" -> "兴安盟").
std::string CityFullName(std::string_view province, std::string_view city);

// Number of (province, short name) pairs the full-name exceptions list, and each key, for tests.
size_t CityExceptionCount();
std::pair<const char*, const char*> CityExceptionKey(size_t index);

// The address text (UTF-8), fields joined by single spaces: name, phone, province + suffix, the
// city's full name, district, street; for a municipality: name, phone, the municipality, the
// municipality + "市", the district (its level-2 entry), street.
std::string BuildAddressText(std::string_view name, std::string_view phone, std::string_view province,
                             std::string_view city, std::string_view district, std::string_view street);

// The districts the add form offers for a city: the table's districts. A city the table lists
// without any (东莞, 嘉峪关, the units 海南, 湖北, 河南 and 新疆 administer directly) offers itself
// under its full name, so its address keeps the same fields; a municipality offers none (its
// districts are its cities). Unknown names give an empty list.
std::vector<std::string> AddressDistricts(std::string_view province, std::string_view city);

struct AddressInput {
  std::string name;
  std::string phone;
  std::string province;  // empty = none chosen
  std::string city;
  std::string district;
  std::string street;
};

// The add form's checks in order; the message (UTF-8) of the first that fails, else null.
// Lengths count GBK bytes, as the server does (a Chinese character is two).
const char* CheckAddressInput(const AddressInput& input);

// The add form takes a new address only while the book holds fewer than this many
// ("地址最多添加6个！"); every address shown can be deleted.
constexpr size_t kMaxAddresses = 6;

}  // namespace yy::client
