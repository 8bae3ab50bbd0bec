/*
 * Serves the simulated platform on loopback TCP: Start loads the JSON data set, then opens main,
 * picture and control listeners, each with an accept thread that starts one serving thread per
 * connection. Main and picture connections carry framed protocol messages; HandleFrame records
 * each request, applies any armed fault or acknowledgement mode, acknowledges and passes the
 * request to Reply, which picks a tester override, the SimState answer or the data set's canned
 * reply. Control connections take one text command per line. mutex_ guards the shared lists and
 * modes, and each connection's write_mutex keeps frames from interleaving.
 */
#include "tools/platform-sim/simulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "client/protocol/catalogue.h"
#include "client/protocol/describe.h"
#include "client/protocol/frame.h"
#include "tools/platform-sim/demo_data.h"
#include "tools/platform-sim/json_fields.h"

namespace yy::sim {

namespace {
// Kind of a listener and of every connection it accepts; main and picture connections speak the
// framed protocol, control connections speak text lines.
enum Kind { kMain = 0, kPicture = 1, kControl = 2 };

// Requests answered with a reply of their code + 1000, except these.
bool HasNoReply(int32_t type) {
  switch (type) {
    case 1006: case 1016: case 1025: case 1999: case 5010: case 5018: return true;
    default: return false;
  }
}

// Maps a request code to its reply code, e.g. 1005 gives 2005; the picture-publish request shares
// the ordinary publish reply.
int32_t ReplyType(int32_t request) {
  if (request == protocol::PublishTaskShaituSnd::kType) return protocol::PublishTaskRcv::kType;
  return request + 1000;
}
}  // namespace

// One listening socket; the accept loop copies its kind and address into each connection it
// accepts.
struct Simulator::Listener {
  int fd = -1;
  int kind = kMain;
  std::string address;
};

// One accepted socket, shared by its serving thread, connections_ and any held answer; the
// destructor closes fd, so the socket stays open until the last owner lets go. write_mutex
// serialises SendRaw calls from the serving thread and from control commands.
struct Simulator::Connection {
  int id = 0;
  int fd = -1;
  int kind = kMain;
  std::string localAddress;
  std::mutex write_mutex;
  ~Connection() {
    if (fd >= 0) close(fd);
  }
};

Simulator::Simulator(SimulatorOptions options) : options_(std::move(options)) {}

Simulator::~Simulator() { Stop(); }

// Reads the data file, or the built-in demo data when no file is given, takes the account from its
// account object, lets the account option replace user and password, and builds a fresh SimState
// from the data.
bool Simulator::LoadData(std::string* error) {
  std::string text = kDemoData;
  if (!options_.dataFile.empty()) {
    std::ifstream in(options_.dataFile, std::ios::binary);
    // The comma expression sets the message and returns false in one statement.
    if (!in) return *error = "cannot read " + options_.dataFile, false;
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string why;
  std::optional<Json> data = ParseJson(text, &why);
  if (!data) return *error = "data: " + why, false;
  data_ = std::move(*data);
  if (const Json* account = data_.Find("account")) {
    if (const Json* j = account->Find("user")) user_ = j->text;
    if (const Json* j = account->Find("password")) password_ = j->text;
    if (const Json* j = account->Find("userId")) user_id_ = static_cast<int32_t>(j->number);
    if (const Json* j = account->Find("accountName")) account_name_ = Utf8ToGbkLossy(j->text);
  }
  if (!options_.account.empty()) {
    const size_t colon = options_.account.find(':');
    // Splits at the first colon, so a password may itself contain colons, and an empty password
    // after the colon is accepted.
    if (colon == std::string::npos) return *error = "--account needs USER:PASSWORD", false;
    user_ = options_.account.substr(0, colon);
    password_ = options_.account.substr(colon + 1);
  }
  // Without an accountName in the data, the user name converted to GBK is used.
  if (account_name_.empty()) account_name_ = Utf8ToGbkLossy(user_);
  state_ = std::make_unique<SimState>(data_, StateOptions{options_.hostile, options_.extraTasks});
  return true;
}

// Binds a loopback-only listener, reports the bound port through chosen and starts the listener's
// accept thread.
bool Simulator::Listen(const std::string& address, int port, int kind, int* chosen,
                       std::string* error) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1)
    return *error = "bad address " + address, false;
  if ((ntohl(a.sin_addr.s_addr) >> 24) != 127)
    return *error = "only loopback addresses (127.x.x.x) are served: " + address, false;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return *error = "cannot listen on " + address + ":" + std::to_string(port), false;
  }
  socklen_t length = sizeof a;
  // Reads the bound port back, which differs from port when port was 0 and the system picked one.
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  *chosen = ntohs(a.sin_port);
  auto listener = std::make_unique<Listener>();
  listener->fd = fd;
  listener->kind = kind;
  listener->address = address;
  // The thread is started under mutex_ so Stop, which swaps threads_ under the same lock, joins
  // it; listeners_ owns the Listener, which Stop closes only after that join.
  std::lock_guard<std::mutex> lock(mutex_);
  threads_.emplace_back(&Simulator::AcceptLoop, this, listener.get());
  listeners_.push_back(std::move(listener));
  return true;
}

