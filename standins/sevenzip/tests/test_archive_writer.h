// Writes small 7z archives with the Copy method and any names, for tests that need archives
// 7-Zip would never make (hostile names, broken fields) or that cannot run 7-Zip (Wine).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standins/sevenzip/archive.h"
#include "standins/sevenzip/crc32.h"

namespace sevenzip::testing {

// One archive entry. data is ignored for folders, and an empty data makes an empty file with no
// stream.
struct TestEntry {
  std::string name;  // UTF-8
  std::string data;
  bool isDirectory = false;
  // FILETIME counts 100-nanosecond ticks, and this value is written as every entry's modification
  // time unless it is changed.
  uint64_t mtime = 132000000000000000ull;  // FILETIME
};

// Emits the 7z property IDs and field encodings byte by byte; Build lays out the header and Wrap
// adds the signature header.
class TestArchiveWriter {
 public:
  // The count of leading 1 bits in the first byte gives the number of extra bytes. Example: 100 is
  // one byte, 0x64; 300 fails n=0 and fits n=1, giving 0x81 and then 0x2C. Values of 2^56 and
  // above take 0xFF plus 8 bytes.
  static void Number(std::vector<uint8_t>& o, uint64_t v) {
    // Shortest form: n extra bytes carry the low bits, the first byte's free bits the high ones.
    for (int n = 0; n < 8; ++n) {
      const unsigned freeBits = 7 - n;
      if (v < (uint64_t(1) << (8 * n + freeBits))) {
        const uint8_t prefix = uint8_t(0xFF00 >> n);
        o.push_back(uint8_t(prefix | (v >> (8 * n))));
        for (int k = 0; k < n; ++k) o.push_back(uint8_t(v >> (8 * k)));
        return;
      }
    }
    o.push_back(0xFF);
    for (int k = 0; k < 8; ++k) o.push_back(uint8_t(v >> (8 * k)));
  }
  // Little-endian, low byte first, as are U64 and the CRCs.
  static void U32(std::vector<uint8_t>& o, uint32_t v) {
    for (int k = 0; k < 4; ++k) o.push_back(uint8_t(v >> (8 * k)));
  }
  static void U64(std::vector<uint8_t>& o, uint64_t v) {
    for (int k = 0; k < 8; ++k) o.push_back(uint8_t(v >> (8 * k)));
  }
  // Packs flags first-bit-high and pads the last byte with zeros, e.g. {1,0,1} becomes 0xA0.
  static void Bits(std::vector<uint8_t>& o, const std::vector<bool>& bits) {
    for (size_t i = 0; i < bits.size(); i += 8) {
      uint8_t b = 0;
      for (size_t k = 0; k < 8 && i + k < bits.size(); ++k)
        if (bits[i + k]) b |= uint8_t(0x80 >> k);
      o.push_back(b);
    }
  }

