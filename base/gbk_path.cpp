#include "base/gbk_path.h"

#include "base/text.h"

namespace yy {

std::optional<std::filesystem::path> PathFromGbk(std::string_view gbk) {
#ifdef _WIN32
  auto wide = GbkToWide(gbk);
  if (!wide) return std::nullopt;
  return std::filesystem::path(*wide);
#else
  auto utf8 = GbkToUtf8(gbk);
  if (!utf8) return std::nullopt;
  // Names come from the Windows world; in UTF-8 a 0x5C byte is always a backslash.
  for (char& c : *utf8) {
    if (c == '\\') c = '/';
  }
  return std::filesystem::path(*utf8);
#endif
}

}  // namespace yy
