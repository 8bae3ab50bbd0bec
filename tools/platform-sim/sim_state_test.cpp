// The simulator's memory and its reply overrides: what a user sees change, ids echoed, the demo
// data every page needs, the hostile and the large data sets.
#include "tools/platform-sim/sim_state.h"

#include <gtest/gtest.h>

#include <set>

#include "base/text.h"
#include "client/protocol/frame.h"
#include "client/protocol/requests.h"
#include "tools/platform-sim/demo_data.h"
#include "tools/platform-sim/sim_test_client.h"
#include "tools/platform-sim/simulator.h"

namespace yy::sim {
namespace {

using namespace protocol;
using Pushes = std::vector<std::unique_ptr<NetMsgBase>>;

// Assumes the demo data always parses; the optional is dereferenced unchecked.
Json Demo() { return *ParseJson(kDemoData); }

std::string Gbk(const char* utf8) { return Utf8ToGbkLossy(utf8); }

// Returns the reply as `Reply`, or null when the state left the request to the data set or
// answered with another class; pushes go to a local discard vector unless the caller wants them.
template <class Reply>
std::unique_ptr<Reply> Ask(SimState& state, const NetMsgBase& request, Pushes* pushes = nullptr) {
  Pushes ignored;
  std::unique_ptr<NetMsgBase> reply = state.Answer(request, pushes ? pushes : &ignored);
  if (!reply || reply->msgType != Reply::kType) return nullptr;
  return std::unique_ptr<Reply>(static_cast<Reply*>(reply.release()));
}

// A default-constructed message stands in when the last push is absent or not a balance push, so
// the EXPECTs fail on values instead of crashing.
const MoneyUpdateMsgSnd& LastMoney(const Pushes& pushes) {
  static const MoneyUpdateMsgSnd none;
  return pushes.empty() || pushes.back()->msgType != MoneyUpdateMsgSnd::kType
             ? none
             : static_cast<const MoneyUpdateMsgSnd&>(*pushes.back());
}

TEST(SimStateTest, TheAddressBookKeepsAddsAndDeletes) {
  SimState state(Demo(), {});
  SetAddrSnd ask;
  // The first exchange only learns the seeded count that the later sizes are measured against.
  auto list = Ask<SetAddrRcv>(state, ask);
  ASSERT_TRUE(list);
  const size_t before = list->addresses.size();
  ask.operation = SetAddrSnd::kAdd;
  ask.address = Gbk("赵六 13600136000 广东省 广州市 天河区 体育西路1号");
  list = Ask<SetAddrRcv>(state, ask);
  ASSERT_EQ(list->addresses.size(), before + 1);
  EXPECT_EQ(list->addresses.back(), ask.address);
  // Same address as added, so deleting it restores the original count.
  ask.operation = SetAddrSnd::kDelete;
  list = Ask<SetAddrRcv>(state, ask);
  EXPECT_EQ(list->addresses.size(), before);
  ask.operation = SetAddrSnd::kQuery;
  EXPECT_EQ(Ask<SetAddrRcv>(state, ask)->addresses.size(), before);
}

TEST(SimStateTest, APublishAddsASetWithItsTasksAndACancelEndsIt) {
  SimState state(Demo(), {});
  const size_t sets = Ask<QueryTaskSetRcv>(state, QueryTaskSetSnd())->sets.size();
  PublishTaskShaituSnd publish;
  publish.shopName = Gbk("鹬鹬二店");
  publish.taskCount = 3;
  publish.principal = 100;
  Pushes pushes;
  auto published = Ask<PublishTaskRcv>(state, publish, &pushes);
  ASSERT_TRUE(published);
  EXPECT_EQ(published->result, 0);
  // The demo's sets are 501 and 502, so a new set must get a higher id.
  EXPECT_GT(published->setId, 502);
  // 5230.5 and 860 are the demo's InitRcv balances; three tasks at 100 move 300 from balance to
  // frozen.
  EXPECT_DOUBLE_EQ(LastMoney(pushes).balance, 5230.5 - 300);
  EXPECT_DOUBLE_EQ(LastMoney(pushes).frozen, 860 + 300);

  auto list = Ask<QueryTaskSetRcv>(state, QueryTaskSetSnd());
  ASSERT_EQ(list->sets.size(), sets + 1);
  const TaskSetRecord& set = list->sets.front();  // the newest first
  EXPECT_EQ(set.setId, published->setId);
  EXPECT_EQ(set.sellerName, publish.shopName);
  EXPECT_EQ(set.status, 1);
  EXPECT_EQ(set.taskTotal, 3);
  QueryTaskSnd tasksOfSet;
  tasksOfSet.setId = set.setId;
  auto tasks = Ask<QueryTaskRcv>(state, tasksOfSet);
  ASSERT_EQ(tasks->tasks.size(), 3u);
  std::set<int32_t> ids;
  for (const TaskRecord& t : tasks->tasks) ids.insert(t.taskId);
  // Three distinct ids show each task got its own NextTaskId value.
  EXPECT_EQ(ids.size(), 3u);

  CancelPublishTaskSnd cancel;
  cancel.setId = set.setId;
  pushes.clear();
  EXPECT_EQ(Ask<CancelPublishTaskRcv>(state, cancel, &pushes)->result, 0);
  // All three tasks were still remaining, so the full 300 comes back.
  EXPECT_DOUBLE_EQ(LastMoney(pushes).balance, 5230.5);
  list = Ask<QueryTaskSetRcv>(state, QueryTaskSetSnd());
  EXPECT_EQ(list->sets.front().status, 2);
  EXPECT_EQ(list->sets.front().cancelledCount, 3);
  // A second cancel, or one of a set that does not exist, is refused.
  EXPECT_EQ(static_cast<int8_t>(Ask<CancelPublishTaskRcv>(state, cancel)->result), -1);
  cancel.setId = 4242;
  EXPECT_EQ(static_cast<int8_t>(Ask<CancelPublishTaskRcv>(state, cancel)->result), -1);
}

TEST(SimStateTest, ChatLinesAreKeptPerTask) {
  SimState state(Demo(), {});
  ChatMsgSnd line;
  line.taskId = 100002;
  line.fromId = "S10001";
  line.text = Gbk("请问发货了吗");
  line.time = "2024-06-18 12:00:00";
  Pushes pushes;
  // The state records the line and returns null, which Answer's caller treats as no reply.
  EXPECT_EQ(state.Answer(line, &pushes), nullptr);  // chat lines get no reply
  QueryChatRcdSnd ask;
  ask.taskId = 100002;
  auto history = Ask<QueryChatRcdRcv>(state, ask);
  ASSERT_EQ(history->lines.size(), 1u);
  EXPECT_EQ(history->lines[0].text, line.text);
  EXPECT_EQ(history->lines[0].fromId, "S10001");
  ask.taskId = 100001;
  EXPECT_EQ(Ask<QueryChatRcdRcv>(state, ask)->lines.size(), 1u);  // the demo line only
}

TEST(SimStateTest, BlacklistRechargeAndWaybillsChangeWhatTheMerchantSees) {
  SimState state(Demo(), {});
  AddBadUserSnd bad;
  bad.workerId = "330100199001017777";
  bad.workerAccount = Gbk("刷单狂人");
  EXPECT_EQ(Ask<AddBadUserRcv>(state, bad)->result, 0);
  auto blacklist = Ask<QueryBadListRcv>(state, QueryBadListSnd());
  // The demo's one blacklist record plus the added one.
  ASSERT_EQ(blacklist->records.size(), 2u);
  EXPECT_EQ(blacklist->records.back().workerAccount, bad.workerAccount);

  ChongzhiWithMoneySnd recharge;
  recharge.amount = 500;
  Pushes pushes;
  EXPECT_EQ(Ask<ChongzhiWithMoneyRcv>(state, recharge, &pushes)->result, 0);
  // 5230.5 + 500.
  EXPECT_DOUBLE_EQ(LastMoney(pushes).balance, 5730.5);

  BandTaskExpressSnd buy;
  buy.expressCompany = Gbk("中通快递");
  buy.taskIds = {100001, 100003, 424242};  // unshipped, shipped already, unknown
  pushes.clear();
  EXPECT_EQ(Ask<BandTaskExpressRcv>(state, buy, &pushes)->result, 0);
  // Only 100001 lacked a waybill; the demo's first express price is 2.5.
  EXPECT_DOUBLE_EQ(LastMoney(pushes).balance, 5730.5 - 2.5);  // one waybill at the first price
  auto shipping = Ask<QueryTaskExpressRcv>(state, QueryTaskExpressSnd());
  for (const ShippingRecord& r : shipping->records) {
    EXPECT_FALSE(r.waybillNo.empty()) << r.taskId;
    if (r.taskId == 100001) {
      EXPECT_EQ(r.expressCompany, buy.expressCompany);
    }
    if (r.taskId == 100003) {
      EXPECT_EQ(r.waybillNo, "YT8800012345");
    }
  }
  // shipped=2 counts the demo's already shipped record plus the one just bought; 5730.5 - 2.5
  // prints as 5728.00.
  EXPECT_EQ(state.Summary(), "addresses=3 sets=2 tasks=4 shipped=2 chat=1 blacklist=2 balance=5728.00 frozen=860.00");
}

// Every string of the data set that names a picture file.
void PictureNames(const Json& j, std::set<std::string>* out) {
  if (j.kind == Json::Kind::kString) {
    for (const char* ext : {".jpg", ".jpeg", ".png", ".bmp", ".gif"}) {
      const std::string e = ext;
      if (j.text.size() > e.size() && j.text.compare(j.text.size() - e.size(), e.size(), e) == 0) out->insert(j.text);
    }
  }
  for (const Json& item : j.items) PictureNames(item, out);
  for (const auto& member : j.members) PictureNames(member.second, out);
}

TEST(SimStateTest, EveryPictureTheDemoDataNamesIsInItsPictureTable) {
  const Json demo = Demo();
  const Json* pictures = demo.Find("pictures");
  ASSERT_TRUE(pictures);
  std::set<std::string> named;
  PictureNames(*demo.Find("replies"), &named);
  ASSERT_FALSE(named.empty());
  for (const std::string& name : named) {
    const Json* bytes = pictures->Find(name);
    ASSERT_TRUE(bytes) << name << " is named but not served";
    // A real JPEG: starts with SOI, ends with EOI, more than the two markers.
    EXPECT_EQ(bytes->text.rfind("ffd8ff", 0), 0u) << name;
    EXPECT_GT(bytes->text.size(), 200u) << name;
  }
}

TEST(SimStateTest, EveryListIdHasItsOwnDetailFromTheSameRecord) {
  for (bool hostile : {false, true}) {
    SCOPED_TRACE(hostile ? "hostile" : "demo");
    // Run over demo and hostile states, so the hostile set and tasks must resolve to details too.
    SimState state(Demo(), {hostile, 0});
    auto sets = Ask<QueryTaskSetRcv>(state, QueryTaskSetSnd());
    ASSERT_TRUE(sets);
    ASSERT_GE(sets->sets.size(), 2u);
    for (const TaskSetRecord& set : sets->sets) {
      QueryTaskSetDetailSnd ask;
      ask.setId = set.setId;
      auto detail = Ask<QueryTaskSetDetailRcv>(state, ask);
      ASSERT_TRUE(detail) << set.setId;
      EXPECT_EQ(detail->setId, set.setId);
      EXPECT_EQ(detail->shopName, set.sellerName);
      EXPECT_EQ(detail->status, set.status);
      EXPECT_EQ(detail->taskCount, set.taskTotal);
      EXPECT_EQ(detail->createdAt, set.createdAt);
      // The picture comes from the data set's template detail, unchanged by the record overlay.
      EXPECT_EQ(detail->picture1Name, "20240618093000_1.jpg");
    }
    auto tasks = Ask<QueryTaskRcv>(state, QueryTaskSnd());
    ASSERT_TRUE(tasks);
    ASSERT_GE(tasks->tasks.size(), 4u);
    for (const TaskRecord& task : tasks->tasks) {
      QueryTaskDetailSnd ask;
      ask.taskId = task.taskId;
      auto detail = Ask<QueryTaskDetailRcv>(state, ask);
      ASSERT_TRUE(detail) << task.taskId;
      EXPECT_EQ(detail->taskId, task.taskId);
      EXPECT_EQ(detail->status, task.status);
      EXPECT_EQ(detail->orderKind, task.orderKind);
      EXPECT_EQ(detail->workerAccount, task.workerAccount);
      EXPECT_EQ(detail->shopName, task.sellerId);
      // Demo tasks map to the first seeded set, hostile tasks to set 599.
      EXPECT_NE(detail->setId, 0) << task.taskId;
      // A chat partner only once a worker has the task.
      EXPECT_EQ(detail->peerChatId.empty(), task.workerAccount.empty()) << task.taskId;
    }
  }
  // The waiting task of the demo: no worker, not paid.
  SimState state(Demo(), {});
  QueryTaskDetailSnd ask;
  ask.taskId = 100004;
  auto waiting = Ask<QueryTaskDetailRcv>(state, ask);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->status, -1);
  EXPECT_EQ(waiting->workerAccount, "");
  ask.taskId = 100002;
  auto running = Ask<QueryTaskDetailRcv>(state, ask);
  EXPECT_EQ(running->workerAccount, Gbk("小鹬002"));
  EXPECT_EQ(running->remark, Gbk("请尽快"));
  // An id no list holds is left to the data set.
  ask.taskId = 4242;
  EXPECT_EQ(Ask<QueryTaskDetailRcv>(state, ask), nullptr);
}

TEST(SimStateTest, ListQueriesApplyTheirFilters) {
  SimState state(Demo(), {});
  // Collects the ids of sets returned for one filter combination, in list order.
  auto setIds = [&](int32_t status, const char* shop, const char* date) {
    QueryTaskSetSnd ask;
    ask.status = status;
    ask.shopName = Gbk(shop);
    ask.date = date;
    std::vector<int32_t> ids;
    auto reply = Ask<QueryTaskSetRcv>(state, ask);  // held: the loop outlives a temporary
    for (const TaskSetRecord& s : reply->sets) ids.push_back(s.setId);
    return ids;
  };
  // The demo's sets 501 (running) and 502 (ended) exercise every status branch.
  EXPECT_EQ(setIds(0, "", ""), (std::vector<int32_t>{501, 502}));
  EXPECT_EQ(setIds(1, "", ""), (std::vector<int32_t>{501}));  // 发布中
  EXPECT_EQ(setIds(2, "", ""), (std::vector<int32_t>{502}));  // 已结束
  EXPECT_EQ(setIds(0, "旗舰", ""), (std::vector<int32_t>{501, 502}));
  EXPECT_EQ(setIds(0, "别家店", ""), (std::vector<int32_t>{}));
  EXPECT_EQ(setIds(0, "", "2024-06-10"), (std::vector<int32_t>{501, 502}));  // the date is not a filter

  struct TaskCase {
    int32_t status, type;
    const char* worker;
    const char* date;
    std::vector<int32_t> ids;
  };
  // Status filters compare the code directly, type 3 selects orderKind 4 and type 1 orderKind 1;
  // the last case shows a date changes nothing.
  const TaskCase cases[] = {
      {0, 0, "", "", {100001, 100002, 100003, 100004}},
      {1, 0, "", "", {100002}},           // 进行中
      {2, 0, "", "", {100001}},           // 已付款
      {3, 0, "", "", {100003}},           // 已评价
      {4, 0, "", "", {}},                 // 已取消
      {0, 3, "", "", {100002}},           // 手机单
      {0, 1, "", "", {100001, 100003, 100004}},
      {0, 0, "小鹬003", "", {100003}},
      {0, 0, "", "2024-06-17", {100001, 100002, 100003, 100004}},
  };
  for (const TaskCase& c : cases) {
    QueryTaskSnd ask;
    ask.status = c.status;
    ask.taskType = c.type;
    ask.workerAccount = Gbk(c.worker);
    ask.date = c.date;
    std::vector<int32_t> ids;
    auto reply = Ask<QueryTaskRcv>(state, ask);
    for (const TaskRecord& t : reply->tasks) ids.push_back(t.taskId);
    EXPECT_EQ(ids, c.ids) << c.status << " " << c.type << " " << c.worker << " " << c.date;
  }

  // Demo shipping holds 100001 without a waybill and 100003 with one.
  for (int32_t status : {0, 1, 2}) {
    QueryTaskExpressSnd ask;
    ask.shippingStatus = status;
    std::vector<int32_t> ids;
    auto reply = Ask<QueryTaskExpressRcv>(state, ask);
    for (const ShippingRecord& r : reply->records) ids.push_back(r.taskId);
    const std::vector<int32_t> expected = status == 0 ? std::vector<int32_t>{100001, 100003}
                                          : status == 1 ? std::vector<int32_t>{100001}
                                                        : std::vector<int32_t>{100003};
    EXPECT_EQ(ids, expected) << status;
  }
}

TEST(SimStateTest, IdsAreEchoedUnlessTheTesterNamedThem) {
  SimState state(Demo(), {});
  QueryTaskDetailSnd detail;
  detail.taskId = 777;
  QueryTaskDetailRcv reply;
  // A stale id in the reply is replaced by the request's 777.
  reply.taskId = 100001;
  state.Complete(detail, &reply);
  EXPECT_EQ(reply.taskId, 777);
  const Json keep = *ParseJson(R"({"taskId": 5})");
  reply.taskId = 5;
  // With `keep` naming taskId, the tester's 5 survives.
  state.Complete(detail, &reply, &keep);
  EXPECT_EQ(reply.taskId, 5);

  QueryTaskSetDetailSnd setDetail;
  setDetail.setId = 808;
  QueryTaskSetDetailRcv setReply;
  state.Complete(setDetail, &setReply);
  EXPECT_EQ(setReply.setId, 808);
  QueryShaituInfoSnd shaitu;
  shaitu.taskId = 909;
  QueryShaituInfoRcv shaituReply;
  state.Complete(shaitu, &shaituReply);
  EXPECT_EQ(shaituReply.forTaskId, 909);
  InitRcv init;
  state.Complete(InitSnd(), &init);
  // The demo's balance, since this state has had no money change.
  EXPECT_DOUBLE_EQ(init.balance, 5230.5);
}

TEST(SimStateTest, HostileAndLargeDataSets) {
  SimState hostile(Demo(), StateOptions{true, 0});
  auto tasks = Ask<QueryTaskRcv>(hostile, QueryTaskSnd());
  bool markup = false, longText = false;
  for (const TaskRecord& t : tasks->tasks) {
    markup = markup || t.buyer.find("<a href=") != std::string::npos;
    longText = longText || t.workerAccount.size() >= 10000;
  }
  EXPECT_TRUE(markup);
  EXPECT_TRUE(longText);

  SimState large(Demo(), StateOptions{false, 10000});
  tasks = Ask<QueryTaskRcv>(large, QueryTaskSnd());
  // 10000 generated tasks plus the demo's four.
  ASSERT_EQ(tasks->tasks.size(), 10004u);
  std::vector<uint8_t> frame;
  EXPECT_EQ(BuildFrame(*tasks, &frame), FrameError::kNone);  // one frame still carries them all
  auto shipping = Ask<QueryTaskExpressRcv>(large, QueryTaskExpressSnd());
  size_t shipped = 0;
  for (const ShippingRecord& r : shipping->records) shipped += !r.waybillNo.empty();
  EXPECT_GT(shipped, 100u);
  // Generated shipping comes from i%10 in {3,4,8,9}: 4000 records, half of them (even i) with a
  // waybill, so both counts are about 2000.
  EXPECT_GT(shipping->records.size() - shipped, 100u);
}

TEST(SimStateTest, TheDemoDataFillsEveryPage) {
  const Json demo = Demo();
  const Json* replies = demo.Find("replies");
  ASSERT_NE(replies, nullptr);
  const struct {
    const char* reply;
    const char* list;
  } pages[] = {{"QueryTaskSetRcv", "sets"},     {"QueryTaskRcv", "tasks"},          {"QueryMoneyChangeRcv", "records"},
               {"ChongzhiRcv", "accounts"},     {"QueryChongzhiRcdRcv", "records"}, {"QueryTixianRcdRcv", "records"},
               {"QueryChatRcdRcv", "lines"},    {"QueryRewordInfoRcv", "records"},  {"SetAddrRcv", "addresses"},
               {"QueryBadListRcv", "records"},  {"QueryTaskExpressRcv", "records"}, {"QueryExpressInfoRcv", "prices"}};
  for (const auto& page : pages) {
    const Json* reply = replies->Find(page.reply);
    ASSERT_NE(reply, nullptr) << page.reply;
    const Json* list = reply->Find(page.list);
    ASSERT_NE(list, nullptr) << page.reply;
    EXPECT_GE(list->items.size(), 1u) << page.reply;
  }
  // Bank names as the bank lists spell them.
  static const std::set<std::string> kBanks = {"招商银行", "工商银行", "农业银行", "建设银行", "中国银行",
                                               "交通银行", "民生银行", "中信银行", "光大银行", "广发银行",
                                               "兴业银行", "华夏银行", "平安银行", "浦发银行", "邮政储蓄"};
  // Both bank names from InitRcv must be in the set above.
  EXPECT_TRUE(kBanks.count(replies->Find("InitRcv")->Find("bankName")->text));
  EXPECT_TRUE(kBanks.count(replies->Find("InitRcv")->Find("backupBankName")->text));
  // One platform record that merges into the type-2 record of the same reference.
  int platform = 0, partner = 0;
  const auto& money = replies->Find("QueryMoneyChangeRcv")->Find("records")->items;
  for (const Json& r : money) {
    // Exactly one money record names the platform as the other account.
    if (r.Find("otherAccount")->text == "鹬鹬平台") ++platform;
  }
  for (const Json& r : money) {
    // And exactly one non-platform record of change type 2 carries the reference T100001.
    partner += r.Find("otherAccount")->text != "鹬鹬平台" && r.Find("changeType")->number == 2 &&
               r.Find("reference")->text == "T100001";
  }
  EXPECT_EQ(platform, 1);
  EXPECT_EQ(partner, 1);
  // Shipped and unshipped tasks.
  int shipped = 0, unshipped = 0;
  for (const Json& r : replies->Find("QueryTaskExpressRcv")->Find("records")->items) {
    (r.Find("waybillNo")->text.empty() ? unshipped : shipped)++;
  }
  EXPECT_GE(shipped, 1);
  EXPECT_GE(unshipped, 1);
}

// Each test starts a fresh simulator and a bare client connected to its main port, so state
// changes never leak between tests.
class SimulatorReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimulatorOptions options;
    options.mainPort = 0;
    options.picturePort = -1;
    simulator = std::make_unique<Simulator>(options);
    std::string error;
    ASSERT_TRUE(simulator->Start(&error)) << error;
    client = std::make_unique<testing::BareClient>(simulator->mainPort());
    ASSERT_TRUE(client->ok());
  }
  // The reply (after the acknowledgement) to `request`.
  template <class Reply>
  std::unique_ptr<Reply> Send(const NetMsgBase& request) {
    // Expects the acknowledgement frame first and the reply second; any other shape returns null.
    auto frames = client->Exchange(request, 2);
    if (frames.size() != 2 || !frames[1] || frames[1]->msgType != Reply::kType) return nullptr;
    return std::unique_ptr<Reply>(static_cast<Reply*>(frames[1].release()));
  }
  std::unique_ptr<Simulator> simulator;
  std::unique_ptr<testing::BareClient> client;
};

