// The file dialogs' filter, written by the pages in the short "Text (*.x)|*.x||" form.
#pragma once

#include <string>
#include <string_view>

namespace yy::client {

// The list the common dialogs read: description and pattern pairs, each ending with a NUL, the
// whole list ending with one more. An unpaired last description is dropped; an empty filter
// gives an empty list (the dialog then shows every file).
std::wstring DialogFilterList(std::wstring_view filter);

}  // namespace yy::client
