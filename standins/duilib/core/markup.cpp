/*
 * Parses UTF-8 XML text into an Element tree with wide names, attribute values and text, using one
 * recursive-descent Parser that walks the input once with a byte position and a line counter. Run
 * skips an optional byte-order mark and the prolog, then parses exactly one root element through
 * ParseElement, which recurses for children up to kMaxDepth, and rejects anything after the root.
 * Every error goes through Error, which keeps only the first message and its line, so Fail reports
 * the earliest problem even when later checks also fail. The parser and Utf8ToWide share the UTF-8
 * decoding in DecodeOne and AppendCodePoint.
 */
#include "standins/duilib/core/markup.h"

#include <cstdint>

namespace DuiLib {
namespace xml {

// Linear scan that returns the first match. The parser rejects duplicate names, so a parsed
// element has at most one match. The pointer stays valid only while attributes is not modified.
const std::wstring* Element::Find(std::wstring_view attr) const {
  for (const Attribute& a : attributes) {
    if (a.name == attr) return &a.value;
  }
  return nullptr;
}

// Where wchar_t is 2 bytes, code points above 0xFFFF become a surrogate pair. For U+1F600: cp -
// 0x10000 = 0xF600, high = 0xD800 + 0x3D = 0xD83D, low = 0xDC00 + 0x200 = 0xDE00. Both callers
// here pass only values up to 0x10FFFF with surrogates already excluded.
void AppendCodePoint(std::wstring& out, char32_t cp) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
      return;
    }
  }
  out.push_back(static_cast<wchar_t>(cp));
}

namespace {

// Reads one UTF-8 sequence at s[i]; returns its length (0 when invalid).
size_t DecodeOne(std::string_view s, size_t i, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t len;
  char32_t min;
  // The lead byte fixes the length and supplies its low bits. min is the smallest value that needs
  // this length. Example: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, which is at least 0x80 and
  // is accepted. Stray continuation bytes (0x80 to 0xBF) and bytes 0xF8 and above match no pattern
  // and return 0.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, *cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, *cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, *cp = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of s counts as invalid, so the loop never reads past the end.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    *cp = (*cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values beyond Unicode and UTF-16
  // surrogate halves.
  if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return 0;
  return len;
}

// Bytes at or above 0x80 pass here, so non-ASCII names are accepted byte by byte and only checked
// as UTF-8 afterwards in ParseName.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
// Only the four XML blanks count; vertical tab and form feed do not.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Holds only a view of the input, so the input must outlive the parser. Run does not reset pos_,
// line_ or the recorded error, so each Parser serves one Run.
class Parser {
 public:
  explicit Parser(std::string_view in) : s_(in) {}

  Document Run() {
    Document doc;
    // Checked before any scanning, so input over kMaxInputBytes (16 MiB) is refused without work.
    if (s_.size() > kMaxInputBytes) {
      doc.error = "layout file too large";
      doc.errorLine = 1;
      return doc;
    }
    // Skips a leading UTF-8 byte-order mark.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    std::unique_ptr<Element> root;
    // Empty input, or input holding only comments, processing instructions, DOCTYPE and blanks,
    // gets its own message. After this SkipMisc, the call in the next statement has nothing left
    // to skip.
    if (SkipMisc() && AtEnd()) {
      Error("no root element");
      return Fail(std::move(doc));
    }
    // Leading misc, one root element and trailing misc, in that order. Any failure leaves the
    // first recorded error in error_.
    if (!SkipMisc() || !(root = ParseElement(0)) || !SkipMisc()) return Fail(std::move(doc));
    if (pos_ < s_.size()) {
      Error("content after the root element");
      return Fail(std::move(doc));
    }
    doc.root = std::move(root);
    return doc;
  }

 private:
  // Falls back to a generic message when a step returned false without recording one.
  Document Fail(Document doc) {
    if (error_.empty()) Error("no root element");
    doc.error = error_;
    doc.errorLine = errorLine_;
    return doc;
  }

  // Keeps only the first error, with the line current when it was raised. It returns false so
  // callers can write return Error(...).
  bool Error(const char* what) {
    if (error_.empty()) {
      error_ = what;
      errorLine_ = line_;
    }
    return false;
  }

