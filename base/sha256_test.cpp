/*
 * Checks SHA-256 against known vectors through the default path and through each available
 * compression, checks that the compressions reach identical states from arbitrary starting values,
 * and checks that splitting input across two Update calls leaves the digest unchanged.
 * Compressions always lists the portable version and adds the accelerated one only when the
 * processor has it, so elsewhere the comparisons run portable against itself.
 */
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Lowercase hex, high nibble first.
std::string Hex(const yy::Sha256::Digest& d) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

std::string HexWith(yy::sha256_internal::CompressFn compress, const std::string& input) {
  yy::Sha256 h(compress);
  h.Update(input.data(), input.size());
  return Hex(h.Finish());
}

// The portable compression, and the SHA-instruction one when this processor has it.
std::vector<yy::sha256_internal::CompressFn> Compressions() {
  std::vector<yy::sha256_internal::CompressFn> all = {yy::sha256_internal::CompressPortable};
  if (auto fast = yy::sha256_internal::AcceleratedCompress()) all.push_back(fast);
  return all;
}

TEST(Sha256, KnownVectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    // The million-byte input sends many blocks through a single bulk compress call.
    EXPECT_EQ(Hex(yy::Sha256::Of(c.input)), c.digest) << c.input.size();
    for (auto compress : Compressions()) EXPECT_EQ(HexWith(compress, c.input), c.digest) << c.input.size();
  }
}

// Both compressions agree block by block on varied data and state, for runs of 1 to 9 blocks
// (the accelerated one keeps its state in registers across a run).
TEST(Sha256, CompressionsAgree) {
  const auto all = Compressions();
  std::string data(64 * 9, '\0');
  uint32_t x = 12345;
  // A linear congruential generator; its top byte gives varied block contents that are the same on
  // every run.
  for (char& c : data) c = char((x = x * 1103515245u + 12345u) >> 24);
  for (size_t blocks = 1; blocks <= 9; ++blocks) {
    // expected starts as the initial state and is advanced in place by the portable version, while
    // state keeps the start for each compression.
    uint32_t expected[8] = {1, 2, 3, 0xffffffff, 0x80000000, 0x6a09e667, 0xdeadbeef, 0};
    uint32_t state[8];
    std::copy(expected, expected + 8, state);
    yy::sha256_internal::CompressPortable(expected, reinterpret_cast<const uint8_t*>(data.data()), blocks);
    for (auto compress : all) {
      uint32_t got[8];
      std::copy(state, state + 8, got);
      compress(got, reinterpret_cast<const uint8_t*>(data.data()), blocks);
      EXPECT_TRUE(std::equal(got, got + 8, expected)) << blocks;
    }
  }
}

TEST(Sha256, PiecewiseEqualsWhole) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += char(i * 7);
  // Split 0 makes the first Update empty; 55, 56, 63, 64 and 65 sit on the padding and block
  // edges.
  for (size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 999u}) {
    yy::Sha256 h;
    h.Update(data.data(), split);
    h.Update(data.data() + split, data.size() - split);
    EXPECT_EQ(h.Finish(), yy::Sha256::Of(data)) << split;
  }
}

}  // namespace