// Any failure calls Stop, so listeners already opened are closed and their threads joined before
// false is returned; a null error is redirected to a local string so the callees can always write
// to it.
bool Simulator::Start(std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (!LoadData(error)) return false;
  int port = options_.mainPort;
  for (const std::string& address : options_.mainAddresses) {
    if (!Listen(address, port, kMain, &main_port_, error)) return Stop(), false;
    // With mainPort 0 the first listener picks a port and every later main address reuses it.
    port = main_port_;  // every main address on the same port
  }
  // A negative picture or control port leaves that listener off.
  if (options_.picturePort >= 0 &&
      !Listen(options_.pictureAddress, options_.picturePort, kPicture, &picture_port_, error))
    return Stop(), false;
  if (options_.controlPort >= 0 &&
      !Listen(options_.controlAddress, options_.controlPort, kControl, &control_port_, error))
    return Stop(), false;
  return true;
}

// Sets stopping_ first so accept and control loops end, shuts every open connection to wake
// blocked recv calls, then joins the threads outside the lock, because serving threads take mutex_
// to remove themselves. Listeners are closed and connection objects released only after the join;
// a second call finds no threads and empty lists.
void Simulator::Stop() {
  stopping_ = true;
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : connections_) shutdown(c->fd, SHUT_RDWR);
    threads.swap(threads_);
  }
  for (std::thread& t : threads) t.join();
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& l : listeners_) close(l->fd);
  listeners_.clear();
  connections_.clear();
}

