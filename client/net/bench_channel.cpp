// MainChannel on loopback against the simulator, which runs in a child process so that the
// figures below are the client's own.
//   net_bench --benchmark_counters_tabular=true
// AckedFrames: frames/s with one frame in flight (each waits for its acknowledgement).
// IdleSession: a logged-in session with its heartbeat, idle for 60 s: the client's CPU time
// and its voluntary context switches (wake-ups) over that time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "client/net/dispatch.h"
#include "client/net/session.h"
#include "tools/platform-sim/simulator.h"

namespace {

using namespace std::chrono_literals;
using namespace yy;

struct ChildSimulator {
  pid_t pid = -1;
  int port = 0;
  ChildSimulator() {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      sim::SimulatorOptions options;
      options.mainPort = 0;
      options.picturePort = -1;
      sim::Simulator simulator(options);
      if (!simulator.Start(nullptr)) _exit(1);
      const int chosen = simulator.mainPort();
      if (write(fds[1], &chosen, sizeof chosen) != sizeof chosen) _exit(1);
      for (;;) pause();
    }
    close(fds[1]);
    if (read(fds[0], &port, sizeof port) != sizeof port) std::abort();
    close(fds[0]);
  }
  ~ChildSimulator() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

struct Client {
  explicit Client(int port)
      : channel([port] {
          net::MainChannelOptions o;
          o.addresses = {"127.0.0.1"};
          o.port = [port] { return port; };
          return o;
        }()),
        dispatcher(channel, [](unsigned, std::unique_ptr<protocol::NetMsgBase>) { return true; },
                   nullptr),
        session(channel) {
    channel.SetHandlers([this](uint8_t* b, size_t n) { dispatcher.DispatchMain(b, n); }, [] {});
  }
  ~Client() { session.Stop(); }
  net::MainChannel channel;
  net::MainDispatcher dispatcher;
  net::Session session;
};

void AckedFrames(benchmark::State& state) {
  ChildSimulator simulator;
  Client client(simulator.port);
  if (!client.channel.Start()) std::abort();
  const int batch = 2000;
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      auto beat = std::make_unique<protocol::HeartbeatSnd>();
      beat->userId = i;
      client.channel.Enqueue(std::move(beat));
    }
    while (client.channel.QueuedCount() != 0) std::this_thread::sleep_for(100us);
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * batch), benchmark::Counter::kIsRate);
}
BENCHMARK(AckedFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void IdleSession(benchmark::State& state) {
  ChildSimulator simulator;
  Client client(simulator.port);
  if (!client.channel.Start()) std::abort();
  auto login = std::make_unique<protocol::LoginSnd>();
  login->userName = "13800138000";
  login->password = "123456";
  client.channel.Enqueue(std::move(login));
  client.session.StartHeartbeat();
  std::this_thread::sleep_for(200ms);
  for (auto _ : state) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
    getrusage(RUSAGE_SELF, &after);
    auto micros = [](const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; };
    state.counters["cpu_ms"] = (micros(after.ru_utime) + micros(after.ru_stime) -
                                micros(before.ru_utime) - micros(before.ru_stime)) / 1000.0;
    // The benchmark's own sleeping thread accounts for one of these.
    state.counters["wakeups"] = static_cast<double>(after.ru_nvcsw - before.ru_nvcsw);
  }
}
BENCHMARK(IdleSession)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
