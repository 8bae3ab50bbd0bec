// The small markup that labels and list cells render: plain text and <a href="value">text</a>
// links, nothing else. Any other '<...>' shows literally, so text can never turn into other
// markup. Portable (no Windows headers); unit-tested and fuzzed natively.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace DuiLib {
namespace html {

struct Run {
  std::wstring text;  // what is drawn, entities decoded
  int link = -1;      // index of the link this run belongs to, -1 for plain text
};

struct Text {
  std::vector<Run> runs;
  std::vector<std::wstring> links;  // decoded href value of each link, in order
};

// Reads `markup`. Recognised: <a href="v"> or <a href='v'> (attribute blanks allowed), </a>,
// <br> (a line break, kept as '\n'), and the entities &lt; &gt; &amp; &quot; &apos; &#N; &#xH;.
// An unterminated link runs to the end of the text; anything unrecognised is literal text.
Text Parse(std::wstring_view markup);

// The text without markup (what a reader sees).
std::wstring PlainText(std::wstring_view markup);

// "href=\"value\"" for link `index` (the raw attribute as the row holds it, value decoded), or
// empty when there is no such link. The value is that text less its first 6 and last character.
std::wstring LinkContent(std::wstring_view markup, int index);

// Escapes text so that it is shown literally inside markup and inside a quoted href value:
// & < > " ' and { become character references.
std::wstring Escape(std::wstring_view text);

// <a href="value">text</a> with both parts escaped.
std::wstring MakeLink(std::wstring_view value, std::wstring_view text);

// The same appended to `out` (a buffer kept from row to row: no allocation once it is large enough).
void AppendEscaped(std::wstring_view text, std::wstring& out);
void AppendLink(std::wstring_view value, std::wstring_view text, std::wstring& out);

}  // namespace html
}  // namespace DuiLib
