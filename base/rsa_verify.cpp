/*
 * Verifies RSA signatures with exponent 65537 on numbers held as little-endian 32-bit limbs.
 * FromModulusHex parses and range-checks the modulus; Verify decodes the signature, raises it to
 * 65537 through Montgomery, builds the padded SHA-256 encoding the result must equal, and compares
 * every byte. Montgomery keeps a reference to the modulus, so it must not outlive the limbs it was
 * built from.
 */
#include "base/rsa_verify.h"

#include <cstring>

#include "base/sha256.h"

namespace yy {
namespace {

using Limbs = std::vector<uint32_t>;

// a >= b, both with the same number of limbs.
bool GreaterOrEqual(const Limbs& a, const Limbs& b) {
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] > b[i];
  }
  return true;
}

void Subtract(Limbs& a, const Limbs& b) {
  uint64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    uint64_t d = uint64_t(a[i]) - b[i] - borrow;
    a[i] = uint32_t(d);
    // The 64-bit difference wraps when it goes negative, setting bit 32, which becomes the borrow
    // for the next limb.
    borrow = (d >> 32) & 1;
  }
}

// Montgomery arithmetic modulo an odd n with R = 2^(32k).
class Montgomery {
 public:
  explicit Montgomery(const Limbs& n) : n_(n), k_(n.size()) {
    // -n^-1 mod 2^32 by Newton iteration.
    uint32_t inv = 1;
    // Starting from 1, correct modulo 2, each step doubles the correct low bits: 2, 4, 8, 16, 32
    // after five.
    for (int i = 0; i < 5; ++i) inv *= 2 - n[0] * inv;
    n0_ = ~inv + 1;
    // R^2 mod n by doubling 1 modulo n, 2 * 32k times.
    r2_.assign(k_, 0);
    r2_[0] = 1;
    for (size_t i = 0; i < 64 * k_; ++i) {
      uint32_t carry = 0;
      for (size_t j = 0; j < k_; ++j) {
        uint32_t next = r2_[j] >> 31;
        r2_[j] = (r2_[j] << 1) | carry;
        carry = next;
      }
      // The value was below n before doubling, so it is below 2n now and one subtraction suffices;
      // a carry out of the top limb means it already exceeds n.
      if (carry || GreaterOrEqual(r2_, n_)) Subtract(r2_, n_);
    }
  }

  // a * b / R mod n, for a, b < n.
  Limbs Multiply(const Limbs& a, const Limbs& b) const {
    std::vector<uint64_t> t(k_ + 2, 0);
    for (size_t i = 0; i < k_; ++i) {
      uint64_t carry = 0;
      for (size_t j = 0; j < k_; ++j) {
        uint64_t v = t[j] + uint64_t(a[j]) * b[i] + carry;
        t[j] = uint32_t(v);
        carry = v >> 32;
      }
      uint64_t v = t[k_] + carry;
      t[k_] = uint32_t(v);
      t[k_ + 1] = v >> 32;
      // m makes the low limb of t + m*n zero, so the loop below divides by 2^32 by shifting
      // everything down one limb.
      const uint32_t m = uint32_t(t[0]) * n0_;
      carry = (t[0] + uint64_t(m) * n_[0]) >> 32;
      for (size_t j = 1; j < k_; ++j) {
        v = t[j] + uint64_t(m) * n_[j] + carry;
        t[j - 1] = uint32_t(v);
        carry = v >> 32;
      }
      v = t[k_] + carry;
      t[k_ - 1] = uint32_t(v);
      t[k_] = t[k_ + 1] + (v >> 32);
    }
    Limbs r(k_);
    for (size_t j = 0; j < k_; ++j) r[j] = uint32_t(t[j]);
    // The result is below 2n here, so one subtraction brings it below n.
    if (t[k_] || GreaterOrEqual(r, n_)) Subtract(r, n_);
    return r;
  }

