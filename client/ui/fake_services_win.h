// Test support: ClientServices that records what the windows ask for and answers as told.
#pragma once

#include <string>
#include <vector>

#include "client/ui/client_services_win.h"

namespace yy::client::testing {

// A test sets the answer fields before a window runs; the record fields grow or count as the
// window calls each service, and the test inspects them afterwards.
class FakeServices : public ClientServices {
 public:
  // Answers.
  int failingConnects = 0;  // the next N connection attempts fail
  // Returned by UserId, so it is what the windows copy into the requests they queue.
  int32_t userId = 10001;
  std::string savedUserName;
  std::string adapter = "00-11-22-33-44-55";
  int64_t pickedDay = 0;
  UpdateOutcome updateOutcome = UpdateOutcome::Started;

  // Records.
  int connectAttempts = 0;
  std::vector<unsigned> sleeps;
  // Owns every queued request; Enqueue always accepts, so no request is refused under this fake.
  std::vector<std::unique_ptr<protocol::NetMsgBase>> sent;
  protocol::LoginSnd savedLogin;
  int heartbeatStarts = 0;
  int reconnectStarts = 0;
  bool stopping = false;
  std::string pictureServer;
  int pictureServerPort = 0;
  int restarts = 0;
  std::vector<std::wstring> opened;
  std::vector<std::wstring> sounds;
  std::vector<SYSTEMTIME> clocks;
  std::vector<std::vector<UpdateFile>> updates;

  bool StartMainConnection() override {
    ++connectAttempts;
    // Each refused attempt uses up one of failingConnects and later attempts succeed, while
    // connectAttempts counts both kinds.
    if (failingConnects > 0) {
      --failingConnects;
      return false;
    }
    return true;
  }
  bool Enqueue(std::unique_ptr<protocol::NetMsgBase> message) override {
    sent.push_back(std::move(message));
    return true;
  }
  int32_t UserId() const override { return userId; }
  void SetSavedLogin(const protocol::LoginSnd& login) override { savedLogin = login; }
  void StartHeartbeat() override { ++heartbeatStarts; }
  void StartReconnect() override { ++reconnectStarts; }
  void SetAppStopping() override { stopping = true; }
  void SetPictureServer(const std::string& address, int port) override {
    pictureServer = address;
    pictureServerPort = port;
  }
  std::string SavedUserName() override { return savedUserName; }
  void SaveUserName(const std::string& gbk) override { savedUserName = gbk; }
  void Sleep(unsigned milliseconds) override { sleeps.push_back(milliseconds); }
  bool RestartInUpdateMode() override {
    ++restarts;
    return true;
  }
  void OpenAddress(const std::wstring& address) override { opened.push_back(address); }
  void PlaySoundFile(const wchar_t* fileName) override { sounds.push_back(fileName); }
  std::string AdapterAddress() override { return adapter; }
  void SetLocalClock(const SYSTEMTIME& localTime) override { clocks.push_back(localTime); }
  int64_t PickDay() override { return pickedDay; }
  UpdateReport InstallUpdateFiles(const std::vector<UpdateFile>& files) override {
    updates.push_back(files);
    // Only the outcome is taken from updateOutcome; the report's other fields keep their defaults.
    UpdateReport report;
    report.outcome = updateOutcome;
    return report;
  }

  // The class names of the sent requests, in order.
  std::vector<std::string> SentNames() const {
    std::vector<std::string> names;
    // Uses each message's ClassName, in the order the requests were queued.
    for (const auto& m : sent) names.push_back(m->ClassName());
    return names;
  }
  template <class T>
  const T* Last() const {
    // Searches from the newest request backwards, matching on msgType, so it returns the latest
    // request of type T or nullptr. The cast relies on msgType identifying the class.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      if ((*it)->msgType == T::kType) return static_cast<const T*>(it->get());
    }
    return nullptr;
  }
};

}  // namespace yy::client::testing
