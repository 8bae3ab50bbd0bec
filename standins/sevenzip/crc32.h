// CRC-32 (the IEEE 802.3 polynomial, reflected), as 7z archives store it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sevenzip {

// Continues a CRC: Crc32Update(Crc32Update(0, a), b) == CRC of a followed by b.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size);

inline uint32_t Crc32(const void* data, size_t size) { return Crc32Update(0, data, size); }

}  // namespace sevenzip
