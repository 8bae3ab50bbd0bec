// The Windows sinks: notifications become posted window messages, boxes become MessageBoxW.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "client/net/sinks.h"

namespace yy::net {

// Posts WM_USER + n with the object in wParam (lParam 0). When the post fails (the window is
// gone, its queue is full) the object is deleted.
PostSink MakeWindowPostSink(HWND window);

// Message boxes owned by `mainWindow` (or by nobody, as the caller asks), shown on the calling
// thread: the call returns when the box is closed.
MessageBoxSink MakeMessageBoxSink(HWND mainWindow);

// Message boxes for the receive threads, which must not wait for a click: the sink returns at
// once and the box is shown on the thread that created this object (the UI thread, through a
// message-only window of its own, so its message loop must run). One box at a time, in order;
// a text already open or waiting is not queued again (a server repeating a bad frame gives one
// box, not a pile of them). Boxes still waiting when this object goes are dropped.
class UiThreadBoxes {
 public:
  explicit UiThreadBoxes(std::function<HWND()> mainWindow);
  ~UiThreadBoxes();
  UiThreadBoxes(const UiThreadBoxes&) = delete;
  UiThreadBoxes& operator=(const UiThreadBoxes&) = delete;

  MessageBoxSink Sink() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace yy::net
