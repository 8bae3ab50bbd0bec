// Picture files for the window tests: a small striped BMP (any name; the decoders go by content)
// and temporary files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace yy::client::testing {

// A small 24-bit BMP picture (the toolkit decodes it whatever the file is called).
inline std::string TestPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t pixels = static_cast<uint32_t>(stride * height);
  std::string bmp(54 + pixels, '\0');
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, 54 + pixels);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  bmp[26] = 1;
  bmp[28] = 24;
  put32(34, pixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool stripe = ((x / 12) + (y / 12)) % 2 == 0;
      char* p = &bmp[54 + y * stride + x * 3];
      p[0] = static_cast<char>(stripe ? b : 255);
      p[1] = static_cast<char>(stripe ? g : 255);
      p[2] = static_cast<char>(stripe ? r : 255);
    }
  }
  return bmp;
}

inline std::wstring WriteTemp(const std::wstring& name, const std::string& bytes) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + name;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return path;
}

}  // namespace yy::client::testing
