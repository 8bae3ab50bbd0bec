// Known-answer tests for the primitives; the coders as a whole are checked against 7-Zip's own
// archives in interop_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "standins/sevenzip/aes.h"
#include "standins/sevenzip/aes_coder.h"
#include "standins/sevenzip/bcj.h"
#include "standins/sevenzip/crc32.h"
#include "standins/sevenzip/item_path.h"

namespace sevenzip {
namespace {

std::string Hex(const uint8_t* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

// Chaining starts from 0, so Crc32Update(0, ...) must equal a fresh Crc32. 100003 is not a
// multiple of 333, so the chained loop runs 300 full chunks (99900 bytes) and the min cuts the
// last chunk to 103 bytes.
TEST(Crc32, KnownValuesAndChaining) {
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
  std::string big(100003, 'x');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + (i >> 5));
  uint32_t chained = 0;
  for (size_t at = 0; at < big.size(); at += 333) chained = Crc32Update(chained, big.data() + at, std::min<size_t>(333, big.size() - at));
  uint32_t bytewise = 0;
  // Feeding one byte per call runs the update path at its smallest length on every step.
  for (char c : big) bytewise = Crc32Update(bytewise, &c, 1);
  EXPECT_EQ(chained, Crc32(big.data(), big.size()));
  EXPECT_EQ(bytewise, Crc32(big.data(), big.size()));
}

TEST(Aes256, Fips197DecryptsAndChains) {
  uint8_t key[32], iv[16] = {};
  for (int i = 0; i < 32; ++i) key[i] = uint8_t(i);
  const uint8_t cipher[16] = {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf,
                              0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89};
  // Key bytes 00..1f with an all-zero IV make the first CBC block a plain AES-256 decryption of
  // the FIPS-197 example block.
  Aes256CbcDecryptor aes(key, iv);
  uint8_t plain[16];
  aes.DecryptBlock(cipher, plain);
  EXPECT_EQ(Hex(plain, 16), "00112233445566778899aabbccddeeff");
  // CBC: the second block is XORed with the first cipher block.
  uint8_t two[32];
  std::memcpy(two, cipher, 16);
  std::memcpy(two + 16, cipher, 16);
  // The same object is reused after DecryptBlock. The first block of two still decrypts to plain,
  // so the expectation requires DecryptBlock to leave the chaining state at the zero IV.
  aes.Decrypt(two, 32);
  EXPECT_EQ(Hex(two, 16), "00112233445566778899aabbccddeeff");
  uint8_t expect[16];
  // Both cipher blocks are equal, so block two decrypts to the same raw block, then is XORed with
  // the previous cipher block.
  for (int i = 0; i < 16; ++i) expect[i] = plain[i] ^ cipher[i];
  EXPECT_EQ(Hex(two + 16, 16), Hex(expect, 16));
}

TEST(AesProps, ParsesSaltAndIvAndRejectsBadForms) {
  const AesProps p = ParseAesProps({0x53, 0x07, 1, 2, 3, 4, 5, 6, 7, 8});  // 2^19 rounds, no salt, 8-byte IV
  EXPECT_EQ(p.cyclesPower, 19u);
  EXPECT_TRUE(p.salt.empty());
  // Only 8 IV bytes follow the two header bytes, and the expected hex shows them padded with zeros
  // to 16.
  EXPECT_EQ(Hex(p.iv, 16), "01020304050607080000000000000000");
  EXPECT_THROW(ParseAesProps({}), ArchiveError);
  // This is the header of the valid case above, but with only two of its eight IV bytes.
  EXPECT_THROW(ParseAesProps({0x53, 0x07, 1, 2}), ArchiveError);
  EXPECT_THROW(ParseAesProps({0x3E}), ArchiveError);  // 2^62 rounds
}

// Keys worked out independently by hashing salt, UTF-16LE password and counter round by round:
// rounds fewer than, equal to and many times the derivation's internal batch.
TEST(AesKey, DerivesKnownKeys) {
  struct Case {
    std::vector<uint8_t> salt;
    std::u16string password;
    unsigned power;
    const char* key;
  };
  std::vector<uint8_t> salt16;
  for (int i = 0; i < 16; ++i) salt16.push_back(uint8_t(i));
  const Case cases[] = {
      {{}, u"secret", 19, "6515266a882cf1be145d3d3995d232a9aed783181efd5cc6d649931e449ce082"},
      {{}, u"密码 pass", 0, "eddd02568cb4dd72223fc06b7df9cd15b8e4b25d5d6b70eb9a6b862d828006da"},
      {{1, 2, 3}, u"a", 9, "9f474bff7f17ea678ae5110e41d777afd3d1a7f09f33e879146fb447aca6a9f0"},
      {salt16, u"pw", 10, "57574d5eea36f2c7e68ad8b1064c2615ff79702f195958331e03360e07bca129"},
      {{}, u"safe", 3, "d16797b4eaf98b3d45e74f070ecc918516b12bcedf314e4836e3f42d5781bc4d"},
  };
  for (const Case& c : cases) {
    AesProps props;
    // Power p means 2^p rounds, so the cases run 524288, 1, 512, 1024 and 8 rounds.
    props.cyclesPower = c.power;
    props.salt = c.salt;
    std::vector<uint8_t> password;
    // Each UTF-16 unit goes low byte first, so 'a' (0x0061) becomes 61 00.
    for (char16_t ch : c.password) {
      password.push_back(uint8_t(ch));
      password.push_back(uint8_t(ch >> 8));
    }
    const auto key = DeriveAesKey(props, password);
    EXPECT_EQ(Hex(key.data(), key.size()), c.key) << c.power;
  }
}

TEST(X86Branch, ConvertsCallTargetsAndKeepsTheTail) {
  // CALL with absolute target 0 at position 0 becomes the relative -5.
  uint8_t code[] = {0xE8, 0x00, 0x00, 0x00, 0x00, 0x90, 0xE8, 0x10};
  X86BranchDecoder d;
  // Worked: the CALL at 0 with operand 0 becomes 0 - (0 + 5) = -5, stored little-endian as fb ff
  // ff ff. The E8 at index 6 has only one operand byte, so conversion stops after 5.
  const size_t done = d.Convert(code, sizeof code);
  EXPECT_EQ(done, 5u);  // the last 3 bytes wait for more data
  EXPECT_EQ(Hex(code, 5), "e8fbffffff");
  uint8_t plain[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  X86BranchDecoder d2;
  // Six bytes with no E8 report 2 done: the last four are held for more data and no byte is
  // altered.
  EXPECT_EQ(d2.Convert(plain, sizeof plain), 2u);
  EXPECT_EQ(Hex(plain, 6), "010203040506");
}

TEST(ItemPath, SafetyRules) {
  // Device names are refused only as whole names, with or without an extension, so console.txt and
  // com10 pass. A backslash inside a relative name is accepted.
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"a/b/c.txt", true},        {"中文/文件.txt", true},  {"./a//b", true},      {"a\\b.txt", true},
      {"../x", false},            {"a/../../x", false},     {"..\\x", false},      {"/etc/passwd", false},
      {"\\x", false},             {"C:\\x", false},         {"C:x", false},        {"a/b:stream", false},
      {"CON", false},             {"nul.txt", false},       {"a/com1.log", false}, {"LPT9", false},
      {"console.txt", true},      {"com10", true},          {"", false},           {".", false},
      {"a\tb", false},            {"a?b", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(SafeItemPath(c.name, &why).has_value(), c.safe) << c.name << " " << why;
  }
}

TEST(ItemPath, WildcardsAndFilters) {
  EXPECT_TRUE(WildcardMatch("*", "anything"));
  EXPECT_TRUE(WildcardMatch("*.WAV", "2.wav"));
  // Here ? stands for one whole multibyte character, and *.WAV matching 2.wav shows matching
  // ignores case.
  EXPECT_TRUE(WildcardMatch("a?c", "a中c"));
  EXPECT_FALSE(WildcardMatch("*.txt", "a.txt.bak"));
  EXPECT_TRUE(WildcardMatch("*a*b*", "xxaYYbZZ"));
  // A folder pattern selects everything below it, whether written with a backslash or in other
  // case. The exclusion of bin/code.exe wins over the bin include.
  const ItemFilter f({"bin", "*.txt"}, {"bin/code.exe"});
  EXPECT_TRUE(f.Selected(SplitItemPath("bin/2.wav")));
  EXPECT_TRUE(f.Selected(SplitItemPath("BIN\\3.wav")));
  EXPECT_FALSE(f.Selected(SplitItemPath("bin/code.exe")));
  EXPECT_TRUE(f.Selected(SplitItemPath("a.txt")));
  EXPECT_FALSE(f.Selected(SplitItemPath("sub/a.txt")));  // patterns start at the root
  const ItemFilter all({}, {});
  EXPECT_TRUE(all.Selected(SplitItemPath("x/y")));
}

}  // namespace
}  // namespace sevenzip
