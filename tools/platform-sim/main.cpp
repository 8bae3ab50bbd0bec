// platform-sim: the protocol simulator (a test double of the platform server).
//   platform-sim --listen 127.0.0.1:27110 --picture-listen 127.0.0.1:27111
//                [--data FILE] [--account USER:PASSWORD] [--control 127.0.0.1:PORT]
//                [--hostile] [--tasks N]
// --listen may be given several times (one port for all). Port 0 picks a free port; the
// chosen ports are printed on one line at start. Commands are read from the control port and
// from standard input, one per line, each answered with one line.
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "tools/platform-sim/simulator.h"

namespace {

bool SplitEndpoint(const std::string& text, std::string* address, int* port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  *address = text.substr(0, colon);
  try {
    *port = std::stoi(text.substr(colon + 1));
  } catch (...) {
    return false;
  }
  return *port >= 0 && *port <= 65535;
}

int Usage() {
  std::fprintf(stderr,
               "usage: platform-sim --listen 127.0.0.1:27110 [--listen 127.0.0.2:27110 ...]\n"
               "       [--picture-listen 127.0.0.1:27111] [--data FILE]\n"
               "       [--account USER:PASSWORD] [--control 127.0.0.1:PORT] [--no-stdin]\n"
               "       [--hostile] [--tasks N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  yy::sim::SimulatorOptions options;
  options.mainAddresses.clear();
  bool readStdin = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    std::string address;
    int port = 0;
    if (arg == "--listen" && hasValue && SplitEndpoint(argv[++i], &address, &port)) {
      options.mainAddresses.push_back(address);
      options.mainPort = port;
    } else if (arg == "--picture-listen" && hasValue && SplitEndpoint(argv[++i], &address, &port)) {
      options.pictureAddress = address;
      options.picturePort = port;
    } else if (arg == "--control" && hasValue && SplitEndpoint(argv[++i], &address, &port)) {
      options.controlAddress = address;
      options.controlPort = port;
    } else if (arg == "--data" && hasValue) {
      options.dataFile = argv[++i];
    } else if (arg == "--account" && hasValue) {
      options.account = argv[++i];
    } else if (arg == "--hostile") {
      options.hostile = true;
    } else if (arg == "--tasks" && hasValue) {
      options.extraTasks = std::atoi(argv[++i]);
      if (options.extraTasks < 0 || options.extraTasks > 100000) return Usage();
    } else if (arg == "--no-stdin") {
      readStdin = false;
    } else {
      return Usage();
    }
  }
  if (options.mainAddresses.empty()) options.mainAddresses.push_back("127.0.0.1");

  yy::sim::Simulator simulator(options);
  std::string error;
  if (!simulator.Start(&error)) {
    std::fprintf(stderr, "platform-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("platform-sim main=%d picture=%d control=%d\n", simulator.mainPort(),
              simulator.picturePort(), simulator.controlPort());
  std::fflush(stdout);

  if (readStdin) {
    std::thread([&simulator] {
      std::string line;
      while (std::getline(std::cin, line)) {
        std::printf("%s\n", simulator.Command(line).c_str());
        std::fflush(stdout);
      }
    }).detach();
  }
  while (!simulator.quitRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  simulator.Stop();
  return 0;
}
