// MD5 message digest (RFC 1321). Used where a file format names it: install-password checks,
// the configuration archive's password and plug-in library names. Not for security decisions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace yy {

class Md5 {
 public:
  Md5();
  void Update(const void* data, size_t size);
  std::array<uint8_t, 16> Finish();

 private:
  void Block(const uint8_t* p);
  uint32_t state_[4];
  uint64_t length_ = 0;
  uint8_t buffer_[64];
  size_t buffered_ = 0;
};

std::array<uint8_t, 16> Md5Digest(const void* data, size_t size);
// 32 lowercase hexadecimal characters.
std::string Md5Hex(std::string_view bytes);

}  // namespace yy
