/*
 * Checks a GBK picture name from the server and writes the picture under the folder, in a
 * sub-folder named after the name's first eight characters. `IsPlainFileName` walks the bytes,
 * skipping the second byte of each two-byte GBK character, and rejects separators, "..", forbidden
 * characters, device names and names that do not convert to UTF-8. `SavePicture` checks both the
 * name and the derived folder name before building any path, which is what makes its later
 * `*GbkToUtf8` dereferences hold values.
 */
#include "client/net/picture_store.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/text.h"

namespace yy::net {
namespace {

bool IsDeviceName(const std::string& name) {
  // The stem ends at the first dot, and trailing blanks are trimmed, so "con.jpg" and "NUL .txt"
  // both test as device names.
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* d : kDevices) {
    if (stem == d) return true;
  }
  // Only a single digit matches: "COM10" has a five-character stem and is allowed.
  if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
      stem[3] >= '0' && stem[3] <= '9')
    return true;
  return false;
}

// The first `count` characters of GBK text (a two-byte character counts as one).
std::string FirstCharacters(const std::string& gbk, size_t count) {
  size_t at = 0;
  for (size_t n = 0; n < count && at < gbk.size(); ++n)
    at += static_cast<unsigned char>(gbk[at]) >= 0x81 && at + 1 < gbk.size() ? 2 : 1;
  return gbk.substr(0, at);
}

}  // namespace

bool IsPlainFileName(const std::string& gbk) {
  if (gbk.empty() || gbk.size() > 200) return false;
  if (gbk == "." || gbk.find("..") != std::string::npos) return false;
  for (size_t i = 0; i < gbk.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(gbk[i]);
    // A lone lead byte at the end is not skipped and falls through to the checks below.
    if (c >= 0x81 && i + 1 < gbk.size()) {  // the second byte of a GBK character may be '\'
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) return false;
    if (std::string("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos) return false;
  }
  const char last = gbk.back();
  if (last == '.' || last == ' ') return false;
  return !IsDeviceName(gbk) && GbkToUtf8(gbk).has_value();
}

bool SavePicture(const std::string& pictureFolder, const std::string& name,
                 const std::vector<uint8_t>& bytes) {
  const std::string folderName = FirstCharacters(name, 8);
  // The cut can end in a blank, as "abcdefg .jpg" gives "abcdefg ", so the folder name needs its
  // own check.
  if (!IsPlainFileName(name) || !IsPlainFileName(folderName)) return false;
  namespace fs = std::filesystem;
  const fs::path folder = fs::u8path(pictureFolder) / fs::u8path(*GbkToUtf8(folderName));
  const fs::path file = folder / fs::u8path(*GbkToUtf8(name));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The result is true only if the stream is still good after the flush.
  return static_cast<bool>(out.flush());
}

}  // namespace yy::net
