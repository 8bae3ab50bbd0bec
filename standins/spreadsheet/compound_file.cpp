/*
 * Builds a compound file (version 3, 512-byte sectors) that holds one stream: the data sectors
 * first, then one directory sector, the FAT, and any DIFAT sectors. It returns an empty string for
 * names outside 1 to 31 characters, for data under the 4096-byte cutoff (so no mini FAT or mini
 * stream is needed), or over 0x7FFFFFFF bytes. The FAT size is settled by iteration before the
 * header, directory, FAT and DIFAT are written into one buffer.
 */
#include "standins/spreadsheet/compound_file.h"

#include <cstdint>
#include <vector>

namespace yy::spreadsheet {
namespace {

constexpr size_t kSector = 512;
// 128 four-byte FAT entries per sector; the header itself lists the first 109 FAT sectors.
constexpr uint32_t kFatPerSector = kSector / 4;
constexpr uint32_t kHeaderDifat = 109;
constexpr uint32_t kDifatPerSector = kFatPerSector - 1;  // the last entry chains to the next
// Special FAT values; kFree and kNoStream share the same value.
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMiniCutoff = 4096;

void Put16(std::string& out, size_t at, uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Rounds up, e.g. CeilDiv(4097, 512) = 9.
uint32_t CeilDiv(uint64_t a, uint64_t b) { return static_cast<uint32_t>((a + b - 1) / b); }

// One 128-byte directory entry.
void PutEntry(std::string& out, size_t at, std::string_view name, uint8_t type, uint32_t child,
              uint32_t start, uint32_t size) {
  // Each name byte becomes one UTF-16 unit, so only single-byte characters keep their meaning. The
  // length field counts bytes including the terminator, so "Root Entry" gives 22.
  for (size_t i = 0; i < name.size(); ++i) Put16(out, at + 2 * i, static_cast<unsigned char>(name[i]));
  Put16(out, at + 64, name.empty() ? 0 : static_cast<uint16_t>((name.size() + 1) * 2));
  out[at + 66] = static_cast<char>(type);
  out[at + 67] = 1;  // black: a tree of one node per level is trivially valid
  // Offsets 68 and 72 are the left and right siblings, 76 the child, 116 the first sector, and 120
  // the size.
  Put32(out, at + 68, kNoStream);
  Put32(out, at + 72, kNoStream);
  Put32(out, at + 76, child);
  Put32(out, at + 116, start);
  Put32(out, at + 120, size);
}

}  // namespace

std::string BuildCompoundFile(std::string_view name, std::string_view data) {
  if (name.empty() || name.size() > 31 || data.size() < kMiniCutoff || data.size() > 0x7FFFFFFF) return {};

  const uint32_t dataSectors = CeilDiv(data.size(), kSector);
  const uint32_t dirSectors = 1;
  // The FAT covers every sector, its own and the DIFAT's included: grow until it fits.
  uint32_t fatSectors = 1, difatSectors = 0;
  for (;;) {
    // Example: 4096 bytes make 8 data sectors; with 1 directory and 1 FAT sector the total is 10,
    // which needs one FAT sector, so the loop stops at once. Past 109 FAT sectors, each DIFAT
    // sector lists 127 more.
    difatSectors = fatSectors > kHeaderDifat ? CeilDiv(fatSectors - kHeaderDifat, kDifatPerSector) : 0;
    const uint32_t total = dataSectors + dirSectors + fatSectors + difatSectors;
    const uint32_t needed = CeilDiv(total, kFatPerSector);
    if (needed <= fatSectors) break;
    fatSectors = needed;
  }
  const uint32_t dirStart = dataSectors;
  const uint32_t fatStart = dirStart + dirSectors;
  const uint32_t difatStart = fatStart + fatSectors;
  const uint32_t totalSectors = difatStart + difatSectors;

  // One extra sector for the 512-byte header, so sector n starts at byte (n + 1) * 512.
  std::string out((static_cast<size_t>(totalSectors) + 1) * kSector, '\0');

  // Header.
  static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(kSignature[i]);
  Put16(out, 24, 0x003E);  // minor version
  Put16(out, 26, 0x0003);  // major version 3
  Put16(out, 28, 0xFFFE);  // little-endian
  Put16(out, 30, 9);       // 512-byte sectors
  Put16(out, 32, 6);       // 64-byte mini sectors
  Put32(out, 44, fatSectors);
  Put32(out, 48, dirStart);
  Put32(out, 56, kMiniCutoff);
  Put32(out, 60, kEndOfChain);  // no mini FAT
  // The DIFAT chain start is used only when there are more than 109 FAT sectors.
  Put32(out, 68, difatSectors ? difatStart : kEndOfChain);
  Put32(out, 72, difatSectors);
  for (uint32_t i = 0; i < kHeaderDifat; ++i) Put32(out, 76 + 4 * i, i < fatSectors ? fatStart + i : kFree);

  // The data is copied from sector 0 onward, and the rest of its last sector stays zero.
  auto sectorAt = [](uint32_t sector) { return (static_cast<size_t>(sector) + 1) * kSector; };

  // The stream.
  out.replace(sectorAt(0), data.size(), data);

  // Directory: the root storage and the stream; the other two slots are unused.
  const size_t dir = sectorAt(dirStart);
  // The root points at entry 1, the stream. Its start is end-of-chain because there is no mini
  // stream.
  PutEntry(out, dir, "Root Entry", 5, 1, kEndOfChain, 0);
  PutEntry(out, dir + 128, name, 2, kNoStream, 0, static_cast<uint32_t>(data.size()));
  // Fills the rest of the sector, since four 128-byte entries make one sector.
  for (int i = 2; i < 4; ++i) PutEntry(out, dir + 128 * i, "", 0, kNoStream, 0, 0);

  // FAT.
  std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * kFatPerSector, kFree);
  // The data sectors form one chain in order, ending on kEndOfChain.
  for (uint32_t s = 0; s < dataSectors; ++s) fat[s] = s + 1 < dataSectors ? s + 1 : kEndOfChain;
  fat[dirStart] = kEndOfChain;
  for (uint32_t s = 0; s < fatSectors; ++s) fat[fatStart + s] = kFatSect;
  for (uint32_t s = 0; s < difatSectors; ++s) fat[difatStart + s] = kDifSect;
  // FAT sectors are contiguous, so the whole table is written in one run from fatStart.
  for (size_t i = 0; i < fat.size(); ++i) Put32(out, sectorAt(fatStart) + 4 * i, fat[i]);

  // DIFAT sectors: the FAT sectors beyond the header's 109, then the chain.
  uint32_t next = kHeaderDifat;
  for (uint32_t d = 0; d < difatSectors; ++d) {
    const size_t at = sectorAt(difatStart + d);
    // next carries on from 109 across DIFAT sectors, and slots past the last FAT sector stay free.
    for (uint32_t i = 0; i < kDifatPerSector; ++i, ++next) Put32(out, at + 4 * i, next < fatSectors ? fatStart + next : kFree);
    Put32(out, at + 4 * kDifatPerSector, d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
  }
  return out;
}

}  // namespace yy::spreadsheet
