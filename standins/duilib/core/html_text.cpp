/*
 * Parses the label markup into runs of drawn text, each tagged with a link index, and builds
 * markup back from plain text by escaping. Parse walks the text once. At '<' it tries a link start
 * (only outside a link), a link end (only inside one), then a line break. At '&' it tries an
 * entity. Anything else, including a tag that fails to match, is appended as one literal
 * character. The escaping helpers first size the result with EscapedSize or LinkSize and then
 * write it in place, so each size function must agree with its writer character for character.
 */
#include "standins/duilib/core/html_text.h"

#include "standins/duilib/core/markup.h"

namespace DuiLib {
namespace html {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Lowers ASCII letters only; every other character is returned unchanged.
wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// `word` must already be lower case, since only `s` is lowered. The result is false when fewer
// than word.size() characters remain after `at`.
bool StartsWithNoCase(std::wstring_view s, size_t at, std::wstring_view word) {
  if (s.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if (Lower(s[at + k]) != word[k]) return false;
  }
  return true;
}

// Decodes an entity at s[at] ('&'); returns the characters consumed, 0 when it is not one.
size_t DecodeEntity(std::wstring_view s, size_t at, std::wstring& out) {
  size_t semi = s.find(L';', at);
  // The ';' must come at most 10 characters after the '&', else the text is not an entity; this
  // also caps the length of a numeric reference.
  if (semi == std::wstring_view::npos || semi - at > 10) return 0;
  std::wstring_view ref = s.substr(at + 1, semi - at - 1);
  char32_t cp = 0;
  if (ref == L"lt") cp = '<';
  else if (ref == L"gt") cp = '>';
  else if (ref == L"amp") cp = '&';
  else if (ref == L"quot") cp = '"';
  else if (ref == L"apos") cp = '\'';
  else if (ref.size() >= 2 && ref[0] == L'#') {
    // Numeric forms are &#N; in decimal and &#xH; in hex; "&#;" and "&#x;" have no digits and are
    // rejected.
    bool hex = ref[1] == L'x' || ref[1] == L'X';
    std::wstring_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    for (wchar_t d : digits) {
      int v;
      if (d >= L'0' && d <= L'9') v = d - L'0';
      else if (hex && d >= L'a' && d <= L'f') v = d - L'a' + 10;
      else if (hex && d >= L'A' && d <= L'F') v = d - L'A' + 10;
      else return 0;
      cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
      // The check after each digit keeps the value from growing past 0x10FFFF, so char32_t never
      // overflows; e.g. &#x110000; fails on its last digit.
      if (cp > 0x10FFFF) return 0;
    }
    // Zero and the surrogate range D800 to DFFF are rejected, so they stay literal text.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  } else {
    return 0;
  }
  xml::AppendCodePoint(out, cp);
  // The count runs from '&' through ';', e.g. 5 for "&amp;".
  return semi + 1 - at;
}

// Tries to read <a href="..."> at s[at]. On success returns the length and the decoded value.
size_t ReadLinkStart(std::wstring_view s, size_t at, std::wstring& value) {
  // "<a" must be followed by at least one blank, so "<abbr" or "<a>" stay literal.
  if (!StartsWithNoCase(s, at, L"<a")) return 0;
  size_t i = at + 2;
  if (i >= s.size() || !IsBlank(s[i])) return 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (!StartsWithNoCase(s, i, L"href")) return 0;
  i += 4;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i >= s.size() || s[i] != L'=') return 0;
  ++i;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i >= s.size() || (s[i] != L'"' && s[i] != L'\'')) return 0;
  // The value runs to the next matching quote, so the other kind of quote may appear inside it.
  wchar_t quote = s[i++];
  size_t end = s.find(quote, i);
  if (end == std::wstring_view::npos) return 0;
  size_t close = end + 1;
  while (close < s.size() && IsBlank(s[close])) ++close;
  // Only blanks may come between the closing quote and '>'; any further attribute makes the whole
  // tag literal.
  if (close >= s.size() || s[close] != L'>') return 0;
  value.clear();
  for (size_t k = i; k < end;) {
    // Entities inside the value are decoded; an '&' that does not start a valid entity is kept as
    // it is.
    if (s[k] == L'&') {
      size_t n = DecodeEntity(s, k, value);
      if (n) {
        k += n;
        continue;
      }
    }
    value.push_back(s[k++]);
  }
  // The length covers the whole tag, from '<' through '>'.
  return close + 1 - at;
}

size_t ReadLinkEnd(std::wstring_view s, size_t at) {
  // Accepts "</a", optional blanks, then '>'; "</abc>" fails because 'b' is neither a blank nor
  // '>'.
  if (!StartsWithNoCase(s, at, L"</a")) return 0;
  size_t i = at + 3;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return (i < s.size() && s[i] == L'>') ? i + 1 - at : 0;
}

size_t ReadBreak(std::wstring_view s, size_t at) {
  // Accepts <br>, <br/> and <br /> in any case; "<brx>" is not a break.
  if (!StartsWithNoCase(s, at, L"<br")) return 0;
  size_t i = at + 3;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i < s.size() && s[i] == L'/') ++i;
  return (i < s.size() && s[i] == L'>') ? i + 1 - at : 0;
}

}  // namespace

