// GBK <-> UTF-8 through iconv (glibc's CP936 matches Windows code page 936, 0x80 = euro sign).
#include "base/text.h"

#include <iconv.h>

#include <cerrno>

namespace yy {
namespace {

enum class OnBad { Fail, Replace };

// How many bytes a bad sequence spans: in UTF-8 a lead byte and its continuation bytes (so one
// unrepresentable character gives one replacement), otherwise one byte.
size_t BadSpan(bool fromUtf8, const char* p, size_t left) {
  if (!fromUtf8) return 1;
  size_t n = 1;
  while (n < left && n < 4 && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
  return n;
}

class Iconv {
 public:
  Iconv(const char* to, const char* from)
      : cd_(iconv_open(to, from)), fromUtf8_(std::string_view(from) == "UTF-8") {}
  ~Iconv() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  std::optional<std::string> Convert(std::string_view in, OnBad onBad, std::string_view replacement) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.reserve(in.size() * 3 / 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ: invalid or unrepresentable sequence; EINVAL: cut off at the end.
      if (onBad == OnBad::Fail) return std::nullopt;
      out.append(replacement);
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      size_t skip = BadSpan(fromUtf8_, src, srcLeft);
      src += skip;
      srcLeft -= skip;
    }
    return out;
  }

 private:
  iconv_t cd_;
  bool fromUtf8_;
};

std::optional<std::string> Run(const char* to, const char* from, std::string_view in, OnBad onBad,
                               std::string_view replacement) {
  if (in.empty()) return std::string();
  return Iconv(to, from).Convert(in, onBad, replacement);
}

}  // namespace

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
  return Run("UTF-8", "CP936", gbk, OnBad::Fail, {});
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
  return Run("CP936", "UTF-8", utf8, OnBad::Fail, {});
}

std::string GbkToUtf8Lossy(std::string_view gbk) {
  return Run("UTF-8", "CP936", gbk, OnBad::Replace, "\xEF\xBF\xBD").value_or(std::string());
}

std::string Utf8ToGbkLossy(std::string_view utf8) {
  return Run("CP936", "UTF-8", utf8, OnBad::Replace, "?").value_or(std::string());
}

}  // namespace yy
