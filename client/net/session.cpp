#include "client/net/session.h"

namespace yy::net {

Session::Session(MainChannel& channel, SessionOptions options)
    : channel_(channel),
      options_(options),
      clock_(options_.clock ? *options_.clock : steady_) {}

Session::~Session() { Stop(); }

void Session::SetSavedLogin(const protocol::LoginSnd& login) {
  std::lock_guard<std::mutex> lock(mutex_);
  saved_login_ = login;
}

protocol::LoginSnd Session::savedLogin() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return saved_login_;
}

bool Session::WaitOrStop(std::chrono::milliseconds period) {
  std::unique_lock<std::mutex> lock(mutex_);
  const Clock::TimePoint due = clock_.Now() + period;
  while (!appStopping && clock_.Now() < due) clock_.WaitUntil(wake_, lock, due);
  return appStopping;
}

bool Session::StartHeartbeat() {
  if (appStopping || heartbeatStarted.exchange(true)) return false;
  std::lock_guard<std::mutex> lock(threads_mutex_);
  heartbeat_ = std::thread(&Session::HeartbeatLoop, this);
  return true;
}

void Session::HeartbeatLoop() {
  if (WaitOrStop(options_.heartbeatFirstWait)) return;
  for (;;) {
    auto beat = std::make_unique<protocol::HeartbeatSnd>();
    beat->userId = channel_.userId();
    channel_.Enqueue(std::move(beat));
    if (WaitOrStop(options_.heartbeatInterval)) return;
  }
}

bool Session::StartReconnect() {
  if (appStopping || reconnectRunning.exchange(true)) return false;
  std::lock_guard<std::mutex> lock(threads_mutex_);
  if (reconnect_.joinable()) reconnect_.join();  // the last one cleared the flag and is ending
  reconnect_ = std::thread(&Session::ReconnectLoop, this);
  return true;
}

void Session::ReconnectLoop() {
  for (;;) {
    if (WaitOrStop(options_.reconnectInterval)) break;
    // The login is queued before the connection exists, so that it is the first frame the new
    // connection sends; a failed attempt leaves it queued, and the next one replaces it.
    const protocol::LoginSnd saved = savedLogin();
    auto login = std::make_unique<protocol::LoginSnd>();
    login->userName = saved.userName;
    login->password = saved.password;
    login->clientKind = saved.clientKind;
    login->clientVersion = saved.clientVersion;
    channel_.EnqueueRelogin(std::move(login));
    if (!channel_.Start()) continue;
    // A loss reported since Start found the flag still set and started nothing: after
    // clearing the flag, look again and carry on if the new connection is already gone.
    reconnectRunning = false;
    if (channel_.running() || appStopping || reconnectRunning.exchange(true)) return;
  }
  reconnectRunning = false;
}

void Session::SetAppStopping() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    appStopping = true;
  }
  wake_.notify_all();
}

void Session::Stop() {
  SetAppStopping();
  channel_.Stop();  // also makes a reconnect attempt in progress give up
  std::lock_guard<std::mutex> lock(threads_mutex_);
  if (heartbeat_.joinable()) heartbeat_.join();
  if (reconnect_.joinable()) reconnect_.join();
}

}  // namespace yy::net
