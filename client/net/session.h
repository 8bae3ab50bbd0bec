// The program-wide session keeping: the stop flag, the heartbeat thread, the single reconnect
// thread and the saved credentials for re-login.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "client/net/clock.h"
#include "client/net/main_channel.h"
#include "client/protocol/requests.h"

namespace yy::net {

struct SessionOptions {
  std::chrono::milliseconds heartbeatFirstWait{10000};
  std::chrono::milliseconds heartbeatInterval{15000};
  std::chrono::milliseconds reconnectInterval{3000};
  Clock* clock = nullptr;  // null: the steady clock
};

class Session {
 public:
  Session(MainChannel& channel, SessionOptions options = {});
  ~Session();  // Stop()
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The credentials of the running session, for automatic re-login (kept in memory only).
  void SetSavedLogin(const protocol::LoginSnd& login);
  protocol::LoginSnd savedLogin() const;

  // Starts the heartbeat thread unless one was started before (heartbeatStarted). Returns
  // whether this call started it.
  bool StartHeartbeat();

  // After a lost connection: starts the reconnect thread unless one is running
  // (reconnectRunning is claimed before the thread starts) or the program is stopping.
  bool StartReconnect();

  // Forced logout or program end: sets appStopping; heartbeat and reconnect threads end at once.
  void SetAppStopping();

  // SetAppStopping, then waits for the heartbeat and reconnect threads and stops the channel.
  void Stop();

  std::atomic<bool> appStopping{false};
  std::atomic<bool> heartbeatStarted{false};
  std::atomic<bool> reconnectRunning{false};

 private:
  void HeartbeatLoop();
  void ReconnectLoop();
  // Waits `period` or until appStopping; true when stopping.
  bool WaitOrStop(std::chrono::milliseconds period);

  MainChannel& channel_;
  SessionOptions options_;
  SteadyClock steady_;
  Clock& clock_;

  mutable std::mutex mutex_;  // guards saved_login_ and the waits
  std::condition_variable wake_;
  protocol::LoginSnd saved_login_;

  std::mutex threads_mutex_;  // guards the thread objects
  std::thread heartbeat_;
  std::thread reconnect_;
};

}  // namespace yy::net
