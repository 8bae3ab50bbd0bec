// Pages 11 (referral rewards) and 12 (worker blacklist), the introducer window's requests and
// answers, and the answers to blacklist additions and task invitations sent from chat windows.
#pragma once

#include <string>
#include <vector>

#include "client/ui/frame/page_controller_win.h"
#include "client/ui/frame/record_list_win.h"

namespace yy::client {

// Opens the introducer window over the main window (from Btn3GetMoney, at session start and
// from any page that needs it).
void ShowAddIntroducer(PageHost& host);
// Before a publish: when no introducer is on record, opens the introducer window and returns
// true (the caller goes on or not as it decides); false when there is one already.
bool AskIntroducerIfMissing(PageHost& host);

class CReferralPages : public PageController {
 public:
  // The timer that opens the introducer window after the session data, once the window is idle.
  static constexpr UINT kTimerAskIntroducer = 0x5E11;

  explicit CReferralPages(PageHost& host) : PageController(host) {}

  void OnCreate() override;
  void OnSessionData(const protocol::InitRcv& reply) override;
  void OnTimer(UINT id) override;
  bool OnClick(const std::wstring& name, DuiLib::CControlUI& sender) override;
  bool OnListLink(const std::wstring& list, int row, int link) override;
  std::vector<unsigned> Replies() const override;
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

  void QueryRewards();
  void QueryBlacklist();

 private:
  enum LinkAction { kCopyAccount, kDelete };

  void FillRewards(const protocol::QueryRewordInfoRcv& reply);
  void FillBlacklist(const std::vector<protocol::BlacklistRecord>& records);
  void Delete(int row);
  void OnIntroducerAnswer(uint8_t result);

  RecordList<protocol::ReferralRecord> rewards_;
  RecordList<protocol::BlacklistRecord> blacklist_;
};

}  // namespace yy::client
