/*
 * Provides the Winsock TcpConnection. Connect opens an overlapped socket with three manual-reset
 * events, runs a non-blocking connect checked with select in slices of at most 100 ms, then
 * restores blocking mode. Every send and receive goes through OverlappedTransfer, which waits on
 * the operation's own event together with the stop event. Shutdown signals the stop event to wake
 * a waiting transfer, then shuts the socket down. SocketLibrary pairs WSAStartup with WSACleanup.
 */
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
  // WSA_FLAG_OVERLAPPED is needed for the overlapped WSASend and WSARecv below.
  const SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
  if (s == INVALID_SOCKET) return nullptr;
  std::shared_ptr<TcpConnection> connection(new TcpConnection(static_cast<uintptr_t>(s)));
  for (uintptr_t* event : {&connection->stop_event_, &connection->read_event_,
                           &connection->write_event_}) {
    *event = reinterpret_cast<uintptr_t>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // The events are manual-reset and start unsignalled; on failure the destructor closes the ones
    // already made and skips the zeros.
    if (*event == 0) return nullptr;
  }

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
      // The slice is converted from milliseconds to microseconds, so 100 ms becomes {0, 100000}.
      timeval wait{0, slice * 1000};
      // Winsock ignores the first argument; a failed connect shows up in the `failed` set.
      const int ready = select(0, nullptr, &writable, &failed, &wait);
      if (ready == SOCKET_ERROR) return nullptr;
      if (FD_ISSET(s, &failed)) return nullptr;
      if (FD_ISSET(s, &writable)) break;
    }
  }
  nonBlocking = 0;
  // Blocking mode is restored for the transfers that follow.
  ioctlsocket(s, FIONBIO, &nonBlocking);
  const BOOL one = TRUE;  // the option's documented size is that of a BOOL
  connection->no_delay_ = setsockopt(s, IPPROTO_TCP, TCP_NODELAY,
                                     reinterpret_cast<const char*>(&one), sizeof one) == 0;
  return connection;
}

TcpConnection::~TcpConnection() {
  closesocket(static_cast<SOCKET>(handle_));
  // An event that was never created is still 0 and is skipped.
  for (uintptr_t event : {stop_event_, read_event_, write_event_}) {
    if (event) CloseHandle(reinterpret_cast<HANDLE>(event));
  }
}

namespace {

// Starts an overlapped transfer with `start` and waits for it or for the stop event. Bytes
// moved; 0 when stopped (the transfer is cancelled and finished before returning, so the buffer
// is free again); -1 on error.
template <typename StartFn>
long OverlappedTransfer(SOCKET s, uintptr_t done_event, uintptr_t stop_event, StartFn start) {
  WSAOVERLAPPED overlapped{};
  overlapped.hEvent = reinterpret_cast<HANDLE>(done_event);
  // The event is reused by every call and is manual-reset, so a signal left from the last transfer
  // would otherwise end the wait at once.
  ResetEvent(overlapped.hEvent);
  DWORD moved = 0, flags = 0;
  // Both immediate success and WSA_IO_PENDING go on to the wait; any other error gives -1.
  if (start(&overlapped, &moved) != 0 && WSAGetLastError() != WSA_IO_PENDING) return -1;
  const HANDLE events[2] = {overlapped.hEvent, reinterpret_cast<HANDLE>(stop_event)};
  // Only WAIT_OBJECT_0 means the transfer finished; the stop event or a wait failure cancels it.
  const DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
  if (woke != WAIT_OBJECT_0) CancelIoEx(reinterpret_cast<HANDLE>(s), &overlapped);
  // Passing TRUE waits until the cancelled operation has actually ended, so neither the stack
  // OVERLAPPED nor the caller's buffer is touched after return.
  const BOOL ok = WSAGetOverlappedResult(s, &overlapped, &moved, TRUE, &flags);
  // A stop is reported as 0 even if some bytes had moved.
  if (woke != WAIT_OBJECT_0) return 0;
  return ok ? static_cast<long>(moved) : -1;
}

}  // namespace

bool TcpConnection::SendAll(const uint8_t* data, size_t size) {
  const SOCKET s = static_cast<SOCKET>(handle_);
  while (size > 0) {
    // This is checked before each chunk, so a Shutdown between chunks ends the loop.
    if (shut_) return false;
    // Chunks are capped at 1 << 30 bytes to fit a ULONG; 3 GiB needs at least three sends.
    WSABUF buffer{static_cast<ULONG>(std::min<size_t>(size, 1 << 30)),
                  reinterpret_cast<char*>(const_cast<uint8_t*>(data))};
    const long sent = OverlappedTransfer(s, write_event_, stop_event_,
                                         [&](WSAOVERLAPPED* overlapped, DWORD* moved) {
                                           return WSASend(s, &buffer, 1, moved, 0, overlapped,
                                                          nullptr);
                                         });
    // Both a stop (0) and an error (-1) end the send as a failure.
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

long TcpConnection::Receive(uint8_t* buffer, size_t size) {
  if (shut_) return 0;
  const SOCKET s = static_cast<SOCKET>(handle_);
  // A single call reads at most 1 << 30 bytes, whatever `size` is.
  WSABUF slice{static_cast<ULONG>(std::min<size_t>(size, 1 << 30)), reinterpret_cast<char*>(buffer)};
  return OverlappedTransfer(s, read_event_, stop_event_,
                            [&](WSAOVERLAPPED* overlapped, DWORD* moved) {
                              DWORD flags = 0;
                              return WSARecv(s, &slice, 1, moved, &flags, overlapped, nullptr);
                            });
}

void TcpConnection::Shutdown() {
  shut_ = true;
  // The event is set before shutdown because shutdown alone does not wake a waiting transfer.
  SetEvent(reinterpret_cast<HANDLE>(stop_event_));  // wakes a transfer waiting in another thread
  shutdown(static_cast<SOCKET>(handle_), SD_BOTH);
}

}  // namespace yy::net