void Simulator::AcceptLoop(Listener* listener) {
  while (!stopping_) {
    // A 50 ms poll timeout lets the loop see stopping_ even when no client connects.
    pollfd p{listener->fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept4(listener->fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    // TCP_NODELAY sends small frames such as acknowledgements at once instead of holding them
    // back.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto connection = std::make_shared<Connection>();
    connection->fd = fd;
    connection->kind = listener->kind;
    connection->localAddress = listener->address;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) break;  // the connection closes with its object
    connection->id = next_connection_++;
    // accepted_ gains one entry per accepted main connection, in order; stats reports its size as
    // connections.
    if (listener->kind == kMain) accepted_.push_back(listener->address);
    connections_.push_back(connection);
    threads_.emplace_back(&Simulator::ServeLoop, this, connection);
  }
}

void Simulator::ServeLoop(std::shared_ptr<Connection> connection) {
  if (connection->kind == kControl) {
    std::string line;
    char c;
    // Control lines are read a byte at a time; carriage returns are dropped so CRLF and LF both
    // end a line, and each answer goes back followed by a newline.
    while (!stopping_ && recv(connection->fd, &c, 1, 0) == 1) {
      if (c == '\r') continue;
      if (c != '\n') {
        line.push_back(c);
        continue;
      }
      const std::string answer = Command(line) + "\n";
      line.clear();
      send(connection->fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
  } else {
    protocol::FrameAssembler assembler;
    for (;;) {
      // The assembler says how many bytes it wants next; a frame is handled once Commit reports it
      // complete, while a bad length prefix or a closed socket ends the connection.
      const ssize_t got = recv(connection->fd, assembler.WritePtr(), assembler.Wanted(), 0);
      if (got <= 0) break;
      const auto status = assembler.Commit(static_cast<size_t>(got));
      if (status == protocol::FrameAssembler::Status::kBadLength) break;
      if (status == protocol::FrameAssembler::Status::kFrame) {
        // The body is unscrambled in place before its type is read.
        protocol::UnscrambleBody(assembler.Body(), assembler.BodyLength());
        HandleFrame(*connection, assembler.Body(), assembler.BodyLength());
      }
    }
  }
  // Shutdown rather than close: the fd closes when the Connection object goes, which may be later
  // if a held answer or Stop still owns it.
  shutdown(connection->fd, SHUT_RDWR);
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < connections_.size(); ++i) {
    if (connections_[i] == connection) {
      connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
}

// Records every frame, decoded or not, then applies at most one armed fault per main frame, first
// armed first, on top of the acknowledgement mode. The decisions are made under mutex_, the
// sending outside it, in this order: optional delay, acknowledgement, reply with pushes, then any
// trailing fault.
void Simulator::HandleFrame(Connection& connection, const uint8_t* body, size_t length) {
  // When the type cannot be read or the body does not decode, the record keeps type 0, an empty
  // class and fields "{}"; such a frame is still acknowledged but gets no reply.
  Received record{connection.id, connection.kind == kPicture, connection.localAddress, 0, "", "{}",
                  false};
  std::unique_ptr<protocol::NetMsgBase> request;
  if (protocol::ReadMsgType(body, length, &record.type)) {
    request = protocol::CreateSent(record.type);
    size_t consumed = 0;
    // The first four body bytes hold the message type; the message itself follows them.
    if (request && request->Decode(body + 4, length - 4, &consumed)) {
      record.className = request->ClassName();
      protocol::DescribeOptions options;
      options.maskSecrets = true;
      // The recorded description masks secrets and keeps at most 16 bytes of each blob.
      options.maxBlobBytes = 16;
      record.fields = protocol::Describe(*request, options);
    } else {
      request.reset();
    }
  }
  bool ack = true;
  int delay = 0;
  std::string fault;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (connection.kind == kMain && !armed_.empty()) {
      fault = armed_.front();
      armed_.erase(armed_.begin());
      ++faults_used_;
    }
    switch (ack_mode_) {
      case AckMode::kNormal: break;
      case AckMode::kWithhold: ack = false; break;
      case AckMode::kSkip:
        // skip N withholds the next N acknowledgements and then returns to normal, e.g. skip 2
        // withholds two frames' acknowledgements and switches back on the second.
        if (ack_skip_ > 0) ack = false, --ack_skip_;
        if (ack_skip_ == 0) ack_mode_ = AckMode::kNormal;
        break;
      case AckMode::kDelay: delay = ack_delay_ms_; break;
    }
    // drop-on makes the first main frame of that type drop the connection, replacing any fault
    // taken for this frame; the armed fault is still used up.
    if (connection.kind == kMain && drop_on_type_ != 0 && record.type == drop_on_type_)
      fault = "drop";
    if (fault == "drop" || fault == "oversize" || fault == "withhold") ack = false;
    // delay:MS reads the number after the colon with atoi, e.g. delay:250 waits 250 ms before the
    // acknowledgement.
    if (fault.compare(0, 6, "delay:") == 0) delay = std::atoi(fault.c_str() + 6);
    // split_ is set before anything is sent, so this frame's acknowledgement and reply go out in
    // pieces, and it is cleared after the reply.
    if (fault == "split") split_ = true;
    record.acked = ack;
    received_.push_back(record);
  }
  // The connection ends without acknowledgement or reply; its serving loop then sees recv fail and
  // removes it.
  if (fault == "drop") {
    shutdown(connection.fd, SHUT_RDWR);
    return;
  }
  // Sends only a 4-byte length prefix one above kMaxFrameLength, with no acknowledgement, reply or
  // body.
  if (fault == "oversize") {
    std::vector<uint8_t> prefix(4);
    protocol::StoreInt32(prefix.data(), protocol::kMaxFrameLength + 1);
    SendRaw(connection, prefix);
    return;
  }
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  if (ack) SendRaw(connection, protocol::AckFrame());
  if (request) Reply(connection, *request);
  if (fault == "split") {
    std::lock_guard<std::mutex> lock(mutex_);
    split_ = false;
  } else if (fault == "garbage") {
    Command("garbage 2001");
  } else if (fault == "bigframe") {
    Command("bigframe 4096000");
  }
}

// Login and picture download are answered here from the account and pictures data. Any other
// request takes, in order, a pending override set with reply, the SimState answer with its pushes,
// or the data set's replies entry for the reply class, with defaults when that entry is absent.
void Simulator::Reply(Connection& connection, const protocol::NetMsgBase& request) {
  const int32_t type = request.msgType;
  const Json* replies = data_.Find("replies");
  if (type == protocol::LoginSnd::kType) {
    const auto& login = static_cast<const protocol::LoginSnd&>(request);
    protocol::LoginRcv reply;
    int result;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++logins_;
      result = login_result_;
    }
    const bool good = Utf8ToGbkLossy(user_) == login.userName &&
                      Utf8ToGbkLossy(password_) == login.password;
    // A forced login result (anything but -1) wins over the credential check; otherwise a match
    // gives 0 and a mismatch 254. User id and account name are filled only for result 0.
    reply.result = static_cast<uint8_t>(result >= 0 ? result : good ? 0 : 254);
    if (reply.result == 0) {
      reply.userId = user_id_;
      reply.accountName = account_name_;
    }
    SendMessage(connection, reply);
    return;
  }
  if (type == protocol::DownloadPicSnd::kType) {
    const auto& ask = static_cast<const protocol::DownloadPicSnd&>(request);
    protocol::DownloadPicRcv reply;
    reply.pictureName = ask.pictureName;
    reply.viewerFlag = ask.viewerFlag;
    const Json* pictures = data_.Find("pictures");
    // Picture names arrive in GBK and are looked up under their UTF-8 form.
    const Json* bytes = pictures ? pictures->Find(GbkToUtf8Lossy(ask.pictureName)) : nullptr;
    if (bytes) {
      FieldsFromJson::Assign(*bytes, reply.picture);
    } else {
      reply.result = 1;  // no such picture
    }
    SendAnswer(connection, reply);
    return;
  }
  // A picture upload carries bytes only: the chat line it belongs to comes on the main connection.
  if (type == protocol::ChatMsgSnd::kType && connection.kind != kMain) return;
  std::vector<std::unique_ptr<protocol::NetMsgBase>> pushes;
  std::unique_ptr<protocol::NetMsgBase> reply =
      HasNoReply(type) ? nullptr : protocol::CreateReceived(ReplyType(type));
  // Only a request with a reply class can take an override, and taking it uses up a one-shot
  // override.
  std::optional<Json> given = reply ? TakeOverride(reply->ClassName()) : std::nullopt;
  if (given) {
    // The tester's reply: the state stays as it was (a refused publish adds no set).
    reply = MessageFromJson(reply->ClassName(), &*given);
  } else if (std::unique_ptr<protocol::NetMsgBase> answer = state_->Answer(request, &pushes)) {
    reply = std::move(answer);
  } else if (reply) {
    const Json* fields = replies ? replies->Find(reply->ClassName()) : nullptr;
    reply = MessageFromJson(reply->ClassName(), fields);
  }
  if (!reply) return;
  // Runs for every reply that reaches SendAnswer, whichever source it came from, with the
  // override's fields when one was used.
  state_->Complete(request, reply.get(), given ? &*given : nullptr);
  if (type == protocol::InitSnd::kType) {
    auto& init = static_cast<protocol::InitRcv&>(*reply);
    // The picture server address and port follow the simulator's own picture listener unless the
    // override names them.
    if (!given || !given->Find("pictureServerAddress")) init.pictureServerAddress = options_.pictureAddress;
    if (!given || !given->Find("pictureServerPort")) init.pictureServerPort = picture_port_;
    if (init.accountName.empty()) init.accountName = account_name_;
  }
  SendAnswer(connection, *reply);
  // Pushes follow the answer and are sent directly, so answer policies do not apply to them.
  for (const auto& push : pushes) SendMessage(connection, *push);
}

// Applies the answer policy set for the reply's class: without one the answer is sent, drop
// discards it, twice sends it twice, delay sleeps first, and hold builds the frame and keeps it in
// held_ until an answers release.
void Simulator::SendAnswer(Connection& connection, const protocol::NetMsgBase& answer) {
  std::optional<AnswerPolicy> policy;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = answer_policies_.find(answer.ClassName());
    if (it != answer_policies_.end()) policy = it->second;
  }
  if (!policy) return SendMessage(connection, answer);
  switch (policy->kind) {
    case AnswerPolicy::kDrop:
      return;
    case AnswerPolicy::kTwice:
      SendMessage(connection, answer);
      return SendMessage(connection, answer);
    case AnswerPolicy::kDelay:
      // On this connection's thread: the answers after it wait too, as behind a slow server.
      std::this_thread::sleep_for(std::chrono::milliseconds(policy->delayMs));
      return SendMessage(connection, answer);
    case AnswerPolicy::kHold: {
      std::vector<uint8_t> frame;
      if (protocol::BuildFrame(answer, &frame) != protocol::FrameError::kNone) return;
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& c : connections_) {
        // The held entry keeps a weak link to the connection found in connections_; if the
        // connection has already left that list, nothing is held.
        if (c.get() == &connection) held_.push_back(HeldAnswer{c, std::move(frame)});
      }
      return;
    }
  }
}

