// platform-sim: a test double of the platform server (not a production server).
//
// It listens on the main port (one or more loopback addresses) and on a picture port,
// acknowledges every frame with type 100, answers every request of the catalogue from an
// in-memory data set, records every frame it receives, sends pushes and injects faults on
// command. Commands (one line each, one line answered) come from Command(), which the control
// port and the tests call:
//
//   ping                        ok
//   push CLASS [JSON]           send a message of that class (fields from JSON) on every main
//                               connection; "push-picture" does the same on picture connections
//   drop [picture]              close every main (picture) connection
//   ack normal|withhold|skip N|delay MS
//                               acknowledge every frame / none / not the next N / after MS ms
//   split on|off                send frames in pieces: prefix 1 + 3 bytes, body byte by byte
//   oversize                    send a length prefix of 4,096,001 on every main connection
//   bigframe N                  send a frame of exactly N bytes of an unknown type
//   garbage TYPE                send a frame of TYPE whose body cannot be decoded
//   login ok|2|253|254|255      answer the next logins with this result (ok: check password)
//   fault F                     arm a fault for the next frame a main connection receives:
//                               drop (close instead of acknowledging), oversize (a length of
//                               4,096,001 instead of the acknowledgement), withhold (no
//                               acknowledgement), delay:MS, split (acknowledgement and reply in
//                               pieces), garbage (an undecodable LoginRcv after the
//                               acknowledgement), bigframe (a 4,096,000-byte frame after it).
//                               Armed faults are used one per frame, in order. A frame counts as
//                               delivered when it was acknowledged.
//   reply CLASS JSON            answer the next request of that reply class with these fields
//                               (the request's ids are still echoed unless JSON names them)
//   reply every CLASS JSON      the same for every such request, until "reply clear [CLASS]"
//   answers CLASS drop|twice|hold|delay MS|normal
//                               what happens to every answer of that reply class from now on:
//                               never sent, sent twice, kept back, sent after MS ms
//   answers CLASS release|release-reversed
//                               send the kept-back answers (in order or the last first) and
//                               answer that class normally again; "answers clear": all normal
//   state                       ok addresses=N sets=N tasks=N shipped=N chat=N blacklist=N
//                               balance=X frozen=X
//   dump                        the received frames as one JSON array
//   clear                       forget the received frames
//   stats                       ok frames=N acked=N connections=N open=N logins=N
//   quit                        stop (the program ends)
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/protocol/net_msg.h"
#include "tools/platform-sim/json.h"
#include "tools/platform-sim/sim_state.h"

namespace yy::sim {

struct SimulatorOptions {
  std::vector<std::string> mainAddresses{"127.0.0.1"};
  int mainPort = 27110;  // 0: any free port (the same on every main address)
  std::string pictureAddress = "127.0.0.1";
  int picturePort = 27111;  // 0: any free port; -1: none
  std::string controlAddress = "127.0.0.1";
  int controlPort = -1;  // -1: no control port
  std::string dataFile;  // empty: the built-in demo data
  std::string account;   // "USER:PASSWORD": overrides the data's merchant login
  bool hostile = false;  // add records with hostile texts (see sim_state.h)
  int extraTasks = 0;    // add this many generated tasks
};

class Simulator {
 public:
  explicit Simulator(SimulatorOptions options);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  bool Start(std::string* error);
  void Stop();

  int mainPort() const { return main_port_; }
  int picturePort() const { return picture_port_; }
  int controlPort() const { return control_port_; }
  bool quitRequested() const { return quit_; }

  std::string Command(const std::string& line);

  struct Received {
    int connection;
    bool picture;
    std::string localAddress;
    int32_t type;
    std::string className;  // empty for an unknown or undecodable frame
    std::string fields;     // JSON (passwords masked)
    bool acked;
  };
  std::vector<Received> ReceivedFrames() const;
  // Local addresses of the main connections, in the order they were accepted.
  std::vector<std::string> AcceptedAddresses() const;

 private:
  struct Connection;
  struct Listener;

  bool Listen(const std::string& address, int port, int kind, int* chosen, std::string* error);
  void AcceptLoop(Listener* listener);
  void ServeLoop(std::shared_ptr<Connection> connection);
  void HandleFrame(Connection& connection, const uint8_t* body, size_t length);
  void Reply(Connection& connection, const protocol::NetMsgBase& request);
  void SendMessage(Connection& connection, const protocol::NetMsgBase& message);
  void SendRaw(Connection& connection, const std::vector<uint8_t>& frame);
  std::vector<std::shared_ptr<Connection>> Connections(bool picture) const;
  bool LoadData(std::string* error);
  std::string ReplyCommand(const std::string& args);
  // The tester's fields for the next reply of `className`, if any were given.
  std::optional<Json> TakeOverride(const std::string& className);

  SimulatorOptions options_;
  Json data_;
  std::string user_, password_;
  int32_t user_id_ = 10001;
  std::string account_name_;
  std::unique_ptr<SimState> state_;
  struct Override {
    Json fields;
    bool every = false;
  };
  std::map<std::string, Override> overrides_;  // by reply class, under mutex_
  // `answers`: what happens to the answers of a reply class (drop, twice, hold, delay).
  struct AnswerPolicy {
    enum Kind { kDrop, kTwice, kHold, kDelay } kind = kDrop;
    int delayMs = 0;
  };
  struct HeldAnswer {
    std::weak_ptr<Connection> connection;
    std::vector<uint8_t> frame;
  };
  std::map<std::string, AnswerPolicy> answer_policies_;  // by reply class, under mutex_
  std::vector<HeldAnswer> held_;                          // held answers, oldest first, under mutex_
  std::string AnswersCommand(const std::string& args);
  // Sends an answer to a request as the `answers` policy of its class says.
  void SendAnswer(Connection& connection, const protocol::NetMsgBase& answer);

  int main_port_ = 0;
  int picture_port_ = -1;
  int control_port_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> quit_{false};

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::vector<std::thread> threads_;
  std::vector<Received> received_;
  std::vector<std::string> accepted_;
  int next_connection_ = 1;
  int logins_ = 0;

  // Fault settings.
  enum class AckMode { kNormal, kWithhold, kSkip, kDelay };
  AckMode ack_mode_ = AckMode::kNormal;
  int ack_skip_ = 0;
  int ack_delay_ms_ = 0;
  bool split_ = false;
  int login_result_ = -1;  // -1: check the password
  std::vector<std::string> armed_;  // faults for the next frames, oldest first
  int32_t drop_on_type_ = 0;         // main connections close on every frame of this type
  size_t faults_used_ = 0;
};

}  // namespace yy::sim
