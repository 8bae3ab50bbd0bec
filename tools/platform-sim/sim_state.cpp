/*
 * Holds the simulator's changing server state and answers the requests that read or change it. The
 * constructor seeds the lists and balances from the data set's "replies" object, then may add
 * hostile records and generated tasks. Answer takes the mutex and lets published_ answer first;
 * otherwise it dispatches on msgType. Changing requests edit the vectors and balances and queue a
 * MoneyUpdateMsgSnd push, list queries filter the vectors, and detail queries fill the data set's
 * template replies from the matching record. A null result leaves the request to the data set, and
 * Complete later patches request ids and balances into replies that the state did not build.
 */
#include "tools/platform-sim/sim_state.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/text.h"
#include "client/protocol/requests.h"
#include "tools/platform-sim/json_fields.h"

namespace yy::sim {

using namespace protocol;

namespace {

// Converts UTF-8 literals to GBK text, the encoding every stored record and reply string uses
// here, so comparisons against client text match byte for byte.
std::string Gbk(const char* utf8) { return Utf8ToGbkLossy(utf8); }

// Local wall-clock time as "YYYY-MM-DD HH:MM:SS"; AddBadUser relies on the first 10 characters
// being the date.
std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Copies one list field of one seeded reply class into `out`; a missing replies object, class or
// field leaves `out` untouched rather than cleared.
template <class T>
void SeedList(const Json* replies, const char* replyClass, const char* field, std::vector<T>* out) {
  const Json* reply = replies ? replies->Find(replyClass) : nullptr;
  const Json* list = reply ? reply->Find(field) : nullptr;
  if (list) FieldsFromJson::Assign(*list, *out);
}

// Fills a whole message from the reply object named by T::kName, through T's own field visitor;
// absent means `out` keeps its defaults.
template <class T>
void SeedMessage(const Json* replies, T* out) {
  const Json* reply = replies ? replies->Find(T::kName) : nullptr;
  if (!reply) return;
  FieldsFromJson visitor(*reply);
  T::Fields(*out, visitor);
}

// A filter's text: empty matches everything, otherwise a part of the field.
bool Matches(const std::string& field, const std::string& wanted) {
  return wanted.empty() || field.find(wanted) != std::string::npos;
}

// The task list's type index (全部, 电脑单, 远程单, 手机单, 鹬鹬特价, 纠结电脑, 纠结手机).
bool OfType(int32_t orderKind, int32_t index) {
  // The special-price type is a bit flag, so it matches any orderKind with that bit set, e.g. 9
  // (8|1), not just 8.
  constexpr int32_t kSpecialPrice = 8;
  switch (index) {
    case 0: return true;
    case 1: return orderKind == 1;
    case 2: return orderKind == 2;
    case 3: return orderKind == 4;
    case 4: return (orderKind & kSpecialPrice) != 0;
    case 5: return orderKind == 17;
    case 6: return orderKind == 20;
    default: return false;
  }
}

// Reads one numeric field of a seeded reply, or `fallback` when the class or field is absent.
double Number(const Json* replies, const char* replyClass, const char* field, double fallback) {
  const Json* reply = replies ? replies->Find(replyClass) : nullptr;
  const Json* value = reply ? reply->Find(field) : nullptr;
  return value ? value->number : fallback;
}

// Texts that try to become markup, break a quoted value or overflow a cell.
const char* const kHostile[] = {
    "<a href=\"99\">99</a>\"'&",
    "</a><b>{a}</b>",
    "<br>换行&amp;&#60;",
};

}  // namespace

// Order matters: hostile records and generated tasks are added after seeding so NextTaskId
// continues past the data set's ids.
SimState::SimState(const Json& data, const StateOptions& options) {
  Seed(data.Find("replies"));
  if (options.hostile) AddHostile();
  if (options.extraTasks > 0) AddTasks(options.extraTasks);
}

void SimState::Seed(const Json* replies) {
  // Both balances default to 0 when the data set has no InitRcv.
  balance_ = Number(replies, "InitRcv", "balance", 0);
  frozen_ = Number(replies, "InitRcv", "frozen", 0);
  SeedList(replies, "SetAddrRcv", "addresses", &addresses_);
  SeedList(replies, "QueryTaskSetRcv", "sets", &sets_);
  SeedList(replies, "QueryTaskRcv", "tasks", &tasks_);
  // The data's tasks belong to its first set.
  for (const TaskRecord& t : tasks_) {
    // With no seeded sets, tasks get no taskSets_ entry, so any query filtered by a set id skips
    // them and their details report setId 0.
    if (!sets_.empty()) taskSets_[t.taskId] = sets_.front().setId;
  }
  SeedList(replies, "QueryTaskExpressRcv", "records", &shipping_);
  SeedList(replies, "QueryChatRcdRcv", "lines", &chat_);
  SeedList(replies, "QueryBadListRcv", "records", &blacklist_);
  SeedMessage(replies, &taskDetail_);
  SeedMessage(replies, &setDetail_);
  std::vector<ExpressPrice> prices;
  SeedList(replies, "QueryExpressInfoRcv", "prices", &prices);
  // Only the first price is charged per waybill; with no prices the member default of 3.0 stays.
  if (!prices.empty()) waybillPrice_ = prices.front().price;
}

void SimState::AddHostile() {
  // 10000 characters, to test that a single cell can hold an overlong value.
  const std::string longText(10000, 'W');
  TaskSetRecord set;
  // A fixed id above the data set's, so published sets later get 600 and up through the max+1 rule
  // in Answer.
  set.setId = 599;
  set.sellerName = Gbk(kHostile[0]);
  set.status = 1;
  set.taskTotal = 1;
  set.remainingCount = 1;
  set.createdAt = "2024-06-18 11:00:00";
  set.endReason = Gbk(kHostile[1]);
  sets_.push_back(set);
  // Three tasks, each with the hostile texts rotated across fields so every text lands in buyer,
  // worker and seller columns; task 2's worker is the long text instead.
  for (int i = 0; i < 3; ++i) {
    TaskRecord task;
    // Ids 109990-109992, above the data set's ids, so NextTaskId afterwards returns 109993.
    task.taskId = 109990 + i;
    task.buyer = Gbk(kHostile[i]);
    task.status = i;
    task.createdAt = "2024-06-18 11:0" + std::to_string(i) + ":00";
    task.workerAccount = i == 2 ? longText : Gbk(kHostile[(i + 1) % 3]);
    task.sellerId = Gbk(kHostile[(i + 2) % 3]);
    task.remark = Gbk(kHostile[i]);
    taskSets_[task.taskId] = set.setId;
    tasks_.push_back(task);
  }
  addresses_.push_back(Gbk("<a href=\"x\">张三</a> 13800138000 江苏省 南京市 玄武区 \"中山路\"{1}"));
  ChatLine line;
  line.fromId = "330100199001010011";
  line.toId = "S10001";
  line.text = Gbk(kHostile[0]);
  line.time = "2024-06-18 11:00:00";
  line.taskId = 109990;
  chat_.push_back(line);
  BlacklistRecord bad;
  bad.workerIdCard = "330100199001018888";
  bad.workerAccount = Gbk(kHostile[1]);
  bad.addedAt = "2024-06-01";
  blacklist_.push_back(bad);
}

// One past the largest task id, never below 100001; e.g. tasks up to 100004 give 100005.
int32_t SimState::NextTaskId() const {
  int32_t last = 100000;
  for (const TaskRecord& t : tasks_) last = std::max(last, t.taskId);
  return last + 1;
}

void SimState::AddTasks(int count) {
  static const char* const kWorkers[] = {"小鹬", "tb_buyer_", "jd_user_", "鹬友"};
  int32_t id = NextTaskId();
  // The generated tasks get no taskSets_ entry, so set-filtered task queries never return them.
  tasks_.reserve(tasks_.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i, ++id) {
    TaskRecord task;
    task.taskId = id;
    task.buyer = "tb_buyer_" + std::to_string(id);
    // orderKind cycles 1..4; OfType's phone index maps to 4, so every list type but the
    // special-price ones is populated.
    task.orderKind = 1 + i % 4;
    task.status = i % 5 - 1;  // -1 … 3
    char time[32];
    // Day 1-28, hour 0-23, minute 0-59, second by a stride of 7, so times differ but stay valid.
    std::snprintf(time, sizeof time, "2024-06-%02d %02d:%02d:%02d", 1 + i % 28, i % 24, i % 60, (i * 7) % 60);
    task.createdAt = time;
    task.workerAccount = Gbk(kWorkers[i % 4]) + std::to_string(i);
    task.sellerId = Gbk("鹬鹬旗舰店");
    task.remark = i % 3 == 0 ? Gbk("请尽快发货") : "";
    tasks_.push_back(task);
    // Only status 2 and 3 tasks (i%5 of 3 or 4) get a shipping record, and only even i among them
    // a waybill; e.g. i=3 gives an unshipped record, i=4 a shipped one numbered YT880000004.
    if (task.status == 2 || task.status == 3) {
      ShippingRecord record;
      record.taskId = id;
      record.status = task.status;
      record.endedAt = time;
      record.workerAccount = task.workerAccount;
      record.sellerId = task.sellerId;
      if (i % 2 == 0) {
        record.expressCompany = Gbk("圆通快递");
        record.waybillNo = "YT" + std::to_string(880000000 + i);
        record.shippedAt = time;
      }
      shipping_.push_back(record);
    }
  }
}

// The balance push sent after every money-changing request; it reads the members without locking,
// so callers hold the mutex.
std::unique_ptr<NetMsgBase> SimState::MoneyPush() const {
  auto push = std::make_unique<MoneyUpdateMsgSnd>();
  push->balance = balance_;
  push->frozen = frozen_;
  return push;
}

std::unique_ptr<NetMsgBase> SimState::Answer(const NetMsgBase& request,
                                             std::vector<std::unique_ptr<NetMsgBase>>* pushes) {
  // Held for the whole dispatch; TaskDetail, TaskSetDetail and AnswerUrgeOrDelete rely on it.
  // Complete takes this non-recursive mutex for InitRcv, so it must not be called from inside
  // Answer.
  std::lock_guard<std::mutex> lock(mutex_);
  // A set remembered by published_ answers first, so the state's own handling below runs only when
  // published_ returns null.
  if (auto reply = published_.Answer(request)) return reply;
  switch (request.msgType) {
    case SetAddrSnd::kType: {
      const auto& ask = static_cast<const SetAddrSnd&>(request);
      // An empty address is never added; delete removes every equal entry, and a missing one
      // leaves the list as it was.
      if (ask.operation == SetAddrSnd::kAdd && !ask.address.empty()) addresses_.push_back(ask.address);
      if (ask.operation == SetAddrSnd::kDelete)
        addresses_.erase(std::remove(addresses_.begin(), addresses_.end(), ask.address), addresses_.end());
      auto reply = std::make_unique<SetAddrRcv>();
      reply->addresses = addresses_;
      return reply;
    }
    case PublishTaskSnd::kType:
    case PublishTaskShaituSnd::kType: {
      // Both publish classes are read through PublishTaskSnd, so the Shaitu request must share its
      // layout for the fields used here.
      const auto& ask = static_cast<const PublishTaskSnd&>(request);
      TaskSetRecord set;
      set.setId = 501;
      // New id is max(501, largest existing id + 1); with the data set's 501 and 502 it is 503.
      for (const TaskSetRecord& s : sets_) set.setId = std::max(set.setId, s.setId + 1);
      set.sellerName = ask.shopName;
      // A negative count costs nothing; e.g. principal 100 and 3 tasks freeze 300, turning a
      // balance of 5230.5 into 4930.5 and frozen 860 into 1160.
      set.totalAmount = ask.principal * std::max(ask.taskCount, 0);
      set.status = 1;
      set.taskTotal = ask.taskCount;
      set.remainingCount = ask.taskCount;
      set.createdAt = Now();
      int32_t id = NextTaskId();
      // At most 1000 tasks are created, while taskTotal and remainingCount keep the requested
      // count.
      for (int i = 0; i < ask.taskCount && i < 1000; ++i) {
        TaskRecord task;
        task.taskId = id++;
        task.orderKind = ask.orderKind;
        task.status = -1;
        task.createdAt = set.createdAt;
        task.sellerId = ask.shopName;
        taskSets_[task.taskId] = set.setId;
        tasks_.push_back(task);
      }
      // Inserted at the front so set lists show the newest first.
      sets_.insert(sets_.begin(), set);
      published_.Remember(set.setId, request, set.createdAt);
      balance_ -= set.totalAmount;
      frozen_ += set.totalAmount;
      pushes->push_back(MoneyPush());
      auto reply = std::make_unique<PublishTaskRcv>();
      reply->setId = set.setId;
      return reply;
    }
    case CancelPublishTaskSnd::kType: {
      const auto& ask = static_cast<const CancelPublishTaskSnd&>(request);
      auto reply = std::make_unique<CancelPublishTaskRcv>();
      auto it = std::find_if(sets_.begin(), sets_.end(), [&](const TaskSetRecord& s) { return s.setId == ask.setId; });
      // Unknown sets and sets no longer at status 1 are refused, so a second cancel of the same
      // set fails; -1 goes out as 255 in the unsigned field.
      if (it == sets_.end() || it->status != 1) {
        reply->result = static_cast<uint8_t>(-1);
        return reply;
      }
      it->status = 2;
      published_.SetStatus(it->setId, 2);
      it->cancelledCount = it->remainingCount;
      it->remainingCount = 0;
      it->endReason = Gbk("商家取消");
      // Refunds the share of remaining tasks: total 300 with 2 of 3 remaining gives 200, all 3
      // give 300. A set with taskTotal 0 refunds nothing. Frozen is clamped at 0 so it never goes
      // negative.
      const double refund = it->taskTotal > 0 ? it->totalAmount * it->cancelledCount / it->taskTotal : 0;
      balance_ += refund;
      frozen_ = std::max(0.0, frozen_ - refund);
      pushes->push_back(MoneyPush());
      return reply;
    }
    // The date a list query carries is not applied: pages 2 and 14 send the server's day on their
    // first visit and show the records of earlier days, so its meaning is not a day's filter.
    case QueryTaskSetSnd::kType: {
      const auto& ask = static_cast<const QueryTaskSetSnd&>(request);
      auto reply = std::make_unique<QueryTaskSetRcv>();
      for (const TaskSetRecord& s : sets_) {
        // Status 0 keeps every set, 1 only running sets, and any other value only sets not at
        // status 1.
        const bool status = ask.status == 0 || (ask.status == 1 ? s.status == 1 : s.status != 1);
        if (status && Matches(s.sellerName, ask.shopName)) reply->sets.push_back(s);
      }
      return reply;
    }
    case QueryTaskSnd::kType: {
      const auto& ask = static_cast<const QueryTaskSnd&>(request);
      auto reply = std::make_unique<QueryTaskRcv>();
      for (const TaskRecord& t : tasks_) {
        auto set = taskSets_.find(t.taskId);
        // A set filter of 0 means any set; with a non-zero filter, tasks that have no set entry
        // are dropped.
        if (ask.setId != 0 && (set == taskSets_.end() || set->second != ask.setId)) continue;
        // The status index is the status code (1 进行中 ... 6 已追评; 5 需评价 matches no code).
        if (ask.status != 0 && t.status != ask.status) continue;
        if (!OfType(t.orderKind, ask.taskType) || !Matches(t.workerAccount, ask.workerAccount) ||
            !Matches(t.sellerId, ask.shopName)) {
          continue;
        }
        reply->tasks.push_back(t);
      }
      return reply;
    }
    case QueryTaskExpressSnd::kType: {
      const auto& ask = static_cast<const QueryTaskExpressSnd&>(request);
      auto reply = std::make_unique<QueryTaskExpressRcv>();
      for (const ShippingRecord& r : shipping_) {
        // Shipping status 1 keeps unshipped records (no waybill), 2 shipped ones, any other value
        // all.
        if (ask.shippingStatus == 1 && !r.waybillNo.empty()) continue;
        if (ask.shippingStatus == 2 && r.waybillNo.empty()) continue;
        if (Matches(r.workerAccount, ask.workerAccount) && Matches(r.sellerId, ask.shopName)) reply->records.push_back(r);
      }
      return reply;
    }
    case QueryTaskDetailSnd::kType:
      return TaskDetail(static_cast<const QueryTaskDetailSnd&>(request).taskId);
    case QueryTaskSetDetailSnd::kType:
      return TaskSetDetail(static_cast<const QueryTaskSetDetailSnd&>(request).setId);
    case BandTaskExpressSnd::kType: {
      const auto& ask = static_cast<const BandTaskExpressSnd&>(request);
      auto reply = std::make_unique<BandTaskExpressRcv>();
      int bought = 0;
      // Only records without a waybill get one and are charged, so an unknown id, an already
      // shipped task or a repeated id costs nothing; e.g. ids 100001, 100003, 424242 buy one
      // waybill.
      for (int32_t id : ask.taskIds) {
        for (ShippingRecord& r : shipping_) {
          if (r.taskId != id || !r.waybillNo.empty()) continue;
          r.expressCompany = ask.expressCompany;
          r.waybillNo = "YY" + std::to_string(900000000 + id);
          r.shippedAt = Now();
          ++bought;
        }
      }
      balance_ -= waybillPrice_ * bought;
      // The push is sent even when nothing was bought.
      pushes->push_back(MoneyPush());
      return reply;
    }
    case ChongzhiWithMoneySnd::kType: {
      const auto& ask = static_cast<const ChongzhiWithMoneySnd&>(request);
      // Non-positive amounts leave the balance alone but still get a reply and a push.
      if (ask.amount > 0) balance_ += ask.amount;
      pushes->push_back(MoneyPush());
      return std::make_unique<ChongzhiWithMoneyRcv>();
    }
    case ZhuipingCSnd::kType:
      published_.RememberFollowUp(static_cast<const ZhuipingCSnd&>(request));
      return nullptr;  // the data set answers
    case ChatMsgSnd::kType: {
      const auto& chat = static_cast<const ChatMsgSnd&>(request);
      // Positional initialisation in ChatLine's field order, the first member left
      // value-initialised.
      chat_.push_back(ChatLine{{}, chat.fromId, chat.toId, chat.kind, chat.text, chat.time, chat.taskId});
      return nullptr;  // chat lines get no reply
    }
    case QueryChatRcdSnd::kType: {
      const auto& ask = static_cast<const QueryChatRcdSnd&>(request);
      auto reply = std::make_unique<QueryChatRcdRcv>();
      for (const ChatLine& line : chat_) {
        if (line.taskId == ask.taskId) reply->lines.push_back(line);
      }
      return reply;
    }
    case QueryBadListSnd::kType: {
      auto reply = std::make_unique<QueryBadListRcv>();
      reply->records = blacklist_;
      return reply;
    }
    case AddBadUserSnd::kType: {
      const auto& ask = static_cast<const AddBadUserSnd&>(request);
      BlacklistRecord bad;
      bad.workerIdCard = ask.workerId;
      bad.workerAccount = ask.workerAccount;
      // Keeps only the YYYY-MM-DD part of Now().
      bad.addedAt = Now().substr(0, 10);
      blacklist_.push_back(bad);
      return std::make_unique<AddBadUserRcv>();
    }
    default:
      // Every request class not handled above goes through AnswerUrgeOrDelete, still under the
      // lock.
      return AnswerUrgeOrDelete(request);
  }
}

std::unique_ptr<NetMsgBase> SimState::TaskDetail(int32_t taskId) const {
  auto task = std::find_if(tasks_.begin(), tasks_.end(), [&](const TaskRecord& t) { return t.taskId == taskId; });
  if (task == tasks_.end()) return nullptr;
  // Starts from a copy of the data set's detail so fields a TaskRecord lacks keep the data set's
  // values, then overrides the ones the list shows so list and detail agree.
  auto reply = std::make_unique<QueryTaskDetailRcv>(taskDetail_);
  reply->taskId = task->taskId;
  reply->orderKind = task->orderKind;
  reply->status = task->status;
  reply->workerAccount = task->workerAccount;
  reply->shopName = task->sellerId;
  reply->remark = task->remark;
  auto set = taskSets_.find(task->taskId);
  reply->setId = set != taskSets_.end() ? set->second : 0;
  for (const TaskSetRecord& s : sets_) {
    // Principal is the set's per-task share, e.g. 300 over 3 tasks is 100; it stays at the data
    // set's value when the set is unknown or has no tasks.
    if (s.setId == reply->setId && s.taskTotal > 0) reply->principal = s.totalAmount / s.taskTotal;
  }
  // The worker's chat id: none before a worker takes the task; the data set's for its own task,
  // one per task otherwise (the chat lines of a task name it).
  if (task->workerAccount.empty()) {
    reply->peerChatId.clear();
  } else if (task->taskId != taskDetail_.taskId) {
    reply->peerChatId.clear();
    for (const ChatLine& line : chat_) {
      // The last line of this task sent by anyone but me names the peer.
      if (line.taskId == task->taskId && line.fromId != reply->myChatId) reply->peerChatId = line.fromId;
    }
    if (reply->peerChatId.empty()) {
      char id[32];
      // With no such line, a fixed 14-digit prefix plus the task id's last four digits is used,
      // e.g. task 100002 ends in "0002", so each task gets a stable, distinct-looking id.
      std::snprintf(id, sizeof id, "33010019900101%04d", static_cast<int>(task->taskId % 10000));
      reply->peerChatId = id;
    }
  }
  reply->urged = false;
  for (const ShippingRecord& r : shipping_) {
    // True when any shipping record of the task is urged.
    if (r.taskId == task->taskId && r.urged) reply->urged = true;
  }
  return reply;
}

std::unique_ptr<NetMsgBase> SimState::TaskSetDetail(int32_t setId) const {
  auto set = std::find_if(sets_.begin(), sets_.end(), [&](const TaskSetRecord& s) { return s.setId == setId; });
  if (set == sets_.end()) return nullptr;
  // Same approach as TaskDetail: the data set's set detail with the record's fields laid over it.
  auto reply = std::make_unique<QueryTaskSetDetailRcv>(setDetail_);
  reply->setId = set->setId;
  reply->shopName = set->sellerName;
  reply->taskCount = set->taskTotal;
  // Accepted counts done plus running tasks.
  reply->acceptedCount = set->doneCount + set->runningCount;
  reply->createdAt = set->createdAt;
  reply->status = set->status;
  if (set->taskTotal > 0) reply->principal = set->totalAmount / set->taskTotal;
  return reply;
}

void SimState::Complete(const NetMsgBase& request, NetMsgBase* reply, const Json* keep) const {
  // A field counts as kept only when `keep` exists and names it; with no `keep`, every echo
  // overwrites.
  auto named = [keep](const char* field) { return keep && keep->Find(field); };
  auto echo = [&](const char* field, int32_t& target, int32_t value) {
    if (!named(field)) target = value;
  };
  switch (reply->msgType) {
    case QueryTaskDetailRcv::kType:
      if (request.msgType == QueryTaskDetailSnd::kType)
        echo("taskId", static_cast<QueryTaskDetailRcv*>(reply)->taskId, static_cast<const QueryTaskDetailSnd&>(request).taskId);
      break;
    case QueryTaskSetDetailRcv::kType:
      if (request.msgType == QueryTaskSetDetailSnd::kType)
        echo("setId", static_cast<QueryTaskSetDetailRcv*>(reply)->setId, static_cast<const QueryTaskSetDetailSnd&>(request).setId);
      break;
    case QueryShaituInfoRcv::kType:
      if (request.msgType == QueryShaituInfoSnd::kType)
        echo("forTaskId", static_cast<QueryShaituInfoRcv*>(reply)->forTaskId, static_cast<const QueryShaituInfoSnd&>(request).taskId);
      break;
    case QueryUserOnlineRcv::kType:
      if (request.msgType == QueryUserOnlineSnd::kType)
        echo("taskId", static_cast<QueryUserOnlineRcv*>(reply)->taskId, static_cast<const QueryUserOnlineSnd&>(request).taskId);
      break;
    case InitRcv::kType: {
      // The only branch that reads the state, so the only one that locks.
      std::lock_guard<std::mutex> lock(mutex_);
      auto* init = static_cast<InitRcv*>(reply);
      if (!named("balance")) init->balance = balance_;
      if (!named("frozen")) init->frozen = frozen_;
      break;
    }
    default:
      break;
  }
}

std::string SimState::Summary() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t shipped = 0;
  // Shipped means the record has a waybill number; records without one count only in the shipping
  // list.
  for (const ShippingRecord& r : shipping_) shipped += !r.waybillNo.empty();
  char money[64];
  std::snprintf(money, sizeof money, " balance=%.2f frozen=%.2f", balance_, frozen_);
  return "addresses=" + std::to_string(addresses_.size()) + " sets=" + std::to_string(sets_.size()) +
         " tasks=" + std::to_string(tasks_.size()) + " shipped=" + std::to_string(shipped) +
         " chat=" + std::to_string(chat_.size()) + " blacklist=" + std::to_string(blacklist_.size()) + money;
}

}  // namespace yy::sim