// Parses answers CLASS ACTION [MS] or answers clear, and CLASS must name a reply class. release
// also removes CLASS's policy and sends every held answer, whatever its class, in hold order or
// reversed, counting only those whose connection still exists.
std::string Simulator::AnswersCommand(const std::string& args) {
  std::istringstream in(args);
  std::string className, what;
  in >> className >> what;
  if (className == "clear" && what.empty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_policies_.clear();
    return "ok";
  }
  std::unique_ptr<protocol::NetMsgBase> probe = MessageFromJson(className, nullptr);
  if (!probe || !protocol::CreateReceived(probe->msgType)) return "error not a reply class: " + className;
  if (what == "release" || what == "release-reversed") {
    std::vector<HeldAnswer> held;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      answer_policies_.erase(className);
      held.swap(held_);
    }
    if (what == "release-reversed") std::reverse(held.begin(), held.end());
    size_t sent = 0;
    for (const HeldAnswer& answer : held) {
      if (std::shared_ptr<Connection> c = answer.connection.lock()) {
        SendRaw(*c, answer.frame);
        ++sent;
      }
    }
    return "ok released=" + std::to_string(sent);
  }
  AnswerPolicy policy;
  if (what == "normal") {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_policies_.erase(className);
    return "ok";
  } else if (what == "drop") {
    policy.kind = AnswerPolicy::kDrop;
  } else if (what == "twice") {
    policy.kind = AnswerPolicy::kTwice;
  } else if (what == "hold") {
    policy.kind = AnswerPolicy::kHold;
  } else if (what == "delay") {
    policy.kind = AnswerPolicy::kDelay;
    // The delay is limited to 0 through 60000 ms.
    if (!(in >> policy.delayMs) || policy.delayMs < 0 || policy.delayMs > 60000) return "error delay MS (0-60000)";
  } else {
    return "error answers CLASS drop|twice|hold|release|release-reversed|delay MS|normal, or answers clear";
  }
  std::lock_guard<std::mutex> lock(mutex_);
  answer_policies_[className] = policy;
  return "ok";
}