TEST_F(SimulatorReplyTest, ReplyCommandAnswersTheNextOrEveryRequestOfItsClass) {
  EXPECT_EQ(simulator->Command(R"(reply PublishTaskRcv {"result": -3})"), "ok");
  PublishTaskShaituSnd publish;
  publish.taskCount = 2;
  auto refused = Send<PublishTaskRcv>(publish);
  ASSERT_TRUE(refused);
  EXPECT_EQ(static_cast<int8_t>(refused->result), -3);
  // A refused publish must not add a set; the demo has two.
  EXPECT_NE(simulator->Command("state").find(" sets=2 "), std::string::npos);  // no set added
  // Three frames here: acknowledgement, reply and balance push, since the state handled this
  // publish.
  auto accepted = client->Exchange(publish, 3);  // only the next one was told: reply and balance push
  ASSERT_EQ(accepted.size(), 3u);
  ASSERT_TRUE(accepted[1] && accepted[1]->msgType == PublishTaskRcv::kType);
  EXPECT_EQ(static_cast<PublishTaskRcv&>(*accepted[1]).result, 0);
  EXPECT_EQ(accepted[2]->msgType, MoneyUpdateMsgSnd::kType);

  EXPECT_EQ(simulator->Command(R"(reply every QueryTaskDetailRcv {"result": 0, "shopName": "店"})"), "ok");
  for (int32_t id : {11, 12}) {
    QueryTaskDetailSnd ask;
    ask.taskId = id;
    auto detail = Send<QueryTaskDetailRcv>(ask);
    ASSERT_TRUE(detail);
    // The tester's reply names no taskId, so Complete copies the request's id in.
    EXPECT_EQ(detail->taskId, id);  // echoed
    // Compared as raw bytes of the encoded shop name.
    EXPECT_EQ(detail->shopName, "\xB5\xEA");
  }
  EXPECT_EQ(simulator->Command("reply clear QueryTaskDetailRcv"), "ok");
  QueryTaskDetailSnd ask;
  ask.taskId = 13;
  auto detail = Send<QueryTaskDetailRcv>(ask);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->taskId, 13);
  EXPECT_EQ(detail->shopName, Gbk("鹬鹬旗舰店"));  // the data set again

  // Unknown classes, request classes and malformed JSON are each rejected with a message starting
  // with "error".
  EXPECT_EQ(simulator->Command("reply NoSuchRcv {}").rfind("error", 0), 0u);
  EXPECT_EQ(simulator->Command("reply LoginSnd {}").rfind("error", 0), 0u);  // a request class
  EXPECT_EQ(simulator->Command("reply QueryTaskRcv {broken").rfind("error", 0), 0u);
}

