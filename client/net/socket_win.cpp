#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>

#include "client/net/socket.h"

namespace yy::net {

SocketLibrary::SocketLibrary() {
  WSADATA data;
  ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

SocketLibrary::~SocketLibrary() {
  if (ok_) WSACleanup();
}

std::shared_ptr<TcpConnection> TcpConnection::Connect(const std::string& ipv4, int port,
                                                      std::chrono::milliseconds timeout,
                                                      const std::function<bool()>& abandon) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  if (port <= 0 || port > 65535 || inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1)
    return nullptr;
  address.sin_port = htons(static_cast<u_short>(port));
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return nullptr;
  std::shared_ptr<TcpConnection> connection(new TcpConnection(static_cast<uintptr_t>(s)));

  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) return nullptr;
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (abandon && abandon()) return nullptr;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          give_up - std::chrono::steady_clock::now());
      if (left.count() <= 0) return nullptr;
      const long slice = static_cast<long>(std::min<long long>(left.count(), 100));
      fd_set writable, failed;
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s, &writable);
      FD_SET(s, &failed);
      timeval wait{0, slice * 1000};
      const int ready = select(0, nullptr, &writable, &failed, &wait);
      if (ready == SOCKET_ERROR) return nullptr;
      if (FD_ISSET(s, &failed)) return nullptr;
      if (FD_ISSET(s, &writable)) break;
    }
  }
  nonBlocking = 0;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  const BOOL one = TRUE;  // the option's documented size is that of a BOOL
  connection->no_delay_ = setsockopt(s, IPPROTO_TCP, TCP_NODELAY,
                                     reinterpret_cast<const char*>(&one), sizeof one) == 0;
  return connection;
}

TcpConnection::~TcpConnection() { closesocket(static_cast<SOCKET>(handle_)); }

bool TcpConnection::SendAll(const uint8_t* data, size_t size) {
  while (size > 0) {
    const int chunk = static_cast<int>(std::min<size_t>(size, 1 << 30));
    const int sent = send(static_cast<SOCKET>(handle_), reinterpret_cast<const char*>(data),
                          chunk, 0);
    if (sent == SOCKET_ERROR || sent == 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

long TcpConnection::Receive(uint8_t* buffer, size_t size) {
  const int chunk = static_cast<int>(std::min<size_t>(size, 1 << 30));
  const int got = recv(static_cast<SOCKET>(handle_), reinterpret_cast<char*>(buffer), chunk, 0);
  return got == SOCKET_ERROR ? -1 : got;
}

void TcpConnection::Shutdown() { shutdown(static_cast<SOCKET>(handle_), SD_BOTH); }

}  // namespace yy::net