// Returns a copy of the fields stored for className; a one-shot override is removed here, an every
// override stays until reply clear.
std::optional<Json> Simulator::TakeOverride(const std::string& className) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = overrides_.find(className);
  if (it == overrides_.end()) return std::nullopt;
  Json fields = it->second.fields;
  if (!it->second.every) overrides_.erase(it);
  return fields;
}

// Accepts reply CLASS JSON, reply every CLASS JSON, or reply clear with an optional class. Missing
// or blank JSON means an empty object, so every field takes its default. The JSON is checked by
// building the message before it is stored, and it replaces any override for the same class.
std::string Simulator::ReplyCommand(const std::string& args) {
  std::istringstream in(args);
  std::string first, className;
  in >> first;
  const bool every = first == "every";
  if (first == "clear") {
    in >> className;
    std::lock_guard<std::mutex> lock(mutex_);
    if (className.empty()) {
      overrides_.clear();
    } else {
      overrides_.erase(className);
    }
    return "ok";
  }
  className = every ? std::string() : first;
  if (every) in >> className;
  std::string json;
  std::getline(in, json);
  std::string why;
  std::optional<Json> fields = ParseJson(json.find_first_not_of(' ') == std::string::npos ? "{}" : json, &why);
  if (!fields) return "error " + why;
  std::unique_ptr<protocol::NetMsgBase> probe = MessageFromJson(className, &*fields);
  if (!probe || !protocol::CreateReceived(probe->msgType)) return "error not a reply class: " + className;
  std::lock_guard<std::mutex> lock(mutex_);
  overrides_[className] = Override{std::move(*fields), every};
  return "ok";
}

