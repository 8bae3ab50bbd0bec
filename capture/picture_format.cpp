/*
 * Extracts a path's extension from its last component and matches it against a semicolon-separated
 * pattern list. Only ASCII a-z are folded to upper case, so every other character must match
 * exactly.
 */
#include "capture/picture_format.h"

namespace clipshot {
namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? c - L'a' + L'A' : c; }

bool EqualIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::wstring_view ExtensionOf(std::wstring_view path) {
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring_view::npos ? std::wstring_view() : name.substr(dot + 1);
}

bool PatternsHaveExtension(std::wstring_view patterns, std::wstring_view extension) {
  if (extension.empty()) return false;
  while (!patterns.empty()) {
    const size_t end = patterns.find(L';');
    std::wstring_view pattern = patterns.substr(0, end);
    patterns = end == std::wstring_view::npos ? std::wstring_view() : patterns.substr(end + 1);
    while (!pattern.empty() && pattern.front() == L' ') pattern.remove_prefix(1);
    if (pattern.substr(0, 2) != L"*.") continue;
    // The text after "*." must equal the whole extension, so "jp" and "jpgx" both miss "*.JPG".
    if (EqualIgnoringAsciiCase(pattern.substr(2), extension)) return true;
  }
  return false;
}

}  // namespace clipshot