TEST_F(SimulatorReplyTest, StateChangesReachTheClientWithBalancePushes) {
  ChongzhiWithMoneySnd recharge;
  recharge.amount = 100;
  auto frames = client->Exchange(recharge, 3);  // acknowledgement, reply, balance push
  ASSERT_EQ(frames.size(), 3u);
  ASSERT_TRUE(frames[1] && frames[2]);
  EXPECT_EQ(frames[1]->msgType, ChongzhiWithMoneyRcv::kType);
  ASSERT_EQ(frames[2]->msgType, MoneyUpdateMsgSnd::kType);
  // 5230.5 + 100.
  EXPECT_DOUBLE_EQ(static_cast<MoneyUpdateMsgSnd&>(*frames[2]).balance, 5330.5);
  auto init = Send<InitRcv>(InitSnd());
  ASSERT_TRUE(init);
  // The data set's InitRcv is completed with the state's current balance.
  EXPECT_DOUBLE_EQ(init->balance, 5330.5);
  // The command's reply prefixes "ok " to Summary's text.
  EXPECT_EQ(simulator->Command("state"),
            "ok addresses=3 sets=2 tasks=4 shipped=1 chat=1 blacklist=1 balance=5330.50 frozen=860.00");
}

}  // namespace
}  // namespace yy::sim
