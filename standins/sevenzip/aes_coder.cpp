/*
 * Decrypts 7z AES-coded data. ParseAesProps reads the round exponent, salt and IV from the coder
 * properties. KeyCache::Get returns the key for those properties and a password, calling
 * DeriveAesKey only when no matching entry exists. AesStream then decrypts its source in CBC mode
 * as it is read. The IV goes straight to AesStream; only cyclesPower, salt and password decide the
 * key.
 */
#include "standins/sevenzip/aes_coder.h"

#include <algorithm>
#include <cstring>

#include "base/sha256.h"

namespace sevenzip {

AesProps ParseAesProps(const std::vector<uint8_t>& props) {
  AesProps out;
  if (props.empty()) ThrowCorrupt("bad AES properties");
  const unsigned b0 = props[0];
  // The low 6 bits are the round exponent. When both top bits are clear, there is no salt, the IV
  // stays zero, and exactly one byte is allowed.
  out.cyclesPower = b0 & 0x3F;
  if ((b0 & 0xC0) == 0) {
    if (props.size() != 1) ThrowCorrupt("bad AES properties");
  } else {
    if (props.size() < 2) ThrowCorrupt("bad AES properties");
    const unsigned b1 = props[1];
    // Bit 7 and the high nibble of the second byte add up to the salt size; bit 6 and the low
    // nibble add up to the IV size. E.g. 0xC3, 0x0F gives a 1-byte salt and a 16-byte IV, so 19
    // bytes in all. The IV can be at most 1 + 15 = 16 bytes, which fits out.iv, and any IV bytes
    // not given stay zero.
    const size_t saltSize = ((b0 >> 7) & 1) + (b1 >> 4);
    const size_t ivSize = ((b0 >> 6) & 1) + (b1 & 0x0F);
    if (props.size() != 2 + saltSize + ivSize) ThrowCorrupt("bad AES properties");
    out.salt.assign(props.begin() + 2, props.begin() + 2 + long(saltSize));
    std::copy(props.begin() + 2 + long(saltSize), props.end(), out.iv);
  }
  // Exponents above 24 are refused except 63, the direct-key case.
  if (out.cyclesPower > 24 && out.cyclesPower != 63)
    throw ArchiveError(ErrorKind::kUnsupported, "AES key derivation with too many rounds");
  return out;
}

std::array<uint8_t, 32> DeriveAesKey(const AesProps& props, const std::vector<uint8_t>& password) {
  std::array<uint8_t, 32> key{};
  // With exponent 63, the key is the salt then the password bytes, cut at 32 bytes and
  // zero-padded.
  if (props.cyclesPower == 63) {
    size_t n = 0;
    for (uint8_t b : props.salt)
      if (n < 32) key[n++] = b;
    for (uint8_t b : password)
      if (n < 32) key[n++] = b;
    return key;
  }
  // The hashed stream is salt, password and a 64-bit little-endian counter, once per round with
  // the counter counting up. Rounds are laid out many at a time so the hash gets long runs of
  // whole blocks instead of one short piece per call.
  std::vector<uint8_t> unit(props.salt);
  unit.insert(unit.end(), password.begin(), password.end());
  const size_t counterAt = unit.size();
  unit.resize(counterAt + 8, 0);
  // Each batch holds 256 copies of salt, password and counter, so only the counters are rewritten
  // between Update calls.
  constexpr uint64_t kBatch = 256;
  std::vector<uint8_t> batch;
  for (uint64_t j = 0; j < kBatch; ++j) batch.insert(batch.end(), unit.begin(), unit.end());
  yy::Sha256 sha;
  // E.g. exponent 19 gives 524288 rounds: 2048 full batches. Exponent 0 gives one round, and only
  // the first copy is hashed.
  const uint64_t rounds = uint64_t(1) << props.cyclesPower;
  for (uint64_t first = 0; first < rounds; first += kBatch) {
    const uint64_t n = std::min(kBatch, rounds - first);
    for (uint64_t j = 0; j < n; ++j) {
      uint8_t* counter = batch.data() + j * unit.size() + counterAt;
      // The counter is the round number, little-endian across 8 bytes.
      for (int k = 0; k < 8; ++k) counter[k] = uint8_t((first + j) >> (8 * k));
    }
    sha.Update(batch.data(), n * unit.size());
  }
  const yy::Sha256::Digest digest = sha.Finish();
  // The key is the single SHA-256 digest of the whole concatenated stream.
  std::copy(digest.begin(), digest.end(), key.begin());
  return key;
}

// A linear search keyed on exponent, salt and password; the IV is ignored. Entries are never
// removed.
std::array<uint8_t, 32> KeyCache::Get(const AesProps& props, const std::vector<uint8_t>& password) {
  for (const Entry& e : entries_)
    if (e.cyclesPower == props.cyclesPower && e.salt == props.salt && e.password == password) return e.key;
  Entry e{props.cyclesPower, props.salt, password, DeriveAesKey(props, password)};
  entries_.push_back(e);
  return e.key;
}

AesStream::AesStream(InStream& source, const std::array<uint8_t, 32>& key, const uint8_t iv[16])
    : source_(source), aes_(key.data(), iv), buf_(1 << 16) {}

size_t AesStream::Read(uint8_t* buf, size_t size) {
  // With nothing buffered, a request of 16 bytes or more is rounded down to whole blocks (e.g. 100
  // becomes 96) and decrypted in the caller's buffer, skipping a copy.
  if (start_ == end_ && size >= 16) {  // decrypt straight into the caller's buffer
    const size_t n = ReadFull(source_, buf, size & ~size_t(15));
    // A count that is not a multiple of 16 means the source ended inside a block.
    if (n % 16 != 0) ThrowCorrupt("encrypted data is not a whole number of blocks");
    aes_.Decrypt(buf, n);
    return n;
  }
  // Smaller requests refill the 64 KiB buffer and are served from it over later calls; the
  // decryptor's chaining value carries over between both paths.
  if (start_ == end_) {
    const size_t n = ReadFull(source_, buf_.data(), buf_.size());
    if (n % 16 != 0) ThrowCorrupt("encrypted data is not a whole number of blocks");
    aes_.Decrypt(buf_.data(), n);
    start_ = 0;
    end_ = n;
    // A return of 0 signals the end of the source.
    if (n == 0) return 0;
  }
  const size_t n = std::min(size, end_ - start_);
  std::memcpy(buf, buf_.data() + start_, n);
  start_ += n;
  return n;
}

}  // namespace sevenzip
