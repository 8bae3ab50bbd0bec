/*
 * Implements the configuration cipher and compressor declared in config_codec.h. Encipher and
 * Decipher add or check the four-byte cipher tag and run the same ChaCha20 XOR over the body,
 * keyed by the SHA-256 of the key text with a zero nonce and counter 1, so deciphering repeats
 * enciphering. Compress writes the pack tag and the size, then emits literal runs and matches
 * found through a hash table of three-byte prefixes. Decompress reads those tokens back and
 * rejects any that reads past its input, reaches before the output's start or overruns the
 * declared size.
 */
#include "installer/config_codec.h"

#include <cstring>
#include <vector>

#include "base/md5.h"
#include "base/sha256.h"

namespace installer {
namespace {

constexpr std::string_view kCipherTag = "YYC1";
constexpr std::string_view kPackTag = "YYZ1";

inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t Load32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void QuarterRound(uint32_t* s, int a, int b, int c, int d) {
  s[a] += s[b]; s[d] = Rotl(s[d] ^ s[a], 16);
  s[c] += s[d]; s[b] = Rotl(s[b] ^ s[c], 12);
  s[a] += s[b]; s[d] = Rotl(s[d] ^ s[a], 8);
  s[c] += s[d]; s[b] = Rotl(s[b] ^ s[c], 7);
}

// Ten double rounds, each a column round and then a diagonal round, make ChaCha20's twenty rounds.
// The input words are added back before the little-endian output.
void Block(const uint32_t in[16], uint8_t out[64]) {
  uint32_t s[16];
  std::memcpy(s, in, sizeof s);
  for (int i = 0; i < 10; ++i) {
    QuarterRound(s, 0, 4, 8, 12);
    QuarterRound(s, 1, 5, 9, 13);
    QuarterRound(s, 2, 6, 10, 14);
    QuarterRound(s, 3, 7, 11, 15);
    QuarterRound(s, 0, 5, 10, 15);
    QuarterRound(s, 1, 6, 11, 12);
    QuarterRound(s, 2, 7, 8, 13);
    QuarterRound(s, 3, 4, 9, 14);
  }
  for (int i = 0; i < 16; ++i) {
    const uint32_t v = s[i] + in[i];
    for (int j = 0; j < 4; ++j) out[4 * i + j] = uint8_t(v >> (8 * j));
  }
}

// The 32-byte digest is the key itself, so different key texts give different keys.
std::array<uint8_t, 32> KeyFromText(std::string_view text) {
  const auto digest = yy::Sha256::Of(text);
  std::array<uint8_t, 32> key;
  std::memcpy(key.data(), digest.data(), 32);
  return key;
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char(v >> (8 * i));
}

}  // namespace

std::string ConfigArchivePassword() {
  return yy::Md5Hex(std::string_view(reinterpret_cast<const char*>(kKeyResource), sizeof kKeyResource));
}

void ChaCha20Xor(const std::array<uint8_t, 32>& key, const std::array<uint8_t, 12>& nonce, uint32_t counter,
                 std::string& data) {
  // Words 0..3 are the fixed ChaCha20 constants, 4..11 the key read little-endian, 12 the block
  // counter and 13..15 the nonce.
  uint32_t state[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
  for (int i = 0; i < 8; ++i) state[4 + i] = Load32(&key[4 * i]);
  state[12] = counter;
  for (int i = 0; i < 3; ++i) state[13 + i] = Load32(&nonce[4 * i]);
  uint8_t stream[64];
  // Each 64-byte chunk uses one key-stream block and then advances the counter. For example, 70
  // bytes use a whole block and then 6 bytes of the next; empty data is left as it is.
  for (size_t at = 0; at < data.size(); at += 64) {
    Block(state, stream);
    ++state[12];
    const size_t n = std::min<size_t>(64, data.size() - at);
    for (size_t i = 0; i < n; ++i) data[at + i] = char(uint8_t(data[at + i]) ^ stream[i]);
  }
}

std::string Encipher(std::string_view plain, std::string_view keyText) {
  std::string body(plain);
  // Decipher must use the same zero nonce and counter 1 for the XOR to undo itself.
  ChaCha20Xor(KeyFromText(keyText), {}, 1, body);
  return std::string(kCipherTag) + body;
}

std::optional<std::string> Decipher(std::string_view cipher, std::string_view keyText) {
  if (cipher.substr(0, kCipherTag.size()) != kCipherTag) return std::nullopt;
  std::string body(cipher.substr(kCipherTag.size()));
  ChaCha20Xor(KeyFromText(keyText), {}, 1, body);
  return body;
}

std::string Compress(std::string_view in) {
  std::string out(kPackTag);
  Put32(out, uint32_t(in.size()));
  // Positions + 1 (0 = empty); a small table keeps the compressor cheap for small files.
  constexpr int kHashBits = 14;
  std::vector<uint32_t> head(size_t(1) << kHashBits, 0);
  const auto hash = [&](size_t i) {
    const uint32_t v = uint32_t(uint8_t(in[i])) | uint32_t(uint8_t(in[i + 1])) << 8 | uint32_t(uint8_t(in[i + 2])) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  size_t literalStart = 0;
  // Emits pending bytes in runs of at most 128, each behind a token of length minus one. For
  // example, 200 bytes become token 127 with 128 bytes, then token 71 with 72 bytes.
  const auto flushLiterals = [&](size_t upTo) {
    while (literalStart < upTo) {
      const size_t n = std::min<size_t>(128, upTo - literalStart);
      out += char(n - 1);
      out.append(in.substr(literalStart, n));
      literalStart += n;
    }
  };
  size_t i = 0;
  while (i + 3 <= in.size()) {
    const uint32_t h = hash(i);
    // Slots hold position + 1, so an empty slot gives -1. The slot then takes the current
    // position, so later searches find the nearest occurrence.
    const int64_t candidate = int64_t(head[h]) - 1;
    head[h] = uint32_t(i + 1);
    // The distance must fit in two bytes, and the three bytes are compared because different
    // prefixes can share a slot.
    if (candidate >= 0 && i - size_t(candidate) <= 0xFFFF &&
        std::memcmp(&in[size_t(candidate)], &in[i], 3) == 0) {
      size_t len = 3;
      // 130 is the longest length a token can hold (0xFF - 0x80 + 3), and a match never runs past
      // the input's end.
      const size_t limit = std::min<size_t>(130, in.size() - i);
      while (len < limit && in[size_t(candidate) + len] == in[i + len]) ++len;
      // Pending literals go first so tokens stay in input order. Length 10 at distance 300 is
      // written as 0x87, 0x2C, 0x01.
      flushLiterals(i);
      const size_t distance = i - size_t(candidate);
      out += char(0x80 + len - 3);
      out += char(distance & 0xFF);
      out += char(distance >> 8);
      // Positions inside the match are hashed so later data can refer to them.
      for (size_t k = 1; k < len && i + k + 3 <= in.size(); ++k) head[hash(i + k)] = uint32_t(i + k + 1);
      i += len;
      literalStart = i;
    } else {
      ++i;
    }
  }
  flushLiterals(in.size());
  return out;
}

std::optional<std::string> Decompress(std::string_view packed, size_t maxSize) {
  // A short or untagged input is refused, and so is a declared size above maxSize, both before
  // anything is reserved.
  if (packed.size() < 8 || packed.substr(0, 4) != kPackTag) return std::nullopt;
  const size_t size = Load32(reinterpret_cast<const uint8_t*>(packed.data() + 4));
  if (size > maxSize) return std::nullopt;
  std::string out;
  out.reserve(size);
  size_t at = 8;
  while (at < packed.size()) {
    const uint8_t token = uint8_t(packed[at++]);
    if (token < 0x80) {
      const size_t n = size_t(token) + 1;
      if (packed.size() - at < n || size - out.size() < n) return std::nullopt;
      out.append(packed.substr(at, n));
      at += n;
    } else {
      if (packed.size() - at < 2) return std::nullopt;
      const size_t len = size_t(token) - 0x80 + 3;
      const size_t distance = size_t(uint8_t(packed[at])) | size_t(uint8_t(packed[at + 1])) << 8;
      at += 2;
      // Distance 0 or one beyond the bytes already written would read outside the output.
      if (distance == 0 || distance > out.size() || size - out.size() < len) return std::nullopt;
      const size_t from = out.size() - distance;
      for (size_t k = 0; k < len; ++k) out += out[from + k];  // overlapping copies repeat
    }
  }
  // Tokens that stop short of the declared size fail too.
  if (out.size() != size) return std::nullopt;
  return out;
}

}  // namespace installer
