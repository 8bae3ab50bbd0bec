// Fuzzes the link markup of labels and list cells, and checks that escaped text always reads
// back unchanged as one link (server text cannot alter a link).
#include <cstddef>
#include <cstdint>
#include <string>

#include "standins/duilib/core/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
  DuiLib::html::Text parsed = DuiLib::html::Parse(text);
  for (size_t i = 0; i <= parsed.links.size(); ++i) DuiLib::html::LinkContent(text, static_cast<int>(i));
  std::wstring link = DuiLib::html::MakeLink(text, text);
  DuiLib::html::Text round = DuiLib::html::Parse(link);
  if (round.links.size() != 1 || round.links[0] != text) __builtin_trap();
  if (DuiLib::html::PlainText(link) != text) __builtin_trap();
  // The appending forms write the same after what a row buffer already holds.
  std::wstring row = L"|";
  DuiLib::html::AppendLink(text, text, row);
  DuiLib::html::AppendEscaped(text, row);
  if (row != L"|" + link + DuiLib::html::Escape(text)) __builtin_trap();
  return 0;
}