Text Parse(std::wstring_view s) {
  Text out;
  // Index into out.links of the link being read, -1 outside one. Links never nest, because a link
  // start is only tried while this is -1.
  int current = -1;
  auto append = [&](std::wstring_view piece) {
    // A new run starts whenever the link index changes, e.g. "a<a href='x'>b</a>c" gives the runs
    // "a" (-1), "b" (0) and "c" (-1).
    if (out.runs.empty() || out.runs.back().link != current) out.runs.push_back(Run{L"", current});
    out.runs.back().text.append(piece);
  };
  for (size_t i = 0; i < s.size();) {
    wchar_t c = s[i];
    if (c == L'<') {
      std::wstring value;
      if (current < 0) {
        // Inside a link, a second <a href> is not recognised and shows literally.
        if (size_t n = ReadLinkStart(s, i, value)) {
          current = static_cast<int>(out.links.size());
          out.links.push_back(std::move(value));
          i += n;
          continue;
        }
      } else if (size_t n = ReadLinkEnd(s, i)) {
        current = -1;
        i += n;
        continue;
      }
      // Breaks are recognised both inside and outside links, and join the current run as '\n'.
      if (size_t n = ReadBreak(s, i)) {
        append(L"\n");
        i += n;
        continue;
      }
    } else if (c == L'&') {
      std::wstring decoded;
      if (size_t n = DecodeEntity(s, i, decoded)) {
        append(decoded);
        i += n;
        continue;
      }
    }
    // Unmatched '<' and '&', and every other character, are copied one at a time.
    append(std::wstring_view(&s[i], 1));
    ++i;
  }
  return out;
}

std::wstring PlainText(std::wstring_view markup) {
  std::wstring text;
  // Link tags vanish, but the text inside links stays.
  for (const Run& run : Parse(markup).runs) text += run.text;
  return text;
}

std::wstring LinkContent(std::wstring_view markup, int index) {
  Text parsed = Parse(markup);
  // The whole markup is parsed again on each call; an index out of range gives an empty string.
  if (index < 0 || index >= static_cast<int>(parsed.links.size())) return std::wstring();
  return L"href=\"" + parsed.links[static_cast<size_t>(index)] + L"\"";
}

namespace {
// What each escaped character becomes; null for characters kept as they are.
const wchar_t* EscapeOf(wchar_t c) {
  // Each replacement is an entity that DecodeEntity reads back to the same character, so
  // PlainText(Escape(t)) gives t back.
  switch (c) {
    case L'&': return L"&amp;";
    case L'<': return L"&lt;";
    case L'>': return L"&gt;";
    case L'"': return L"&quot;";
    case L'\'': return L"&#39;";
    case L'{': return L"&#123;";
    default: return nullptr;
  }
}

size_t EscapedSize(std::wstring_view text) {
  size_t size = text.size();
  for (wchar_t c : text) {
    // Each escaped character adds its replacement's length less the one character it replaces,
    // e.g. "a&b" is 3 + 4 = 7.
    if (const wchar_t* e = EscapeOf(c)) size += std::char_traits<wchar_t>::length(e) - 1;
  }
  return size;
}

// Writes the escaped text at `out` (room for EscapedSize made by the caller); returns its end.
wchar_t* WriteEscaped(std::wstring_view text, wchar_t* out) {
  // Writes exactly EscapedSize(text) characters, since both functions go through EscapeOf.
  for (wchar_t c : text) {
    if (const wchar_t* e = EscapeOf(c)) {
      while (*e) *out++ = *e++;
    } else {
      *out++ = c;
    }
  }
  return out;
}

wchar_t* Write(std::wstring_view text, wchar_t* out) {
  // Copies the characters without a terminator; the std::wstring written into keeps its own.
  std::char_traits<wchar_t>::copy(out, text.data(), text.size());
  return out + text.size();
}
}  // namespace

// Both build their result in one allocation of the exact size, written in place: lists escape
// tens of thousands of cells at a time.
std::wstring Escape(std::wstring_view text) {
  // The string is created at its full size and then overwritten, so it never grows while being
  // written.
  std::wstring out(EscapedSize(text), L'\0');
  WriteEscaped(text, out.data());
  return out;
}

namespace {
constexpr std::wstring_view kLinkOpen = L"<a href=\"", kLinkMiddle = L"\">", kLinkClose = L"</a>";

size_t LinkSize(std::wstring_view value, std::wstring_view text) {
  // Must match WriteLink piece for piece. For example, value "x" and text "y" give 9 + 1 + 2 + 1 +
  // 4 = 17.
  return kLinkOpen.size() + EscapedSize(value) + kLinkMiddle.size() + EscapedSize(text) + kLinkClose.size();
}

void WriteLink(std::wstring_view value, std::wstring_view text, wchar_t* at) {
  at = Write(kLinkOpen, at);
  at = WriteEscaped(value, at);
  at = Write(kLinkMiddle, at);
  at = WriteEscaped(text, at);
  Write(kLinkClose, at);
}
}  // namespace

std::wstring MakeLink(std::wstring_view value, std::wstring_view text) {
  std::wstring out(LinkSize(value, text), L'\0');
  WriteLink(value, text, out.data());
  return out;
}

void AppendEscaped(std::wstring_view text, std::wstring& out) {
  const size_t at = out.size();
  // `out` is grown once to its final size and the new text is written after the old contents; if
  // the capacity is already there, no allocation happens.
  out.resize(at + EscapedSize(text));
  WriteEscaped(text, out.data() + at);
}

void AppendLink(std::wstring_view value, std::wstring_view text, std::wstring& out) {
  const size_t at = out.size();
  out.resize(at + LinkSize(value, text));
  WriteLink(value, text, out.data() + at);
}

}  // namespace html
}  // namespace DuiLib
