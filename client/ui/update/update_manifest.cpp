/*
 * Parses and writes the line-based update manifest, and builds a file's entry from its bytes.
 * ParseUpdateManifest splits the text into lines and checks the fixed header, product and version
 * lines. It then reads each later line as hash, size and name, returning nullopt at the first line
 * that breaks the layout. FormatUpdateManifest writes the same layout back, and ManifestEntryFor
 * computes the hash a file line carries.
 */
#include "client/ui/update/update_manifest.h"

#include "base/sha256.h"

namespace yy::client {
namespace {

constexpr std::string_view kHeader = "yy-update-manifest 2";

bool IsLowerHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A decimal number without sign or leading zeros, at most `limit`.
std::optional<uint64_t> ParseDecimal(std::string_view text, uint64_t limit) {
  // At most 19 digits, so the loop below cannot overflow uint64_t, since nineteen nines is below
  // 2^64. Empty text and a leading zero such as "007" are refused, but "0" alone passes.
  if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > limit) return std::nullopt;
  return value;
}

}  // namespace

std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Text whose last line lacks "\n" is refused as a whole. Empty text gives no lines and fails
    // the size check below.
    if (end == std::string_view::npos) return std::nullopt;  // every line ends in "\n"
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 3 || lines[0] != kHeader) return std::nullopt;
  constexpr std::string_view kProduct = "product ";
  if (lines[1].substr(0, kProduct.size()) != kProduct) return std::nullopt;
  const std::string_view product = lines[1].substr(kProduct.size());
  if (product.empty()) return std::nullopt;
  for (char c : product) {
    // Blanks, control bytes and DEL are refused, while bytes of 0x80 and above pass, so a GBK
    // product name is kept.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
  }
  constexpr std::string_view kVersion = "version ";
  if (lines[2].substr(0, kVersion.size()) != kVersion) return std::nullopt;
  // The INT32_MAX limit ensures the value fits the int32_t cast below.
  const auto version = ParseDecimal(lines[2].substr(kVersion.size()), INT32_MAX);
  if (!version) return std::nullopt;
  UpdateManifest manifest;
  manifest.product = std::string(product);
  manifest.version = static_cast<int32_t>(*version);
  for (size_t i = 3; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t hashEnd = line.find(' ');
    // The first blank must sit exactly at index 64, so the hash is 64 lowercase hex digits with
    // nothing before it.
    if (hashEnd != 64 || !IsLowerHex(line.substr(0, 64))) return std::nullopt;
    const size_t sizeEnd = line.find(' ', hashEnd + 1);
    if (sizeEnd == std::string_view::npos) return std::nullopt;
    const auto size = ParseDecimal(line.substr(hashEnd + 1, sizeEnd - hashEnd - 1), UINT32_MAX);
    // Everything after the second blank is the name, blanks included: a line of 64 hex digits,
    // then " 10 my file.txt", gives size 10 and name "my file.txt".
    const std::string_view name = line.substr(sizeEnd + 1);
    if (!size || name.empty()) return std::nullopt;
    manifest.files.push_back(ManifestEntry{std::string(name), *size, std::string(line.substr(0, 64))});
  }
  return manifest;
}

std::string FormatUpdateManifest(const UpdateManifest& manifest) {
  std::string out = std::string(kHeader) + "\nproduct " + manifest.product + "\nversion " +
                    std::to_string(manifest.version) + "\n";
  for (const ManifestEntry& e : manifest.files)
    out += e.sha256 + " " + std::to_string(e.size) + " " + e.name + "\n";
  return out;
}

ManifestEntry ManifestEntryFor(std::string name, std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // Each digest byte becomes two digits, high nibble first: 0xA5 gives "a5". This is the lowercase
  // form the parser requires.
  for (uint8_t b : Sha256::Of(bytes)) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return ManifestEntry{std::move(name), bytes.size(), std::move(hex)};
}

}  // namespace yy::client
