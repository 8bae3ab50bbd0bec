// A thin TCP layer over BSD sockets and Winsock: IPv4 stream connections only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace yy::net {

// Starts the socket library for as long as it lives (Windows Sockets 2.2; nothing elsewhere).
class SocketLibrary {
 public:
  SocketLibrary();
  ~SocketLibrary();
  SocketLibrary(const SocketLibrary&) = delete;
  SocketLibrary& operator=(const SocketLibrary&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// One connected socket. It is closed only by its destructor, so a handle is never closed while
// another thread may still use it (and never reused under a reader's feet); other threads stop a
// blocked Receive with Shutdown. Share it with std::shared_ptr between the threads that use it.
class TcpConnection {
 public:
  // Connects to a dotted IPv4 address. Gives up after `timeout`, or as soon as `abandon`
  // returns true (tested every 100 ms). TCP_NODELAY is requested; its failure is ignored.
  static std::shared_ptr<TcpConnection> Connect(const std::string& ipv4, int port,
                                                std::chrono::milliseconds timeout,
                                                const std::function<bool()>& abandon = {});

  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Sends every byte (looping over partial sends); false on failure.
  bool SendAll(const uint8_t* data, size_t size);
  // Bytes read (> 0); 0 when the peer closed or the connection was shut down; < 0 on error.
  long Receive(uint8_t* buffer, size_t size);
  // Ends both directions: a Receive or SendAll blocked in another thread returns at once, and
  // every later one fails. Safe from any thread, repeatable.
  void Shutdown();
  bool no_delay() const { return no_delay_; }

 private:
  explicit TcpConnection(uintptr_t handle) : handle_(handle) {}
  uintptr_t handle_;
  bool no_delay_ = false;
  std::atomic<bool> shut_{false};
  // Windows only: shutting a socket down does not wake a receive blocked on it there, so reads
  // and writes are overlapped and wait on their own event together with the stop event.
  uintptr_t stop_event_ = 0, read_event_ = 0, write_event_ = 0;
};

}  // namespace yy::net