  bool AtEnd() const { return pos_ >= s_.size(); }
  // Returns NUL past the end, so checks against '<', '=', quotes or '>' fail there without
  // separate bounds checks.
  char Peek(size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
  bool StartsWith(std::string_view t) const { return s_.substr(pos_, t.size()) == t; }
  // All movement goes through here so that line_ counts every newline crossed, including those
  // inside skipped comments. It stops at the end even when n is too large.
  void Advance(size_t n = 1) {
    for (size_t k = 0; k < n && pos_ < s_.size(); ++k) {
      if (s_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(Peek())) Advance();
  }
  // Skips up to and past `end`; false when it is missing.
  bool SkipPast(std::string_view end, const char* what) {
    // On success the position ends just after the terminator. On failure it does not move.
    size_t found = s_.find(end, pos_);
    if (found == std::string_view::npos) return Error(what);
    Advance(found + end.size() - pos_);
    return true;
  }

  // Comments, processing instructions, DOCTYPE and blanks outside the root element.
  bool SkipMisc() {
    // Loops because misc items may follow one another in any number, for example a declaration,
    // then a comment, then a DOCTYPE.
    for (;;) {
      SkipSpace();
      if (StartsWith("<!--")) {
        if (!SkipPast("-->", "unterminated comment")) return false;
      } else if (StartsWith("<?")) {
        if (!SkipPast("?>", "unterminated processing instruction")) return false;
      } else if (StartsWith("<!DOCTYPE")) {
        if (!SkipPast(">", "unterminated DOCTYPE")) return false;
      } else {
        return true;
      }
    }
  }

  // Consumes the longest run of name bytes after a valid first byte, then converts it. A non-ASCII
  // name is rejected only if its bytes are not valid UTF-8.
  bool ParseName(std::wstring& out) {
    if (AtEnd() || !IsNameStart(static_cast<unsigned char>(Peek()))) return Error("name expected");
    size_t start = pos_;
    while (!AtEnd() && IsNameChar(static_cast<unsigned char>(Peek()))) Advance();
    if (!Utf8ToWide(s_.substr(start, pos_ - start), out)) return Error("invalid UTF-8 in a name");
    return true;
  }

  // Decodes character data up to (not including) `stop` ('<' for text, a quote for values).
  bool ParseCharData(char stop, std::wstring& out) {
    // Stops at the stop character or at the end without consuming it. The caller decides whether
    // reaching the end is an error.
    while (!AtEnd() && Peek() != stop) {
      char c = Peek();
      if (c == '&') {
        if (!ParseReference(out)) return false;
      } else if (c == '<') {
        return Error("'<' inside an attribute value");
      } else {
        char32_t cp;
        // Decodes one whole UTF-8 sequence so multibyte characters are copied intact. A literal
        // U+0000 is refused.
        size_t n = DecodeOne(s_, pos_, &cp);
        if (n == 0) return Error("invalid UTF-8");
        if (cp == 0) return Error("NUL character");
        AppendCodePoint(out, cp);
        Advance(n);
      }
    }
    return true;
  }

  bool ParseReference(std::wstring& out) {
    // The ';' must lie within 12 bytes of '&', which caps the reference length and keeps a stray
    // '&' from pairing with a distant ';'.
    size_t semi = s_.find(';', pos_);
    if (semi == std::string_view::npos || semi - pos_ > 12) return Error("bad entity reference");
    std::string_view ref = s_.substr(pos_ + 1, semi - pos_ - 1);
    char32_t cp = 0;
    if (ref == "lt") cp = '<';
    else if (ref == "gt") cp = '>';
    else if (ref == "amp") cp = '&';
    else if (ref == "quot") cp = '"';
    else if (ref == "apos") cp = '\'';
    else if (ref.size() >= 2 && ref[0] == '#') {
      // Numeric references: '&#65;' and '&#x41;' both give 65. The range check runs after every
      // digit, so a long digit string stops as soon as it passes 0x10FFFF and cannot wrap.
      bool hex = ref[1] == 'x' || ref[1] == 'X';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      if (digits.empty()) return Error("bad character reference");
      for (char d : digits) {
        int v;
        if (d >= '0' && d <= '9') v = d - '0';
        else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        else return Error("bad character reference");
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
        if (cp > 0x10FFFF) return Error("character reference out of range");
      }
      // Zero and surrogate values are refused, matching what DecodeOne accepts in literal text.
      if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return Error("character reference out of range");
    } else {
      return Error("unknown entity");
    }
    AppendCodePoint(out, cp);
    // Moves past the ';' only on success, so after a failure the position is still at '&'.
    Advance(semi + 1 - pos_);
    return true;
  }

  // Checked first, so nesting, and with it recursion, stays below kMaxDepth (200) levels.
  std::unique_ptr<Element> ParseElement(int depth) {
    if (depth >= kMaxDepth) {
      Error("elements nested too deeply");
      return nullptr;
    }
    if (Peek() != '<') {
      Error("'<' expected");
      return nullptr;
    }
    auto element = std::make_unique<Element>();
    // Recorded before Advance, so the line is the one holding '<'.
    element->line = line_;
    Advance();
    if (!ParseName(element->name)) return nullptr;
    for (;;) {
      // Remembers whether blanks preceded this token, because an attribute must be separated from
      // the name or from the previous value. <a b='1'c='2'> fails at c.
      bool spaced = !AtEnd() && IsSpace(Peek());
      SkipSpace();
      if (AtEnd()) {
        Error("unterminated start tag");
        return nullptr;
      }
      if (StartsWith("/>")) {
        Advance(2);
        return element;
      }
      if (Peek() == '>') {
        Advance();
        break;
      }
      if (!spaced) {
        Error("blank expected between attributes");
        return nullptr;
      }
      Attribute attr;
      if (!ParseName(attr.name)) return nullptr;
      SkipSpace();
      if (Peek() != '=') {
        Error("'=' expected after an attribute name");
        return nullptr;
      }
      Advance();
      SkipSpace();
      char quote = Peek();
      if (quote != '"' && quote != '\'') {
        Error("quoted attribute value expected");
        return nullptr;
      }
      Advance();
      // Entity references are decoded inside values, and a raw '<' is an error.
      if (!ParseCharData(quote, attr.value)) return nullptr;
      if (AtEnd()) {
        Error("unterminated attribute value");
        return nullptr;
      }
      Advance();
      // Names are compared after decoding. The check is linear in the number of attributes already
      // stored.
      if (element->Find(attr.name)) {
        Error("duplicate attribute");
        return nullptr;
      }
      element->attributes.push_back(std::move(attr));
    }
    // Content.
    for (;;) {
      if (AtEnd()) {
        Error("missing end tag");
        return nullptr;
      }
      // The end tag must repeat the start name exactly. Blanks are allowed only before its closing
      // '>'.
      if (StartsWith("</")) {
        Advance(2);
        std::wstring name;
        if (!ParseName(name)) return nullptr;
        if (name != element->name) {
          Error("end tag does not match the start tag");
          return nullptr;
        }
        SkipSpace();
        if (Peek() != '>') {
          Error("'>' expected");
          return nullptr;
        }
        Advance();
        return element;
      }
      if (StartsWith("<!--")) {
        if (!SkipPast("-->", "unterminated comment")) return nullptr;
      } else if (StartsWith("<![CDATA[")) {
        // CDATA contents are checked as UTF-8 and appended verbatim, without entity decoding, so
        // '<' and '&' inside stay as written.
        Advance(9);
        size_t end = s_.find("]]>", pos_);
        if (end == std::string_view::npos) {
          Error("unterminated CDATA section");
          return nullptr;
        }
        std::wstring data;
        if (!Utf8ToWide(s_.substr(pos_, end - pos_), data)) {
          Error("invalid UTF-8");
          return nullptr;
        }
        element->text += data;
        Advance(end + 3 - pos_);
      } else if (StartsWith("<?")) {
        if (!SkipPast("?>", "unterminated processing instruction")) return nullptr;
      } else if (Peek() == '<') {
        // Children recurse with depth + 1. A failure anywhere below discards the whole subtree.
        auto child = ParseElement(depth + 1);
        if (!child) return nullptr;
        element->children.push_back(std::move(child));
      } else {
        // Text between children is concatenated with its whitespace kept: <a>x<b/>y</a> gives a
        // the text xy.
        if (!ParseCharData('<', element->text)) return nullptr;
      }
    }
  }

  // pos_ is a byte offset into s_. line_ counts from 1 and changes only in Advance.
  std::string_view s_;
  size_t pos_ = 0;
  int line_ = 1;
  std::string error_;
  int errorLine_ = 0;
};

}  // namespace

// reserve(utf8.size()) is enough because a sequence of n bytes yields at most n wide characters (4
// bytes give at most 2). On the first invalid sequence it returns with out holding what was
// decoded so far.
bool Utf8ToWide(std::string_view utf8, std::wstring& out) {
  out.clear();
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t n = DecodeOne(utf8, i, &cp);
    if (n == 0) return false;
    AppendCodePoint(out, cp);
    i += n;
  }
  return true;
}

// The Parser lives only for this call, so the input view needs to stay valid only until it
// returns.
Document Parse(std::string_view utf8) { return Parser(utf8).Run(); }

}  // namespace xml
}  // namespace DuiLib
