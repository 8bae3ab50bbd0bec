/*
 * Runs the referral-reward and blacklist pages and the introducer prompt. After the session data,
 * a one-shot timer opens the introducer window when no referrer is recorded. Clicks send queries,
 * and replies arriving through OnReply fill the RecordLists or show result boxes. Blacklist
 * deletes remove the row at once and then ask the server for the list again.
 */
#include "client/ui/referrals/referral_pages_win.h"

#include "base/text.h"
#include "client/ui/referrals/add_introducer_wnd_win.h"
#include "client/ui/referrals/referral_rules.h"
#include "client/ui/frame/tip_wnd_win.h"

namespace yy::client {

using namespace protocol;

namespace {

// Reply notification codes (WM_USER + n).
constexpr unsigned kAddIntroducer = 37, kQueryReword = 38, kQueryBadList = 39, kAddBadUser = 40, kBuyAgain = 52;

// Text that does not convert gives an empty string.
std::wstring Wide(const char* utf8) { return Utf8ToWide(utf8).value_or(L""); }

}  // namespace

void ShowAddIntroducer(PageHost& host) {
  AddIntroducerWnd::Ask(host.Window(), host.Services(), host.Account().accountName, host.Account().phone);
}

bool AskIntroducerIfMissing(PageHost& host) {
  if (host.Account().hasReferrer) return false;
  ShowAddIntroducer(host);
  return true;
}

void CReferralPages::OnCreate() {
  rewards_.Attach(host().PaintManager(), L"list11reword");
  blacklist_.Attach(host().PaintManager(), L"list12badlist");
}

void CReferralPages::OnSessionData(const InitRcv& reply) {
  // The introducer button stays usable only while no referrer is on record.
  host().SetEnabled(L"Btn3GetMoney", !reply.hasReferrer);
  // Not from inside the reply: the other pages take the session data first.
  if (!reply.hasReferrer) host().PaintManager().SetTimer(host().PaintManager().GetRoot(), kTimerAskIntroducer, 10);
}

void CReferralPages::OnTimer(UINT id) {
  if (id != kTimerAskIntroducer) return;
  // Killing the timer first makes it fire once.
  host().PaintManager().KillTimer(host().PaintManager().GetRoot(), kTimerAskIntroducer);
  AskIntroducerIfMissing(host());
}

std::vector<unsigned> CReferralPages::Replies() const {
  return {kAddIntroducer, kQueryReword, kQueryBadList, kAddBadUser, kBuyAgain};
}

// Returns true only for the names handled here. Each query has two buttons that lead to it.
bool CReferralPages::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name == L"Btn3GetMoney") {
    ShowAddIntroducer(host());
  } else if (name == L"Btn11Query" || name == L"Btn3RewordRcd") {
    QueryRewards();
  } else if (name == L"Btn12Query" || name == L"Btn1BadList") {
    QueryBlacklist();
  } else {
    return false;
  }
  return true;
}

void CReferralPages::QueryRewards() {
  auto query = std::make_unique<QueryRewordInfoSnd>();
  query->userId = host().Services().UserId();
  query->phone = host().Account().phone;
  host().Services().Enqueue(std::move(query));
}

void CReferralPages::QueryBlacklist() {
  auto query = std::make_unique<QueryBadListSnd>();
  query->userId = host().Services().UserId();
  query->phone = host().Account().phone;
  host().Services().Enqueue(std::move(query));
}

void CReferralPages::FillRewards(const QueryRewordInfoRcv& reply) {
  rewards_.Clear();
  for (size_t i = 0; i < reply.records.size(); ++i) {
    // The first column is the row's index, counted from 0.
    std::vector<ListCell> cells = {TextCell(std::to_wstring(i))};
    for (const std::string& cell : RewardCells(reply.records[i])) cells.push_back(TextCell(Wide(cell.c_str())));
    rewards_.Add(reply.records[i], cells);
  }
  // The rewards page is selected here. The blacklist page is selected in OnReply, so the refill
  // after a delete leaves the current page alone.
  host().SelectPage(kPageRewards);
}

