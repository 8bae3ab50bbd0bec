/*
 * Marks a PE image so that it looks UPX-packed, and undoes the marking byte for byte. Places picks
 * three header spots: the name fields of the first two section entries and the four bytes after
 * the section table. Pack saves the bytes found there into a trailer appended to the image, writes
 * the marks over them, and ends the trailer with its entry count, its total size and kMagic.
 * Unpack checks the marks and magic and validates every trailer entry against the image bounds;
 * only then does it cut the trailer and restore the saved bytes.
 */
#include "standins/upx/pe_pack.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace upx {
namespace {

constexpr char kMagic[8] = {'Y', 'Y', 'U', 'P', 'X', 'v', '1', '\0'};
// Places refuses any mark that would reach past this bound, so Pack's output is always recognised
// by LooksPacked.
constexpr size_t kHeadScan = 4096;

// Little-endian read of `bytes` bytes with no bounds check: callers ensure at + bytes fits in s.
uint32_t Get(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + size_t(i)]);
  return v;
}

void Put(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

struct Patch {
  size_t offset;
  std::string bytes;  // what goes there when packing
};

// The three places packing marks, or empty when the image is not a PE with room for them.
std::vector<Patch> Places(const std::string& image, PackResult* why) {
  *why = PackResult::kNotPe;
  if (image.size() < 0x40 || image.compare(0, 2, "MZ") != 0) return {};
  const size_t pe = Get(image, 0x3C, 4);
  // Offset 0x3C holds the PE header position; writing the check as size - pe avoids overflow when
  // pe is huge.
  if (pe > image.size() || image.size() - pe < 24 || image.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return {};
  const size_t sections = Get(image, pe + 6, 2), optional = Get(image, pe + 20, 2);
  // The section table follows the 24-byte signature plus COFF header, then the optional header
  // whose size sits at pe + 20.
  const size_t table = pe + 24 + optional;
  if (sections < 2 || optional < 64 || table + sections * 40 + 4 > image.size()) return {};
  // Offset 60 of the optional header is the headers size; firstData is lowered to the smallest
  // nonzero raw data pointer, so the mark must end before any section's data.
  const size_t headers = Get(image, pe + 24 + 60, 4);
  size_t firstData = headers;
  for (size_t i = 0; i < sections; ++i) {
    const size_t raw = Get(image, table + i * 40 + 20, 4);
    if (raw && raw < firstData) firstData = raw;
  }
  const size_t mark = table + sections * 40;
  if (mark + 4 > firstData || mark + 4 > kHeadScan) {
    *why = PackResult::kNoRoom;
    return {};
  }
  *why = PackResult::kOk;
  return {{table, std::string("UPX0\0\0\0\0", 8)}, {table + 40, std::string("UPX1\0\0\0\0", 8)}, {mark, "UPX!"}};
}

}  // namespace

bool LooksPacked(const std::string& image) {
  const std::string head = image.substr(0, kHeadScan);
  return head.find("UPX0") != std::string::npos && head.find("UPX1") != std::string::npos &&
         head.find("UPX!") != std::string::npos;
}

PackResult Pack(std::string& image) {
  if (LooksPacked(image)) return PackResult::kAlreadyPacked;
  PackResult why;
  const std::vector<Patch> places = Places(image, &why);
  if (places.empty()) return why;
  std::string trailer;
  for (const Patch& p : places) {
    Put(trailer, uint32_t(p.offset));
    Put(trailer, uint32_t(p.bytes.size()));
    trailer += image.substr(p.offset, p.bytes.size());
  }
  Put(trailer, uint32_t(places.size()));
  // The size counts the entries, the count, this field and the magic. Three entries of 16, 16 and
  // 12 bytes give 44, plus 4 for the count, so 60 is stored.
  Put(trailer, uint32_t(trailer.size() + 4 + sizeof kMagic));
  trailer.append(kMagic, sizeof kMagic);
  // Patching comes after the trailer is built, so the trailer holds the original bytes.
  for (const Patch& p : places) image.replace(p.offset, p.bytes.size(), p.bytes);
  image += trailer;
  return PackResult::kOk;
}

UnpackResult Unpack(std::string& image) {
  if (!LooksPacked(image)) return UnpackResult::kNotPacked;
  const size_t n = image.size();
  if (n < 16 || image.compare(n - sizeof kMagic, sizeof kMagic, std::string(kMagic, sizeof kMagic)) != 0)
    return UnpackResult::kForeign;
  const size_t trailerSize = Get(image, n - 12, 4), count = Get(image, n - 16, 4);
  // The last 16 bytes are count, size and magic; at most 16 entries are accepted.
  if (trailerSize < 16 || trailerSize > n || count > 16) return UnpackResult::kForeign;
  const size_t original = n - trailerSize;
  std::vector<std::pair<size_t, std::string>> restore;
  size_t at = original;
  for (size_t i = 0; i < count; ++i) {
    if (at + 8 > n - 16) return UnpackResult::kForeign;
    const size_t offset = Get(image, at, 4), length = Get(image, at + 4, 4);
    at += 8;
    // Checks are written as subtractions so they cannot overflow, and each span must lie inside
    // the original part.
    if (length > n - 16 - at || offset > original || length > original - offset) return UnpackResult::kForeign;
    restore.emplace_back(offset, image.substr(at, length));
    at += length;
  }
  // Entries must exactly fill the space before the 16-byte tail.
  if (at != n - 16) return UnpackResult::kForeign;
  // The image is changed only after every check has passed.
  image.resize(original);
  for (const auto& [offset, bytes] : restore) image.replace(offset, bytes.size(), bytes);
  return UnpackResult::kOk;
}

}  // namespace upx
