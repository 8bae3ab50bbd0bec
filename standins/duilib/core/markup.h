// The toolkit's XML reader: UTF-8 text in, a tree of elements with UTF-16 (wide) names and
// attribute values out. Portable (no Windows headers) so it is unit-tested and fuzzed natively.
//
// The dialect is what layout files need: elements, attributes in single or double quotes, the five
// named entities and numeric character references, comments, processing instructions, CDATA and
// a DOCTYPE line (both skipped). Text between elements is kept as the element's text. Anything
// else is an error with the line it was found on; a failed parse yields no tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DuiLib {
namespace xml {

struct Attribute {
  std::wstring name;
  std::wstring value;
};

struct Element {
  std::wstring name;
  std::vector<Attribute> attributes;
  std::vector<std::unique_ptr<Element>> children;
  std::wstring text;  // character data directly inside this element, entities decoded
  int line = 0;       // line of the start tag, from 1

  // The value of the attribute `attr`, or null when the element has none.
  const std::wstring* Find(std::wstring_view attr) const;
};

struct Document {
  std::unique_ptr<Element> root;  // null when the parse failed
  std::string error;              // English message for developers, empty on success
  int errorLine = 0;
};

// Limits that keep hostile input from exhausting the stack or memory.
constexpr int kMaxDepth = 200;
constexpr size_t kMaxInputBytes = 16u << 20;

Document Parse(std::string_view utf8);

// Appends the code point as UTF-16 where wchar_t is 16 bits (Windows), as itself elsewhere.
void AppendCodePoint(std::wstring& out, char32_t cp);

// Decodes UTF-8 into wide text; false (and `out` undefined) on an invalid sequence.
bool Utf8ToWide(std::string_view utf8, std::wstring& out);

}  // namespace xml
}  // namespace DuiLib
