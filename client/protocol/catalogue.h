// The complete message catalogue: every class, and lookups from a type code to a class.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>

#include "client/protocol/replies.h"
#include "client/protocol/requests.h"

namespace yy::protocol {

// Every message class once. Code that must handle each class (the lookups below, tests, the
// simulator) walks this list, so a class added here is covered everywhere.
using AllMessages = std::tuple<
    // requests
    RegisterSnd, LoginSnd, InitSnd, ModifyPwdSnd, ChatMsgSnd, QueryMoneyChangeSnd, ChongzhiSnd,
    TixianSnd, ChongzhiWithMoneySnd, QueryChongzhiRcdSnd, QueryTixianRcdSnd, QueryChatRcdSnd,
    DownloadPicSnd, UpdateTaskStatusSnd, QueryUserOnlineSnd, TrueNameInfoSnd, AddIntroducerSnd,
    QueryRewordInfoSnd, SetAddrSnd, AddUserMacSnd, ModifyBankBackInfoSnd, QueryShaituInfoSnd,
    HeartbeatSnd, QueryTaskSnd, QueryTaskDetailSnd, QueryZhuiPingCSnd, PublishTaskSnd,
    CancelPublishTaskSnd, QueryTaskSetSnd, QueryTaskSetDetailSnd, AskMonitorSnd, AskShouhuoSnd,
    QueryBadListSnd, AddBadUserSnd, DelBadUserSnd, QueryDuizhangSnd, QueryTaskExpressSnd,
    BandTaskExpressSnd, QueryExpressInfoSnd, AddTaskCommentSnd, BuyAgainSnd, ZhuipingCSnd,
    PublishTaskShaituSnd,
    // replies and pushes
    RegisterRcv, LoginRcv, InitRcv, ModifyPwdRcv, QueryMoneyChangeRcv, ChongzhiRcv, TixianRcv,
    BindAlipayRcv, ChongzhiWithMoneyRcv, QueryChongzhiRcdRcv, QueryTixianRcdRcv, QueryChatRcdRcv,
    DownloadPicRcv, FileListRcv, QueryUserOnlineRcv, TrueNameInfoRcv, AddIntroducerRcv,
    QueryRewordInfoRcv, SetAddrRcv, SetTaskAddrRcv, SysMsgRcv, GetAdInfoRcv, ModifyBankBackInfoRcv,
    QueryShaituInfoRcv, ReadyRcv, QueryTaskRcv, QueryTaskDetailRcv, ChangeSmallRcv,
    QueryZhuiPingCRcv, MonitorDataSnd, PublishTaskRcv, CancelPublishTaskRcv, QueryTaskSetRcv,
    QueryTaskSetDetailRcv, AskMonitorRcv, AskShouhuoRcv, QueryBadListRcv, AddBadUserRcv,
    QueryDuizhangRcv, QueryTaskExpressRcv, BandTaskExpressRcv, QueryExpressInfoRcv,
    ModifyUserNameRcv, AddTaskCommentRcv, BuyAgainRcv, TaskAcceptMsgSnd, LogoutByOther,
    MoneyUpdateMsgSnd, NoticeSnd>;

namespace detail {
template <class F, size_t... I>
void ForEachMessageClass(F& f, std::index_sequence<I...>) {
  (f(static_cast<std::tuple_element_t<I, AllMessages>*>(nullptr)), ...);
}
}  // namespace detail

// Calls f(static_cast<T*>(nullptr)) for every class T of the catalogue, in list order.
template <class F>
void ForEachMessageClass(F&& f) {
  detail::ForEachMessageClass(f, std::make_index_sequence<std::tuple_size_v<AllMessages>>{});
}

// What may happen to a request whose connection died before the server acknowledged it. The
// protocol has no message ids, so the server cannot tell a repeat from a new request: only a
// request whose repetition changes nothing may be sent again on the next connection.
enum class Repeat {
  kSafe,  // queries and the like: sent again after a lost connection
  kOnce,  // creates, cancels, pays, withdraws, buys, adds, deletes, says or changes something:
          // never sent twice; its sender learns that the outcome is unknown
};

struct RepeatRule {
  int32_t type;
  Repeat repeat;
};

// The one table that decides, one row per request class (a class the client sends).
const RepeatRule* RepeatTable(size_t* count);

// The rule for one message about to be sent. SetAddrSnd is one class for a query, an addition
// and a removal: its query alone is safe to repeat. A code outside the table is kOnce.
Repeat RepeatOf(const NetMsgBase& message);

// A new, empty object of the class the client receives under `type` (replies, pushes, and the
// two classes that travel both ways); null for codes the client does not receive (including
// the acknowledgement, which has no class).
std::unique_ptr<NetMsgBase> CreateReceived(int32_t type);

// A new, empty object of the class the client sends under `type`; null otherwise. The
// platform side (the simulator) decodes what it receives with this.
std::unique_ptr<NetMsgBase> CreateSent(int32_t type);

}  // namespace yy::protocol
