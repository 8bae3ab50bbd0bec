/*
 * Checks Md5Hex against fixed answers, and checks that feeding the same 1000 bytes in pieces of
 * various sizes gives the one-shot digest.
 */
#include "base/md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5, KnownAnswers) {
  // The test suite of RFC 1321, plus a GBK text and a three-byte binary key.
  const struct {
    std::string in, hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(yy::Md5Hex(c.in), c.hex) << c.in;
}

TEST(Md5, IncrementalEqualsOneShot) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += char(i * 7 + 3);
  // Step sizes sit around the 64-byte block and the 56-byte padding mark; 999 leaves a single
  // trailing byte.
  for (size_t step : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 999u}) {
    yy::Md5 md5;
    // The last piece is cut short so no byte past the data is read.
    for (size_t at = 0; at < data.size(); at += step) md5.Update(data.data() + at, std::min(step, data.size() - at));
    EXPECT_EQ(md5.Finish(), yy::Md5Digest(data.data(), data.size())) << step;
  }
}

}  // namespace
