// The province mask: 33 characters, one per province code 1..33 ("0" allowed, "1" not). Codes 5
// and 6 belong to no province. An empty mask allows every province.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace yy::client {

constexpr int kMaskLength = 33;
using ProvinceChoice = std::array<bool, kMaskLength>;  // [code - 1]: selected = allowed

// Codes without a province.
bool IsUnusedProvinceCode(int code);

// The province of a code (UTF-8), empty for 5, 6 and codes outside 1..33.
const char* ProvinceOfCode(int code);

// The options as a mask shows them: selected where the mask has "0"; an empty mask, and any
// position past the end of a short mask, reads as allowed.
ProvinceChoice ChoiceFromMask(std::string_view mask);

// The mask of the options; the two unused codes are always written "0".
std::string MaskFromChoice(const ProvinceChoice& choice);

// Select-all sets the 31 real provinces and leaves codes 5 and 6 alone.
void SelectAll(ProvinceChoice& choice, bool selected);

// True when at least one of the 31 real provinces is selected.
bool AnyProvinceChosen(const ProvinceChoice& choice);

// Lbl0Addr: "无要求" (UTF-8) for an empty mask or one that allows every real province, else "有要求".
const char* RegionRequirementText(std::string_view mask);

}  // namespace yy::client