void Simulator::SendMessage(Connection& connection, const protocol::NetMsgBase& message) {
  std::vector<uint8_t> frame;
  if (protocol::BuildFrame(message, &frame) == protocol::FrameError::kNone) SendRaw(connection, frame);
}

// Reads split_ under mutex_, then writes under the connection's own lock so concurrent senders
// cannot interleave frames; a failed write ends a split send early, while a plain send ignores its
// result.
void Simulator::SendRaw(Connection& connection, const std::vector<uint8_t>& frame) {
  bool split;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    split = split_;
  }
  std::lock_guard<std::mutex> write(connection.write_mutex);
  auto put = [&](size_t at, size_t n) {
    return send(connection.fd, frame.data() + at, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
  };
  // Frames shorter than 4 bytes are never split.
  if (!split || frame.size() < 4) {
    put(0, frame.size());
    return;
  }
  // 1 + 3 prefix bytes, then the body a byte at a time (the first 32 bytes with a pause, so the
  // pieces really arrive apart), then the rest.
  if (!put(0, 1)) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!put(1, 3)) return;
  // E.g. a 100-byte frame goes as byte 0, bytes 1 to 3, bytes 4 to 35 one by one, then the last 64
  // bytes at once.
  size_t at = 4;
  for (; at < frame.size() && at < 36; ++at) {
    if (!put(at, 1)) return;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (at < frame.size()) put(at, frame.size() - at);
}

// Copies the shared pointers of main or picture connections under the lock, so callers can send
// without holding mutex_; control connections are never returned.
std::vector<std::shared_ptr<Simulator::Connection>> Simulator::Connections(bool picture) const {
  std::vector<std::shared_ptr<Connection>> out;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& c : connections_) {
    if (c->kind == (picture ? kPicture : kMain)) out.push_back(c);
  }
  return out;
}

std::vector<Simulator::Received> Simulator::ReceivedFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<std::string> Simulator::AcceptedAddresses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