void CReferralPages::FillBlacklist(const std::vector<BlacklistRecord>& records) {
  blacklist_.Clear();
  for (size_t i = 0; i < records.size(); ++i) {
    const BlacklistRecord& r = records[i];
    // A row with no worker account gets a plain empty cell, with no copy link.
    blacklist_.Add(r, {TextCell(std::to_wstring(i)), TextCell(GbkToWideLossy(MaskedIdCard(r.workerIdCard))),
                       r.workerAccount.empty() ? TextCell(L"") : LinkCell(GbkToWideLossy(r.workerAccount), kCopyAccount),
                       TextCell(GbkToWideLossy(r.addedAt)), LinkCell(L"删除", kDelete)});
  }
}

bool CReferralPages::OnListLink(const std::wstring& list, int row, int link) {
  if (list != L"list12badlist") return false;
  const auto target = blacklist_.Link(row, link);
  // A link that no longer resolves, for example on a replaced list, is still treated as handled.
  if (!target) return true;
  if (target->action == kCopyAccount) {
    CopyWithTip(host().Services(), GbkToWideLossy(target->record->workerAccount));
  } else {
    Delete(row);
  }
  return true;
}

void CReferralPages::Delete(int row) {
  // The record is taken before the box: while it is open a new list may replace the rows, and
  // the row index would then name another worker.
  const BlacklistRecord* chosen = blacklist_.At(row);
  if (!chosen) return;
  const BlacklistRecord target = *chosen;
  // Nothing is sent if the merchant declines, or if the host started closing while the box was
  // open.
  if (host().Box(L"确定删除？", L"确定", MB_YESNO | MB_ICONQUESTION) != IDYES || host().Closing()) return;
  auto request = std::make_unique<DelBadUserSnd>();
  request->userId = host().Services().UserId();
  request->phone = host().Account().phone;
  request->workerIdCard = target.workerIdCard;  // from the row's record, never from cell text
  host().Services().Enqueue(std::move(request));
  // The row goes at once (wherever it is now); the delete has no answer, so the list is asked
  // for again to show what the server really kept.
  std::vector<BlacklistRecord> rest;
  bool removed = false;
  // Only the first record with that ID card is dropped; duplicates stay until the server's list
  // arrives.
  for (int i = 0; i < blacklist_.size(); ++i) {
    const BlacklistRecord* record = blacklist_.At(i);
    if (!record) continue;
    if (!removed && record->workerIdCard == target.workerIdCard) {
      removed = true;
      continue;
    }
    rest.push_back(*record);
  }
  FillBlacklist(rest);
  QueryBlacklist();
}

void CReferralPages::OnIntroducerAnswer(uint8_t result) {
  const IntroducerAnswer answer = IntroducerResult(result);
  if (answer.added) {
    host().SetEnabled(L"Btn3GetMoney", false);
    host().Account().hasReferrer = true;
  }
  host().Box(Wide(answer.text).c_str(), Wide(answer.caption).c_str());
  // On refusal the window opens again straight after the box, so the merchant can try another
  // number.
  if (!answer.added) ShowAddIntroducer(host());
}

void CReferralPages::OnReply(unsigned n, const NetMsgBase& message) {
  switch (n) {
    case kAddIntroducer:
      OnIntroducerAnswer(static_cast<const AddIntroducerRcv&>(message).result);
      break;
    case kQueryReword: {
      const auto& reply = static_cast<const QueryRewordInfoRcv&>(message);
      // A failed query shows a box and leaves the list and the page as they were.
      if (reply.result != 0) {
        host().Box(L"查询推荐奖励记录失败", L"");
        return;
      }
      FillRewards(reply);
      break;
    }
    case kQueryBadList: {
      const auto& reply = static_cast<const QueryBadListRcv&>(message);
      if (reply.result != 0) {
        host().Box(L"查询失败", L"遗憾");
        return;
      }
      FillBlacklist(reply.records);
      host().SelectPage(kPageBlacklist);
      break;
    }
    case kAddBadUser: {
      const uint8_t result = static_cast<const AddBadUserRcv&>(message).result;
      // The list is asked for again whatever the result, so it shows what the server now holds.
      QueryBlacklist();
      host().Box(Wide(AddBadUserText(result)).c_str(), result == 0 ? L"恭喜" : L"遗憾");
      break;
    }
    case kBuyAgain:
      host().Box(Wide(BuyAgainText(static_cast<const BuyAgainRcv&>(message).result)).c_str(), L"提示");
      break;
  }
}

}  // namespace yy::client
