// The stand-in's own "packed" form of a PE image. It keeps the program runnable and restores
// the original byte for byte:
//   - the first two section names become "UPX0" and "UPX1" and "UPX!" is written just after the
//     section table (inside the headers), the marks UPX-packed images carry;
//   - the original bytes of those three places follow the image as a trailer:
//       per place: offset u32, length u32, bytes; then count u32, trailer size u32, "YYUPXv1" 0.
// The loader ignores both the names and data after the image, so the packed file runs as before.
#pragma once

#include <string>

namespace upx {

enum class PackResult { kOk, kNotPe, kAlreadyPacked, kNoRoom };
enum class UnpackResult { kOk, kNotPacked, kForeign };  // kForeign: packed, but not by us

// Whether the headers carry the UPX marks (section names UPX0, UPX1 and "UPX!").
bool LooksPacked(const std::string& image);
PackResult Pack(std::string& image);
UnpackResult Unpack(std::string& image);

}  // namespace upx
