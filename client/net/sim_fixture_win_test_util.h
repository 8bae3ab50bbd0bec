// Test support: the protocol simulator a ctest fixture started on free loopback ports, seen from
// a Windows test program: its ports, one line to its control port, the frames it recorded.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "client/net/socket.h"
#include "testkit/screenshot_win.h"

namespace yy::client::testing {

// "main picture control" ports from the file named by YY_SIM_PORTS (the ctest fixture's), or
// from `path` when given.
struct SimPorts {
  int main = 0, picture = 0, control = 0;
};
inline SimPorts ReadSimPorts(const char* path = nullptr) {
  SimPorts p;
  const char* file = path ? path : std::getenv("YY_SIM_PORTS");
  std::ifstream in(file ? file : "");
  in >> p.main >> p.picture >> p.control;
  return p;
}

// The fixture's ports, read once.
inline const SimPorts& FixturePorts() {
  static const SimPorts ports = ReadSimPorts();
  return ports;
}

// One line to the simulator's control port; its answer.
inline std::string SimControl(const SimPorts& ports, const std::string& line) {
  using namespace std::chrono_literals;
  net::SocketLibrary library;
  auto c = net::TcpConnection::Connect("127.0.0.1", ports.control, 5000ms);
  if (!c) return "error no control connection";
  const std::string out = line + "\n";
  c->SendAll(reinterpret_cast<const uint8_t*>(out.data()), out.size());
  std::string answer;
  uint8_t buffer[65536];
  for (;;) {
    const long got = c->Receive(buffer, sizeof buffer);
    if (got <= 0) break;
    answer.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
    if (answer.back() == '\n') break;
  }
  return answer;
}
inline std::string SimControl(const std::string& line) { return SimControl(FixturePorts(), line); }

// The records of a "dump" answer, oldest first, each as its JSON text
// ({"connection":..,"picture":..,"type":..,"class":"Name","acked":..,"message":{..}}).
inline std::vector<std::string> SimFrames(const std::string& dump) {
  static const std::string kStart = "{\"connection\":";
  std::vector<std::string> frames;
  size_t at = dump.find(kStart);
  while (at != std::string::npos) {
    const size_t next = dump.find(kStart, at + 1);
    frames.push_back(dump.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return frames;
}

// The class of a record: its own field, never one inside the message it carries.
inline std::string FrameClass(const std::string& frame) {
  static const std::string kKey = "\"class\":\"";
  const size_t at = frame.find(kKey);
  if (at == std::string::npos) return {};
  const size_t from = at + kKey.size();
  return frame.substr(from, frame.find('"', from) - from);
}

// The records of class `className`, oldest first.
inline std::vector<std::string> SimFramesOf(const std::string& dump, const std::string& className) {
  std::vector<std::string> found;
  for (std::string& frame : SimFrames(dump)) {
    if (FrameClass(frame) == className) found.push_back(std::move(frame));
  }
  return found;
}

// The last record of `className` but `skipFromEnd`, or empty.
inline std::string LastSimFrameOf(const std::string& dump, const std::string& className, size_t skipFromEnd = 0) {
  const std::vector<std::string> found = SimFramesOf(dump, className);
  return skipFromEnd < found.size() ? found[found.size() - 1 - skipFromEnd] : std::string();
}

// Pumps this thread's messages until `ready` holds; false after `ms`.
template <class F>
bool PumpUntil(F ready, DWORD ms = 15000) {
  const DWORD start = GetTickCount();
  while (!ready()) {
    if (GetTickCount() - start > ms) return false;
    testkit::PumpMessages(20);
  }
  return true;
}

// The folder of the running test program, with its trailing backslash (init.ini and the
// program's own files live there).
inline std::wstring TestProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring file(path);
  return file.substr(0, file.find_last_of(L'\\') + 1);
}

}  // namespace yy::client::testing