// Handles one control line: the first word picks the command and rest() returns the remainder
// without leading spaces. Every answer starts with ok or error, except dump, which returns a JSON
// array.
std::string Simulator::Command(const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  auto rest = [&] {
    std::string r;
    std::getline(in, r);
    const size_t start = r.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : r.substr(start);
  };
  if (verb == "ping") return "ok";
  if (verb == "push" || verb == "push-picture") {
    std::string className;
    in >> className;
    const std::string json = rest();
    std::optional<Json> fields;
    if (!json.empty()) {
      std::string why;
      fields = ParseJson(json, &why);
      if (!fields) return "error " + why;
    }
    std::unique_ptr<protocol::NetMsgBase> message =
        MessageFromJson(className, fields ? &*fields : nullptr);
    if (!message) return "error unknown class " + className;
    // push reaches every main connection and push-picture every picture connection; sent counts
    // them.
    const auto targets = Connections(verb == "push-picture");
    for (const auto& c : targets) SendMessage(*c, *message);
    return "ok sent=" + std::to_string(targets.size());
  }
  if (verb == "drop") {
    // drop picture ends picture connections, and any other remainder ends the main ones.
    const auto targets = Connections(rest() == "picture");
    for (const auto& c : targets) shutdown(c->fd, SHUT_RDWR);
    return "ok dropped=" + std::to_string(targets.size());
  }
  if (verb == "drop-on") {
    int32_t type = -1;
    in >> type;
    // 0 turns the rule off, since HandleFrame ignores a drop-on type of 0.
    if (type < 0) return "error drop-on TYPE (0: off)";
    std::lock_guard<std::mutex> lock(mutex_);
    drop_on_type_ = type;
    return "ok";
  }
  if (verb == "ack") {
    std::string mode;
    int n = 0;
    in >> mode >> n;
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode == "normal") {
      ack_mode_ = AckMode::kNormal;
    } else if (mode == "withhold") {
      ack_mode_ = AckMode::kWithhold;
    } else if (mode == "skip" && n > 0) {
      ack_mode_ = AckMode::kSkip, ack_skip_ = n;
    } else if (mode == "delay" && n >= 0) {
      ack_mode_ = AckMode::kDelay, ack_delay_ms_ = n;
    } else {
      return "error ack normal|withhold|skip N|delay MS";
    }
    return "ok";
  }
  if (verb == "split") {
    const std::string on = rest();
    std::lock_guard<std::mutex> lock(mutex_);
    split_ = on == "on";
    return "ok";
  }
  if (verb == "oversize" || verb == "bigframe") {
    // oversize always sends one byte more than kMaxFrameLength; bigframe takes its length from the
    // command, between 8 bytes and 64 MiB. The length prefix counts the whole frame, prefix
    // included, and the body is scrambled like a real one.
    long length = protocol::kMaxFrameLength + 1;
    if (verb == "bigframe") in >> length;
    if (length < 8 || length > 64 * 1024 * 1024) return "error length";
    std::vector<uint8_t> frame(static_cast<size_t>(length), 0);
    protocol::StoreInt32(frame.data(), static_cast<int32_t>(length));
    protocol::StoreInt32(frame.data() + 4, 9999);  // a type nobody knows
    protocol::ScrambleBody(frame.data() + 4, frame.size() - 4);
    const auto targets = Connections(false);
    for (const auto& c : targets) SendRaw(*c, frame);
    return "ok sent=" + std::to_string(targets.size());
  }
  if (verb == "garbage") {
    int32_t type = 0;
    in >> type;
    // 9 bytes in all: 4 of length, 4 of type, 1 of payload, and only the last 5 are scrambled.
    std::vector<uint8_t> frame(9, 0);
    protocol::StoreInt32(frame.data(), 9);
    protocol::StoreInt32(frame.data() + 4, type);
    frame[8] = 0x01;  // one byte where far more is needed
    protocol::ScrambleBody(frame.data() + 4, 5);
    const auto targets = Connections(false);
    for (const auto& c : targets) SendRaw(*c, frame);
    return "ok sent=" + std::to_string(targets.size());
  }
  if (verb == "login") {
    const std::string mode = rest();
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode == "ok") {
      // -1 means no forced result, so Reply checks the credentials again.
      login_result_ = -1;
    } else if (mode == "2" || mode == "253" || mode == "254" || mode == "255") {
      login_result_ = std::stoi(mode);
    } else {
      return "error login ok|2|253|254|255";
    }
    return "ok";
  }
  if (verb == "fault") {
    const std::string name = rest();
    static const char* const kKnown[] = {"drop", "oversize", "withhold", "split", "garbage",
                                         "bigframe"};
    // Any delay: prefix is accepted; HandleFrame's atoi reads a non-number as 0, which adds no
    // delay.
    bool known = name.compare(0, 6, "delay:") == 0;
    for (const char* k : kKnown) known = known || name == k;
    if (!known) return "error fault drop|oversize|withhold|delay:MS|split|garbage|bigframe";
    std::lock_guard<std::mutex> lock(mutex_);
    armed_.push_back(name);
    return "ok armed=" + std::to_string(armed_.size());
  }
  if (verb == "reply") return ReplyCommand(rest());
  if (verb == "answers") return AnswersCommand(rest());
  if (verb == "state") return "ok " + state_->Summary();
  if (verb == "dump") {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out = "[";
    for (size_t i = 0; i < received_.size(); ++i) {
      const Received& r = received_[i];
      if (i) out += ",";
      // Each record becomes one JSON object, with the recorded fields inserted unquoted as the
      // message value.
      out += "{\"connection\":" + std::to_string(r.connection) +
             ",\"picture\":" + (r.picture ? "true" : "false") +
             ",\"type\":" + std::to_string(r.type) + ",\"class\":" + QuoteJson(r.className) +
             ",\"acked\":" + (r.acked ? "true" : "false") + ",\"message\":" + r.fields + "}";
    }
    return out + "]";
  }
  if (verb == "clear") {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
    return "ok";
  }
  if (verb == "stats") {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t acked = 0, open = 0;
    for (const Received& r : received_) acked += r.acked;
    // open counts the main and picture connections still listed, while connections counts every
    // main connection accepted so far.
    for (const auto& c : connections_) open += c->kind != kControl;
    return "ok frames=" + std::to_string(received_.size()) + " acked=" + std::to_string(acked) +
           " connections=" + std::to_string(accepted_.size()) + " open=" + std::to_string(open) +
           " logins=" + std::to_string(logins_) + " faults=" + std::to_string(faults_used_);
  }
  if (verb == "quit") {
    quit_ = true;
    return "ok";
  }
  return "error unknown command " + verb;
}

}  // namespace yy::sim
