/*
 * Turns the catalogue into two lookup tables, one for classes the client receives and one for
 * classes it sends. Each row pairs a type code with a factory, and each table is sorted once on
 * first use and then searched by binary search. The file also holds the repeat table for requests
 * and RepeatOf, which checks the query form of SetAddrSnd before scanning that table.
 */
#include "client/protocol/catalogue.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace yy::protocol {
namespace {

using Factory = std::unique_ptr<NetMsgBase> (*)();

// One row of a lookup table: a type code and a function that makes a fresh object of its class.
struct Entry {
  int32_t type;
  Factory create;
};

template <class T>
std::unique_ptr<NetMsgBase> Make() {
  return std::make_unique<T>();
}

// Sorted tables built once from the catalogue; a code maps to one class per direction.
template <int kWanted>
std::vector<Entry> BuildTable() {
  // kWanted is a flow bit, and a class whose kFlow has that bit joins the table, so a class
  // flagged both ways appears in both tables. Sorting by type is what lets Lookup use lower_bound.
  std::vector<Entry> table;
  ForEachMessageClass([&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    if (T::kFlow & kWanted) table.push_back(Entry{T::kType, &Make<T>});
  });
  std::sort(table.begin(), table.end(),
            [](const Entry& a, const Entry& b) { return a.type < b.type; });
  return table;
}

std::unique_ptr<NetMsgBase> Lookup(const std::vector<Entry>& table, int32_t type) {
  // lower_bound gives the first row whose type is not below the code; a missing code lands on a
  // larger type or on the end, and yields null instead of an object.
  auto it = std::lower_bound(table.begin(), table.end(), type,
                             [](const Entry& e, int32_t t) { return e.type < t; });
  if (it == table.end() || it->type != type) return nullptr;
  return it->create();
}

// RepeatOf reads this with a linear scan in which the first matching row wins, and RepeatTable
// hands it out whole.
constexpr RepeatRule kRepeatTable[] = {
    // Asking again tells the same thing (or logs in again).
    {LoginSnd::kType, Repeat::kSafe},
    {InitSnd::kType, Repeat::kSafe},
    {QueryMoneyChangeSnd::kType, Repeat::kSafe},
    {ChongzhiSnd::kType, Repeat::kSafe},  // the platform's recharge accounts
    {QueryChongzhiRcdSnd::kType, Repeat::kSafe},
    {QueryTixianRcdSnd::kType, Repeat::kSafe},
    {QueryChatRcdSnd::kType, Repeat::kSafe},
    {DownloadPicSnd::kType, Repeat::kSafe},
    {QueryUserOnlineSnd::kType, Repeat::kSafe},
    {QueryRewordInfoSnd::kType, Repeat::kSafe},
    {QueryShaituInfoSnd::kType, Repeat::kSafe},
    {HeartbeatSnd::kType, Repeat::kSafe},
    {QueryTaskSnd::kType, Repeat::kSafe},
    {QueryTaskDetailSnd::kType, Repeat::kSafe},
    {QueryZhuiPingCSnd::kType, Repeat::kSafe},
    {QueryTaskSetSnd::kType, Repeat::kSafe},
    {QueryTaskSetDetailSnd::kType, Repeat::kSafe},
    {QueryBadListSnd::kType, Repeat::kSafe},
    {QueryDuizhangSnd::kType, Repeat::kSafe},
    {QueryTaskExpressSnd::kType, Repeat::kSafe},
    {QueryExpressInfoSnd::kType, Repeat::kSafe},
    // Each of these creates, pays, cancels, adds, removes, says or changes something.
    {RegisterSnd::kType, Repeat::kOnce},
    {ModifyPwdSnd::kType, Repeat::kOnce},
    {ChatMsgSnd::kType, Repeat::kOnce},
    {TixianSnd::kType, Repeat::kOnce},
    {ChongzhiWithMoneySnd::kType, Repeat::kOnce},
    {UpdateTaskStatusSnd::kType, Repeat::kOnce},
    {TrueNameInfoSnd::kType, Repeat::kOnce},
    {AddIntroducerSnd::kType, Repeat::kOnce},
    {SetAddrSnd::kType, Repeat::kOnce},  // its query operation: see RepeatOf
    {AddUserMacSnd::kType, Repeat::kOnce},
    {ModifyBankBackInfoSnd::kType, Repeat::kOnce},
    {PublishTaskSnd::kType, Repeat::kOnce},
    {CancelPublishTaskSnd::kType, Repeat::kOnce},
    {AskMonitorSnd::kType, Repeat::kOnce},
    {AskShouhuoSnd::kType, Repeat::kOnce},
    {AddBadUserSnd::kType, Repeat::kOnce},
    {DelBadUserSnd::kType, Repeat::kOnce},
    {BandTaskExpressSnd::kType, Repeat::kOnce},
    {AddTaskCommentSnd::kType, Repeat::kOnce},
    {BuyAgainSnd::kType, Repeat::kOnce},
    {ZhuipingCSnd::kType, Repeat::kOnce},
    {PublishTaskShaituSnd::kType, Repeat::kOnce},
};

}  // namespace

const RepeatRule* RepeatTable(size_t* count) {
  *count = std::size(kRepeatTable);
  return kRepeatTable;
}

Repeat RepeatOf(const NetMsgBase& message) {
  // dynamic_cast gives null for any other class, so only a SetAddrSnd carrying its own type code
  // and operation kQuery becomes kSafe here; its other operations fall through to the kOnce row.
  if (const auto* address = dynamic_cast<const SetAddrSnd*>(&message)) {
    if (address->msgType == SetAddrSnd::kType && address->operation == SetAddrSnd::kQuery)
      return Repeat::kSafe;
  }
  for (const RepeatRule& rule : kRepeatTable) {
    if (rule.type == message.msgType) return rule.repeat;
  }
  // A type with no row, such as a reply class, is never repeated.
  return Repeat::kOnce;
}

std::unique_ptr<NetMsgBase> CreateReceived(int32_t type) {
  // A function-local static is built on the first call, with C++ guaranteeing a single
  // initialization even across threads, and is reused afterwards.
  static const std::vector<Entry> table = BuildTable<kToClient>();
  return Lookup(table, type);
}

std::unique_ptr<NetMsgBase> CreateSent(int32_t type) {
  static const std::vector<Entry> table = BuildTable<kToServer>();
  return Lookup(table, type);
}

}  // namespace yy::protocol