  // x^65537 mod n.
  Limbs PowF4(const Limbs& x) const {
    // Since 65537 = 2^16 + 1: xr is x*R mod n, sixteen squarings give x^(2^16)*R, one product with
    // xr gives x^65537*R, and multiplying by plain 1 removes R.
    const Limbs xr = Multiply(x, r2_);
    Limbs acc = xr;
    for (int i = 0; i < 16; ++i) acc = Multiply(acc, acc);
    acc = Multiply(acc, xr);
    Limbs one(k_, 0);
    one[0] = 1;
    return Multiply(acc, one);
  }

 private:
  const Limbs& n_;
  size_t k_;
  uint32_t n0_;
  Limbs r2_;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

RsaPublicKey RsaPublicKey::FromModulusHex(std::string_view hex) {
  RsaPublicKey key;
  constexpr std::string_view kPrefix = "Modulus=";
  if (hex.substr(0, kPrefix.size()) == kPrefix) hex.remove_prefix(kPrefix.size());
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.remove_suffix(1);
  while (!hex.empty() && hex.front() == '0') hex.remove_prefix(1);
  const size_t bits = hex.size() * 4;
  // Four bits per digit after stripping zeros, so 256 to 1024 significant digits pass; a 2048-bit
  // modulus has 512 digits, 64 limbs and 256 bytes.
  if (bits < 1024 - 3 || bits > 4096 || hex.empty()) return key;
  Limbs limbs((hex.size() + 7) / 8, 0);
  for (size_t i = 0; i < hex.size(); ++i) {
    // Digits are read from the right, so digit i lands in limb i / 8 at bit 4 * (i % 8).
    int d = HexDigit(hex[hex.size() - 1 - i]);
    if (d < 0) return key;
    limbs[i / 8] |= uint32_t(d) << (4 * (i % 8));
  }
  if ((limbs[0] & 1) == 0) return key;
  key.bytes_ = (hex.size() + 1) / 2;
  key.modulus_ = std::move(limbs);
  return key;
}

bool RsaPublicKey::Verify(std::string_view message, std::string_view signature) const {
  if (empty() || signature.size() != bytes_) return false;
  const size_t k = modulus_.size();
  Limbs s(k, 0);
  for (size_t i = 0; i < bytes_; ++i) {
    const uint8_t byte = static_cast<uint8_t>(signature[bytes_ - 1 - i]);
    s[i / 4] |= uint32_t(byte) << (8 * (i % 4));
  }
  // Only values below the modulus go on, which Multiply requires of its inputs.
  if (GreaterOrEqual(s, modulus_)) return false;
  const Limbs m = Montgomery(modulus_).PowF4(s);

  // Expected encoding: 00 01 FF..FF 00 || DigestInfo(SHA-256) || digest.
  static const uint8_t kDigestInfo[] = {0x30, 0x31, 0x30, 0x0d, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                        0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00, 0x04, 0x20};
  const Sha256::Digest digest = Sha256::Of(message);
  const size_t tail = sizeof kDigestInfo + digest.size();
  // At least eight FF bytes must fit: 2 + 8 + 1 + 51 = 62 bytes.
  if (bytes_ < tail + 11) return false;
  std::vector<uint8_t> expected(bytes_, 0xFF);
  expected[0] = 0x00;
  expected[1] = 0x01;
  // For a 256-byte modulus: bytes 2 to 203 are FF, byte 204 is this zero, 205 to 223 hold
  // kDigestInfo and 224 to 255 the digest.
  expected[bytes_ - tail - 1] = 0x00;
  std::memcpy(&expected[bytes_ - tail], kDigestInfo, sizeof kDigestInfo);
  std::memcpy(&expected[bytes_ - digest.size()], digest.data(), digest.size());

  uint8_t diff = 0;
  // Every byte is compared and differences are OR-ed together rather than returning at the first
  // mismatch.
  for (size_t i = 0; i < bytes_; ++i) {
    const uint8_t byte = uint8_t(m[(bytes_ - 1 - i) / 4] >> (8 * ((bytes_ - 1 - i) % 4)));
    diff |= byte ^ expected[i];
  }
  for (size_t i = (bytes_ + 3) / 4; i < k; ++i) diff |= m[i] != 0;
  return diff == 0;
}

}  // namespace yy
