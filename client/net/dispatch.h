// DispatchMain: every frame body from MainChannel becomes a decoded object posted to the main
// window as WM_USER + n.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/net/main_channel.h"
#include "client/net/sinks.h"

namespace yy::net {

// Notification codes that do not come from the table.
inline constexpr unsigned kNotifyConnectionLost = 24;
inline constexpr unsigned kNotifyTrayIcon = 28;

struct DispatchEntry {
  int32_t type;
  unsigned n;               // notification WM_USER + n
  const char* failureText;  // shown (UTF-8) when the body does not decode
};

// The entry for a received type code, or null (acknowledgements and unknown codes).
const DispatchEntry* FindDispatchEntry(int32_t type);
// Every entry, in notification order.
const DispatchEntry* DispatchTable(size_t* count);

inline constexpr char kUnreadableTypeText[] = "解析消息类型出错";

class MainDispatcher {
 public:
  MainDispatcher(MainChannel& channel, PostSink post, MessageBoxSink box)
      : channel_(channel), post_(std::move(post)), box_(std::move(box)) {}

  // Called on MainChannel's receive thread with a frame body (still scrambled; unscrambled in
  // place).
  void DispatchMain(uint8_t* body, size_t length);

 private:
  MainChannel& channel_;
  PostSink post_;
  MessageBoxSink box_;
};

}  // namespace yy::net
