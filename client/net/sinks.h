// How the connections reach the user interface: injected functions, so the same logic runs in
// native tests and in the Windows program (sinks_win.h posts real window messages).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/protocol/net_msg.h"

namespace yy::net {

inline constexpr unsigned kWmUser = 1024;  // WM_USER

// Delivers notification WM_USER + n carrying `message` (null for codes without an object) to
// the main window. Returns true when delivered; the receiver then owns the object. On false the
// sink must not have kept the object: it is deleted with the unique_ptr, nothing leaks.
using PostSink = std::function<bool(unsigned n, std::unique_ptr<protocol::NetMsgBase> message)>;

enum class BoxCaption {
  kSystemDefault,  // the system's default caption
  kEmpty,          // an empty caption
};
enum class BoxOwner { kMainWindow, kNone };

// Shows a modal message box (text is UTF-8) and returns when it is closed.
using MessageBoxSink =
    std::function<void(const std::string& text, BoxCaption caption, BoxOwner owner)>;

}  // namespace yy::net
