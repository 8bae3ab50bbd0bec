// The Windows sinks: notifications become posted window messages, boxes become MessageBoxW.
#pragma once

#include <windows.h>

#include "client/net/sinks.h"

namespace yy::net {

// Posts WM_USER + n with the object in wParam (lParam 0). When the post fails (the window is
// gone, its queue is full) the object is deleted.
PostSink MakeWindowPostSink(HWND window);

// Message boxes owned by `mainWindow` (or by nobody, as the caller asks).
MessageBoxSink MakeMessageBoxSink(HWND mainWindow);

}  // namespace yy::net
