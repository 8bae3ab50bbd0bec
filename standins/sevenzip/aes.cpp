/*
 * Decrypts AES-256 in CBC mode using lookup tables. A set of GF(2^8) tables is built on first use
 * and supplies the S-boxes and words that combine InvSubBytes with InvMixColumns. The constructor
 * expands the key into round keys for the equivalent inverse cipher. DecryptBlock runs the 14
 * rounds on one block, and Decrypt chains blocks through the stored IV. Decrypt updates that IV,
 * so successive calls continue one CBC stream rather than restarting it.
 */
#include "standins/sevenzip/aes.h"

#include <cstring>

namespace sevenzip {
namespace {

// The S-box and the decryption round tables are computed once from the field arithmetic of
// GF(2^8) rather than typed in.
struct AesTables {
  uint8_t sbox[256];
  uint8_t invSbox[256];
  uint32_t td[4][256];  // InvSubBytes and InvMixColumns of one byte, rotated per column row

  // Multiplies in GF(2^8) by shift-and-add, reducing with 0x1B whenever a set top bit is shifted
  // out; e.g. Mul(0x80, 2) shifts 0x80 out to 0 and yields 0x1B.
  static uint8_t Mul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
      if (b & 1) r ^= a;
      a = uint8_t((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
      b >>= 1;
    }
    return r;
  }

