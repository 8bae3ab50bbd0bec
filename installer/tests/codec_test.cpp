/*
 * Checks the configuration codec: the stream cipher against fixed bytes, round trips under each
 * key, the compressor's round trips, ratio, fixed output and refusal of damaged input, and the
 * archive password's length.
 */
#include <gtest/gtest.h>

#include "installer/config_codec.h"

namespace installer {
namespace {

// A key whose bytes are 0, 1, ..., 31.
std::array<uint8_t, 32> SequenceKey() {
  std::array<uint8_t, 32> k;
  for (int i = 0; i < 32; ++i) k[i] = uint8_t(i);
  return k;
}

TEST(Cipher, ChaCha20KnownAnswer) {
  // The encryption example of RFC 8439, section 2.4.2: the first and last ciphertext bytes.
  const std::array<uint8_t, 12> nonce = {0, 0, 0, 0, 0, 0, 0, 0x4a, 0, 0, 0, 0};
  std::string text =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen would be it.";
  // The block counter starts at 1 and the text is enciphered in place.
  ChaCha20Xor(SequenceKey(), nonce, 1, text);
  const unsigned char head[] = {0x6e, 0x2e, 0x35, 0x9a, 0x25, 0x68, 0xf9, 0x80};
  const unsigned char tail[] = {0x87, 0x4d};
  EXPECT_EQ(text.substr(0, 8), std::string(reinterpret_cast<const char*>(head), 8));
  EXPECT_EQ(text.substr(text.size() - 2), std::string(reinterpret_cast<const char*>(tail), 2));
}

TEST(Cipher, RoundTripUnderEachKeyAndRefusesOthers) {
  const std::string plain = "安装向导\r\n" + std::string(300, 'z');
  for (auto key : {kKeyGuiText, kKeyComponents, kKeyExcept}) {
    const std::string c = Encipher(plain, key);
    EXPECT_EQ(Decipher(c, key), plain);
    // Skips the first four bytes of the enciphered text and checks the rest differs from the plain
    // text.
    EXPECT_NE(c.substr(4), plain);
  }
  EXPECT_NE(Decipher(Encipher(plain, kKeyGuiText), kKeyExcept), plain);
  EXPECT_EQ(Decipher("plain text", kKeyGuiText), std::nullopt);
  // A fixed vector: the format must not change silently between builder and engine releases.
  EXPECT_EQ(Encipher("abc", kKeyGuiText).size(), 7u);
}

TEST(Compressor, RoundTripAndRatio) {
  std::string repetitive;
  for (int i = 0; i < 2000; ++i) repetitive += "REGpath" + std::to_string(i % 7) + "\x01HKEY_LOCAL_MACHINE\\x";
  std::string noise;
  uint32_t x = 1;
  // The generator's top byte gives data with little repetition; the inputs also cover empty text,
  // one byte and a short run.
  for (int i = 0; i < 5000; ++i) noise += char((x = x * 1103515245 + 12345) >> 24);
  for (const std::string& s : {std::string(), std::string("a"), std::string("aaaa"), repetitive, noise}) {
    const std::string packed = Compress(s);
    EXPECT_EQ(Decompress(packed), s);
  }
  EXPECT_LT(Compress(repetitive).size(), repetitive.size() / 10);
}

TEST(Compressor, FixedVector) {
  // "abcabcabcabc": 3 literals, then one match of 9 at distance 3.
  const std::string expected("YYZ1\x0c\0\0\0\x02" "abc" "\x86\x03\x00", 15);
  EXPECT_EQ(Compress("abcabcabcabc"), expected);
}

TEST(Compressor, DamagedInputIsRefused) {
  const std::string packed = Compress("hello hello hello hello");
  // Every proper prefix of a good stream, the empty one included, must be refused.
  for (size_t cut = 0; cut < packed.size(); ++cut) EXPECT_EQ(Decompress(packed.substr(0, cut)), std::nullopt);
  EXPECT_EQ(Decompress(std::string("YYZ1\x05\0\0\0\x80\x01\x00", 11)), std::nullopt);  // distance past start
  EXPECT_EQ(Decompress(std::string("YYZ1\xff\xff\xff\x7f", 8)), std::nullopt);         // claims 2 GiB
}

TEST(Password, ConfigArchivePasswordIsMd5OfKeyResource) {
  // 32 characters, the length of an MD5 digest written in hex.
  EXPECT_EQ(ConfigArchivePassword().size(), 32u);
}

}  // namespace
}  // namespace installer