  // The whole archive: signature header, packed data, header database.
  static std::vector<uint8_t> Build(const std::vector<TestEntry>& entries) {
    // All non-empty file data is concatenated in entry order into one stored pack stream.
    std::vector<uint8_t> packed;
    std::vector<const TestEntry*> withData;
    std::vector<bool> emptyStream, emptyFile;
    for (const TestEntry& e : entries) {
      const bool hasData = !e.isDirectory && !e.data.empty();
      emptyStream.push_back(!hasData);
      // emptyFile has one flag per entry without a stream: true for empty files and false for
      // folders.
      if (!hasData) emptyFile.push_back(!e.isDirectory);
      if (hasData) {
        withData.push_back(&e);
        packed.insert(packed.end(), e.data.begin(), e.data.end());
      }
    }
    std::vector<uint8_t> h;
    h.push_back(0x01);  // header
    // With no data at all, the streams section is left out entirely.
    if (!withData.empty()) {
      h.push_back(0x04);  // main streams info
      h.push_back(0x06);  // pack info
      // Pack data starts at offset 0 and holds one pack stream; 0x09 gives its size, and 0x00 ends
      // the pack info.
      Number(h, 0);
      Number(h, 1);
      h.push_back(0x09);
      Number(h, packed.size());
      h.push_back(0x00);
      h.push_back(0x07);  // coders info
      // 0x0B opens folder info for one folder, and 0x00 says it is stored inline.
      h.push_back(0x0B);
      Number(h, 1);
      h.push_back(0x00);
      Number(h, 1);       // one coder
      h.push_back(0x01);  // id size 1, simple, no properties
      h.push_back(0x00);  // Copy
      // 0x0C gives the folder's unpacked size, which for Copy equals the packed size.
      h.push_back(0x0C);
      Number(h, packed.size());
      h.push_back(0x00);
      h.push_back(0x08);  // substreams info
      h.push_back(0x0D);
      Number(h, withData.size());
      h.push_back(0x09);
      // Sizes are listed for all but the last substream; the last one is the remainder of the
      // folder.
      for (size_t i = 0; i + 1 < withData.size(); ++i) Number(h, withData[i]->data.size());
      h.push_back(0x0A);
      // 0x0A with 0x01 means every substream has a CRC, and one U32 follows per file with data.
      h.push_back(0x01);
      for (const TestEntry* e : withData) U32(h, Crc32(e->data.data(), e->data.size()));
      // The first 0x00 ends substreams info and the second ends the main streams info.
      h.push_back(0x00);
      h.push_back(0x00);
    }
    h.push_back(0x05);  // files info
    Number(h, entries.size());
    // The empty-stream and empty-file properties (0x0E, 0x0F) are written only when some entry has
    // no data.
    if (withData.size() != entries.size()) {
      std::vector<uint8_t> p;
      Bits(p, emptyStream);
      h.push_back(0x0E);
      Number(h, p.size());
      h.insert(h.end(), p.begin(), p.end());
      p.clear();
      Bits(p, emptyFile);
      h.push_back(0x0F);
      Number(h, p.size());
      h.insert(h.end(), p.begin(), p.end());
    }
    // The leading 0 says the names are stored inline; each name follows as UTF-16LE ending in a
    // 16-bit zero.
    std::vector<uint8_t> names{0x00};
    for (const TestEntry& e : entries) {
      const std::vector<uint8_t> u = Utf8ToUtf16Le(e.name);
      names.insert(names.end(), u.begin(), u.end());
      names.push_back(0);
      names.push_back(0);
    }
    h.push_back(0x11);
    Number(h, names.size());
    h.insert(h.end(), names.begin(), names.end());
    // 0x01 marks every time as defined and 0x00 stores them inline, followed by one 8-byte time
    // per entry under property 0x14.
    std::vector<uint8_t> times{0x01, 0x00};
    for (const TestEntry& e : entries) U64(times, e.mtime);
    h.push_back(0x14);
    Number(h, times.size());
    h.insert(h.end(), times.begin(), times.end());
    // These end the files info and then the header.
    h.push_back(0x00);
    h.push_back(0x00);
    return Wrap(packed, h);
  }

  // Signature header + packed data + header, with correct CRCs.
  static std::vector<uint8_t> Wrap(const std::vector<uint8_t>& packed, const std::vector<uint8_t>& header) {
    // The next-header offset equals the packed size because the header follows the packed data
    // right after the 32-byte signature header.
    std::vector<uint8_t> start;
    U64(start, packed.size());
    U64(start, header.size());
    U32(start, Crc32(header.data(), header.size()));
    // The 7z signature followed by version bytes 0 and 4.
    std::vector<uint8_t> out{'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x04};
    // This CRC covers the 20 bytes of offset, size and header CRC that follow it.
    U32(out, Crc32(start.data(), start.size()));
    out.insert(out.end(), start.begin(), start.end());
    out.insert(out.end(), packed.begin(), packed.end());
    out.insert(out.end(), header.begin(), header.end());
    return out;
  }
};

}  // namespace sevenzip::testing
