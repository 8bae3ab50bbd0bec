/*
 * Exercises Pack, Unpack and LooksPacked on a PE image built by hand. A round trip must leave the
 * mapped bytes alone and restore the original exactly. Input that is not PE, leaves no room in the
 * headers, or carries a foreign or damaged trailer must be refused and left byte for byte as it
 * was. SamplePe lays out the headers field by field with Put, and the tests compare whole strings
 * rather than single fields.
 */
#include "standins/upx/pe_pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace upx {
namespace {

// Writes the low `bytes` bytes of v at `at`, least significant first as PE fields are stored; `at
// + bytes` must lie inside s, since operator[] does no checking.
void Put(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A small PE image: three sections, headers of 0x400 bytes, the table ending at 0x200.
std::string SamplePe(uint32_t firstRaw = 0x400) {
  // 0x600 bytes: headers up to 0x400, then the three sections at 0x400, 0x500 and 0x580 by
  // default.
  std::string s(0x600, '\0');
  s[0] = 'M';
  s[1] = 'Z';
  // e_lfanew at 0x3C points to the signature at 0x80; the file header follows, with the machine at
  // 0x84, the section count 3 at 0x86 and the optional header size 0xF0 at 0x94.
  Put(s, 0x3C, 0x80, 4);
  s.replace(0x80, 4, std::string("PE\0\0", 4));
  Put(s, 0x84, 0x8664, 2);
  Put(s, 0x86, 3, 2);
  Put(s, 0x94, 0xF0, 2);
  // The optional header starts at 0x98 and its SizeOfHeaders field at +60 is set to 0x400; the
  // section table starts at 0x98 + 0xF0 = 0x188, so three 40-byte entries end at 0x200.
  Put(s, 0x98 + 60, 0x400, 4);
  const char* names[] = {".text", ".data", ".rsrc"};
  const uint32_t raws[] = {firstRaw, 0x500, 0x580};
  for (int i = 0; i < 3; ++i) {
    const size_t at = 0x188 + size_t(i) * 40;
    s.replace(at, 5, names[i]);
    // Offset +20 of a section entry holds its raw data offset.
    Put(s, at + 20, raws[i], 4);
  }
  // Nonzero section bytes, so a change to any of them shows in the comparisons.
  for (size_t i = 0x400; i < s.size(); ++i) s[i] = char(i * 7 + 3);
  return s;
}

TEST(PePack, PacksRunnableAndUnpacksByteIdentical) {
  const std::string original = SamplePe();
  std::string image = original;
  ASSERT_EQ(Pack(image), PackResult::kOk);
  EXPECT_TRUE(LooksPacked(image));
  EXPECT_EQ(image.substr(0x188, 4), "UPX0");
  EXPECT_EQ(image.substr(0x188 + 40, 4), "UPX1");
  EXPECT_EQ(image.substr(0x188 + 80, 5), ".rsrc");
  // Everything the loader maps is unchanged.
  EXPECT_EQ(image.substr(0x400, 0x200), original.substr(0x400, 0x200));
  std::string again = image;
  // The marks are already there, so a second Pack is refused.
  EXPECT_EQ(Pack(again), PackResult::kAlreadyPacked);
  ASSERT_EQ(Unpack(image), UnpackResult::kOk);
  EXPECT_TRUE(image == original);
  // Unpack removed the marks, so there is nothing left to undo.
  EXPECT_EQ(Unpack(image), UnpackResult::kNotPacked);
}

TEST(PePack, RefusesWhatItCannotPack) {
  std::string text = "not an executable";
  EXPECT_EQ(Pack(text), PackResult::kNotPe);
  std::string cut = SamplePe().substr(0, 0x100);
  EXPECT_EQ(Pack(cut), PackResult::kNotPe);
  // The first section's data starts at 0x200, right where the table ends, so no place is left for
  // "UPX!".
  std::string crowded = SamplePe(0x200);  // section data right after the table
  EXPECT_EQ(Pack(crowded), PackResult::kNoRoom);
  EXPECT_TRUE(crowded == SamplePe(0x200));
}

TEST(PePack, ForeignOrDamagedPackingIsNeverRestored) {
  std::string packed = SamplePe();
  ASSERT_EQ(Pack(packed), PackResult::kOk);
  // Carries all three marks but none of our trailer.
  std::string foreign = "MZ....UPX0....UPX1....UPX!";
  EXPECT_EQ(Unpack(foreign), UnpackResult::kForeign);
  // Each damage to the trailer: refused, the image left as it was.
  const size_t n = packed.size();
  // Each case copies the packed image, damages it and requires Unpack to reject it without
  // changing a byte.
  const auto damaged = [&](auto&& change) {
    std::string s = packed;
    change(s);
    const std::string before = s;
    EXPECT_EQ(Unpack(s), UnpackResult::kForeign);
    EXPECT_TRUE(s == before);
  };
  damaged([](std::string& s) { s.pop_back(); });
  // The count sits at n - 16 and the trailer size at n - 12, before the 8-byte tag; 0xFFFFFFF0
  // exceeds the file, and 17 is smaller than the 16-byte footer plus three 8-byte place headers.
  damaged([&](std::string& s) { Put(s, n - 12, 0xFFFFFFF0u, 4); });  // trailer size
  damaged([&](std::string& s) { Put(s, n - 12, 17, 4); });
  // 1000 places cannot fit in the trailer, and 2 disagrees with the three places actually stored.
  damaged([&](std::string& s) { Put(s, n - 16, 1000, 4); });         // count
  damaged([&](std::string& s) { Put(s, n - 16, 2, 4); });
  damaged([&](std::string& s) { Put(s, n - 0x3C, 0x7FFFFFFF, 4); });  // a place's length
}

}  // namespace
}  // namespace upx
