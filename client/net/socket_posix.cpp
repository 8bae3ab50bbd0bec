/*
 * Provides the POSIX TcpConnection. Connect makes a non-blocking connect, polls it in slices of at
 * most 100 ms so `abandon` and the time-out are checked, then restores blocking mode. SendAll and
 * Receive are plain blocking calls retried on EINTR. Shutdown sets shut_ and calls
 * shutdown(SHUT_RDWR), which wakes a blocked recv. The descriptor is closed only by the
 * destructor.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "client/net/socket.h"

namespace yy::net {

SocketLibrary::SocketLibrary() : ok_(true) {}
SocketLibrary::~SocketLibrary() = default;

std::shared_ptr<TcpConnection> TcpConnection::Connect(const std::string& ipv4, int port,
                                                      std::chrono::milliseconds timeout,
                                                      const std::function<bool()>& abandon) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Only a literal dotted address is accepted; inet_pton does no name lookup.
  if (port <= 0 || port > 65535 || inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1)
    return nullptr;
  address.sin_port = htons(static_cast<uint16_t>(port));
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // The descriptor is wrapped at once, so every early return below closes it through the
  // destructor.
  std::shared_ptr<TcpConnection> connection(new TcpConnection(static_cast<uintptr_t>(fd)));

  const int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS) return nullptr;
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (abandon && abandon()) return nullptr;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          give_up - std::chrono::steady_clock::now());
      if (left.count() <= 0) return nullptr;
      pollfd p{fd, POLLOUT, 0};
      // With a 250 ms time-out, polls last 100, 100 and about 50 ms, and `abandon` is checked
      // before each one.
      const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
      if (ready < 0 && errno != EINTR) return nullptr;
      if (ready > 0) break;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // Becoming writable only means the attempt ended; SO_ERROR reports whether it failed, for
    // example when refused.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return nullptr;
  }
  // Restores the original flags so SendAll and Receive block.
  fcntl(fd, F_SETFL, flags);
  const int one = 1;
  connection->no_delay_ = setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0;
  return connection;
}

TcpConnection::~TcpConnection() { close(static_cast<int>(handle_)); }

bool TcpConnection::SendAll(const uint8_t* data, size_t size) {
  if (shut_) return false;
  while (size > 0) {
    // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE.
    const ssize_t sent = send(static_cast<int>(handle_), data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    // A zero-byte send counts as failure so the loop cannot spin.
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

long TcpConnection::Receive(uint8_t* buffer, size_t size) {
  // After Shutdown this reports 0, the same as a peer close.
  if (shut_) return 0;
  for (;;) {
    const ssize_t got = recv(static_cast<int>(handle_), buffer, size, 0);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

void TcpConnection::Shutdown() {
  shut_ = true;
  shutdown(static_cast<int>(handle_), SHUT_RDWR);  // wakes a blocked recv on this system
}

}  // namespace yy::net