  AesTables() {
    uint8_t exp[256], log[256] = {};
    uint8_t x = 1;
    // Successive powers of 3 visit all 255 nonzero bytes, so log gets an entry for every nonzero
    // value; log[0] stays 0 and is never used, since zero is special-cased below.
    for (int i = 0; i < 255; ++i) {
      exp[i] = x;
      log[x] = uint8_t(i);
      x = Mul(x, 3);
    }
    for (int i = 0; i < 256; ++i) {
      // The inverse of i is 3 raised to 255 - log i; e.g. i = 1 has log 0, so its inverse is
      // exp[0] = 1. Zero maps to zero.
      const uint8_t inv = i == 0 ? 0 : exp[(255 - log[i]) % 255];
      uint8_t s = inv;
      // The affine step XORs the inverse with its left rotations by 1 to 4 bits; 0x63 is then
      // added, and invSbox is filled as the exact reverse mapping.
      for (int k = 1; k <= 4; ++k) s ^= uint8_t((inv << k) | (inv >> (8 - k)));
      s ^= 0x63;
      sbox[i] = s;
      invSbox[s] = uint8_t(i);
    }
    for (int i = 0; i < 256; ++i) {
      const uint8_t s = invSbox[i];
      // The word packs InvSubBytes of i multiplied by 14, 9, 13 and 11, top byte first. The other
      // three tables hold the same word rotated right by 8, 16 and 24 bits, one per row of the
      // input column.
      const uint32_t w = uint32_t(Mul(s, 14)) << 24 | uint32_t(Mul(s, 9)) << 16 |
                         uint32_t(Mul(s, 13)) << 8 | Mul(s, 11);
      td[0][i] = w;
      td[1][i] = (w >> 8) | (w << 24);
      td[2][i] = (w >> 16) | (w << 16);
      td[3][i] = (w >> 24) | (w << 8);
    }
  }
};

// Built on the first call; a function-local static is initialized exactly once, even with
// concurrent callers.
const AesTables& Tables() {
  static const AesTables tables;
  return tables;
}

// Words are big-endian, so a column's first byte is its top byte, which is the layout the td
// tables assume.
inline uint32_t LoadBe(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void StoreBe(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

}  // namespace

Aes256CbcDecryptor::Aes256CbcDecryptor(const uint8_t key[32], const uint8_t iv[16]) {
  const AesTables& t = Tables();
  // 60 words: four for each of the 15 round keys.
  constexpr int kWords = (kRounds + 1) * 4;
  uint32_t w[kWords];
  // The 32-byte key supplies the first 8 words unchanged.
  for (int i = 0; i < 8; ++i) w[i] = LoadBe(key + 4 * i);
  uint8_t rcon = 1;
  for (int i = 8; i < kWords; ++i) {
    uint32_t v = w[i - 1];
    // Every eighth word gets RotWord, SubWord and the round constant. The constant doubles in
    // GF(2^8) (1, 2, 4, …) over the seven uses, i = 8 to 56.
    if (i % 8 == 0) {
      v = (v << 8) | (v >> 24);
      v = uint32_t(t.sbox[v >> 24]) << 24 | uint32_t(t.sbox[(v >> 16) & 0xFF]) << 16 |
          uint32_t(t.sbox[(v >> 8) & 0xFF]) << 8 | t.sbox[v & 0xFF];
      v ^= uint32_t(rcon) << 24;
      rcon = AesTables::Mul(rcon, 2);
    } else if (i % 8 == 4) {
      v = uint32_t(t.sbox[v >> 24]) << 24 | uint32_t(t.sbox[(v >> 16) & 0xFF]) << 16 |
          uint32_t(t.sbox[(v >> 8) & 0xFF]) << 8 | t.sbox[v & 0xFF];
    }
    // Each word is the word eight back XORed with the transformed previous word.
    w[i] = w[i - 8] ^ v;
  }
  // Equivalent inverse cipher: round keys in reverse order, the inner ones passed through
  // InvMixColumns (td[k][sbox[b]] is InvMixColumns of byte b in row k).
  for (int r = 0; r <= kRounds; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Decryption round r uses encryption key kRounds - r; e.g. r = 0 takes w[56..59], the last
      // key.
      uint32_t v = w[(kRounds - r) * 4 + c];
      // td includes InvSubBytes, so feeding it sbox of each byte cancels that step and leaves
      // InvMixColumns alone. The first and last keys stay unchanged because their rounds have no
      // InvMixColumns.
      if (r != 0 && r != kRounds)
        v = t.td[0][t.sbox[v >> 24]] ^ t.td[1][t.sbox[(v >> 16) & 0xFF]] ^
            t.td[2][t.sbox[(v >> 8) & 0xFF]] ^ t.td[3][t.sbox[v & 0xFF]];
      roundKeys_[r * 4 + c] = v;
    }
  }
  // The IV becomes the chaining value, which Decrypt replaces with each ciphertext block.
  std::memcpy(iv_, iv, 16);
}

void Aes256CbcDecryptor::DecryptBlock(const uint8_t in[16], uint8_t out[16]) const {
  const AesTables& t = Tables();
  const uint32_t* k = roundKeys_;
  // The initial AddRoundKey uses the first stored key, which is the encryption's last.
  uint32_t s0 = LoadBe(in) ^ k[0], s1 = LoadBe(in + 4) ^ k[1];
  uint32_t s2 = LoadBe(in + 8) ^ k[2], s3 = LoadBe(in + 12) ^ k[3];
  // In rounds 1 to 13, each output column takes row k's byte from column c - k, which performs
  // InvShiftRows (t0 reads s0, s3, s2, s1). One td lookup per byte applies InvSubBytes and
  // InvMixColumns, and then the round key is XORed in.
  for (int r = 1; r < kRounds; ++r) {
    k += 4;
    const uint32_t t0 = t.td[0][s0 >> 24] ^ t.td[1][(s3 >> 16) & 0xFF] ^ t.td[2][(s2 >> 8) & 0xFF] ^ t.td[3][s1 & 0xFF] ^ k[0];
    const uint32_t t1 = t.td[0][s1 >> 24] ^ t.td[1][(s0 >> 16) & 0xFF] ^ t.td[2][(s3 >> 8) & 0xFF] ^ t.td[3][s2 & 0xFF] ^ k[1];
    const uint32_t t2 = t.td[0][s2 >> 24] ^ t.td[1][(s1 >> 16) & 0xFF] ^ t.td[2][(s0 >> 8) & 0xFF] ^ t.td[3][s3 & 0xFF] ^ k[2];
    const uint32_t t3 = t.td[0][s3 >> 24] ^ t.td[1][(s2 >> 16) & 0xFF] ^ t.td[2][(s1 >> 8) & 0xFF] ^ t.td[3][s0 & 0xFF] ^ k[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  // The last round uses the 15th key and has no InvMixColumns, so it looks bytes up in invSbox
  // directly with the same byte selection.
  k += 4;
  const uint8_t* is = t.invSbox;
  auto last = [is](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return uint32_t(is[a >> 24]) << 24 | uint32_t(is[(b >> 16) & 0xFF]) << 16 |
           uint32_t(is[(c >> 8) & 0xFF]) << 8 | is[d & 0xFF];
  };
  StoreBe(out, last(s0, s3, s2, s1) ^ k[0]);
  StoreBe(out + 4, last(s1, s0, s3, s2) ^ k[1]);
  StoreBe(out + 8, last(s2, s1, s0, s3) ^ k[2]);
  StoreBe(out + 12, last(s3, s2, s1, s0) ^ k[3]);
}

// Only whole blocks are handled; a tail shorter than 16 bytes is left untouched.
void Aes256CbcDecryptor::Decrypt(uint8_t* data, size_t size) {
  uint8_t cipher[16], plain[16];
  for (; size >= 16; size -= 16, data += 16) {
    // The ciphertext is saved first because the plaintext overwrites it in place and it is the
    // next block's chaining value.
    std::memcpy(cipher, data, 16);
    DecryptBlock(cipher, plain);
    // In CBC, plaintext is the block decryption XORed with the previous ciphertext block, or with
    // the IV for the first block.
    for (int i = 0; i < 16; ++i) data[i] = plain[i] ^ iv_[i];
    std::memcpy(iv_, cipher, 16);
  }
}

}  // namespace sevenzip
