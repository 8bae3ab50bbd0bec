// The toolkit's public interface: include this one header.
#pragma once

#include <string>
#include <string_view>

#include "standins/duilib/core/base_win.h"
#include "standins/duilib/core/window_win.h"
#include "standins/duilib/core/manager_win.h"
#include "standins/duilib/core/control_win.h"
#include "standins/duilib/core/container_win.h"
#include "standins/duilib/core/builder_win.h"
#include "standins/duilib/core/automation_win.h"
#include "standins/duilib/controls/label_win.h"
#include "standins/duilib/controls/edit_win.h"
#include "standins/duilib/controls/list_win.h"
#include "standins/duilib/controls/combo_win.h"

namespace DuiLib {
// Escapes text from outside (the server) before it goes into label or list markup: & < > " ' {
// become character references, so the text shows literally and cannot change a link.
UILIB_API std::wstring UIEscapeHtml(const std::wstring& text);
// <a href="value">text</a> with both parts escaped.
UILIB_API std::wstring UIMakeLink(const std::wstring& value, const std::wstring& text);
// The same appended to `out`, for rows built in a buffer kept from row to row.
UILIB_API void UIAppendEscapedHtml(std::wstring& out, std::wstring_view text);
UILIB_API void UIAppendLink(std::wstring& out, std::wstring_view value, std::wstring_view text);
}  // namespace DuiLib
