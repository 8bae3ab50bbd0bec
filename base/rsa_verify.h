// RSA signature check: RSASSA-PKCS1-v1_5 with SHA-256 (RFC 8017, section 8.2.2), public exponent
// 65537. Enough to check that a file was signed by the holder of a pinned key; no signing here.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

namespace yy {

class RsaPublicKey {
 public:
  // The modulus as hexadecimal text (as `openssl rsa -pubin -modulus` prints it, with or without
  // the "Modulus=" prefix). Empty key when the text is not a 1024- to 4096-bit odd number.
  static RsaPublicKey FromModulusHex(std::string_view hex);

  bool empty() const { return modulus_.empty(); }
  size_t SizeInBytes() const { return bytes_; }

  // True when `signature` (big-endian, exactly the modulus size) is a valid signature of `message`.
  bool Verify(std::string_view message, std::string_view signature) const;

 private:
  std::vector<uint32_t> modulus_;  // little-endian limbs
  size_t bytes_ = 0;
};

}  // namespace yy
