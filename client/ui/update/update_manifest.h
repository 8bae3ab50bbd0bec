// The signed manifest of an update: which files it installs (relative name, size, SHA-256) and
// the version it brings. The manifest travels as one more file of the update list, with its
// detached signature beside it; the signature covers the names, the product and the version,
// which the files' bytes alone cannot vouch for.
//
// Text, GBK, lines ending in "\n" (a "\r" before it is ignored):
//   yy-update-manifest 2
//   product <the product the update is for, e.g. yuyu-merchant>
//   version <decimal client version>
//   <SHA-256, 64 lowercase hex digits> <size in bytes, decimal> <relative name>
//   ... one line per file; the name runs to the end of its line and may hold blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yy::client {

constexpr std::string_view kManifestName = "update.manifest";
constexpr std::string_view kManifestSignatureName = "update.manifest.sig";
// The product name of the merchant client's updates.
constexpr std::string_view kMerchantProduct = "yuyu-merchant";

struct ManifestEntry {
  std::string name;    // GBK, relative
  uint64_t size = 0;
  std::string sha256;  // 64 lowercase hex digits
};

struct UpdateManifest {
  std::string product;  // no blank or control character, not empty
  int32_t version = 0;
  std::vector<ManifestEntry> files;
};

// nullopt when the text does not follow the format above exactly.
std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text);
std::string FormatUpdateManifest(const UpdateManifest& manifest);

// The entry of a file's bytes: its name, size and SHA-256.
ManifestEntry ManifestEntryFor(std::string name, std::string_view bytes);

}  // namespace yy::client
