/*
 * Tests the task rules in task_rules.h: the name tables, the character-counted cuts of times and
 * buyers, the cells and link actions of both list rows, the queries built from the filters, the
 * detail view, the review state, and the copy into the publish form. Inputs are written in UTF-8
 * and turned into GBK with Gbk, as the server sends them, and row cells are turned back to UTF-8
 * before they are compared. AsMap turns the name–value pairs of a view into maps, so the checks do
 * not depend on the order of the pairs, and a control listed twice fails.
 */
#include "client/ui/tasks/task_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>

#include "base/text.h"
#include "client/ui/tasks/task_test_data.h"

namespace yy::client {
namespace {

using protocol::QueryTaskSetDetailRcv;

// Test texts are typed in UTF-8 and converted here to GBK, the encoding the rules take, so the
// cases stay readable.
std::string Gbk(const char* text) { return Utf8ToGbkLossy(text); }

// Keys by control name; the value type is that of the pairs' second member (bool, int or
// std::string). emplace keeps the first value, so a name that comes twice fails the test instead
// of being overwritten.
template <class Pairs>
auto AsMap(const Pairs& pairs) {
  std::map<std::string, decltype(pairs.front().second)> map;
  for (const auto& [name, value] : pairs) {
    EXPECT_TRUE(map.emplace(name, value).second) << "twice: " << std::string(name);
  }
  return map;
}

// The named statuses run from -1 to 6, but 5 has no name. Anything outside that range gives an
// empty text, down to the lowest int32.
TEST(TaskNames, Status) {
  const std::pair<int32_t, const char*> cases[] = {
      {-1, "待匹配"}, {0, "未开始"}, {1, "进行中"}, {2, "已付款"}, {3, "已评价"},
      {4, "已取消"}, {5, ""},       {6, "已追评"}, {7, ""},       {-2, ""}, {std::numeric_limits<int32_t>::min(), ""}};
  for (const auto& [status, name] : cases) EXPECT_EQ(TaskStatusName(status), name) << status;
}

// Any kind with flag 8 set (8, 9, 12, 24, and -1 with every bit set) is the special price,
// whatever its other bits. Flag 16 names the hesitation kinds only with 1 or 4 (17, 20). 16 alone,
// 18 (16 + 2), 3 (1 + 2) and 0 have no name.
TEST(TaskNames, Type) {
  const std::pair<int32_t, const char*> cases[] = {
      {8, "鹬鹬特价"}, {9, "鹬鹬特价"}, {12, "鹬鹬特价"}, {24, "鹬鹬特价"}, {17, "纠结电脑"},
      {20, "纠结手机"}, {1, "电脑单"},   {2, "远程单"},   {4, "手机单"},   {0, ""},
      {3, ""},          {16, ""},       {18, ""},        {-1, "鹬鹬特价"}};
  for (const auto& [kind, name] : cases) EXPECT_EQ(TaskTypeName(kind), name) << kind;
}

// Only 1 is publishing: 2 and 0 are both shown as ended.
TEST(TaskNames, SetStatus) {
  EXPECT_EQ(TaskSetStatusName(1), "发布中");
  EXPECT_EQ(TaskSetStatusName(2), "已结束");
  EXPECT_EQ(TaskSetStatusName(0), "已结束");
}

// Worked case: the 12 Chinese characters keep the first 8 and the last 3, so the 9th character is
// hidden behind the 7 stars. A 4-character name shows whole, then its last 3 again.
TEST(TaskCellsText, BuyerMask) {
  const std::pair<const char*, const char*> cases[] = {
      {"138001380001", "13800138*******001"},
      // 11 characters: the first 8, the stars, the last 3; a short buyer shows whole, then the
      // stars and its last 3 (as the server's other clients show it)
      {"13800138000", "13800138*******000"},
      {"abcde", "abcde*******cde"},
      {"ab", "ab*******ab"},
      {"", "*******"},
      {"张三李四王五赵六钱七孙八", "张三李四王五赵六*******七孙八"},
      {"买家玥玥", "买家玥玥*******家玥玥"},  // trail byte 0x68 is 'h': cut by characters
  };
  for (const auto& [buyer, shown] : cases) EXPECT_EQ(MaskedBuyer(Gbk(buyer)), shown) << buyer;
}

// Only the last 14 characters are kept. A 19-character time loses its "2026-"; an 11-character
// text is shown whole. The 17-character Chinese time drops its first 3 characters, not bytes.
TEST(TaskCellsText, TimeTail) {
  const std::pair<const char*, const char*> cases[] = {
      {"2026-04-09 10:11:12", "04-09 10:11:12"},
      {"04-09 10:11", "04-09 10:11"},
      {"", ""},
      {"二〇二六年四月九日十点十一分十二秒", "六年四月九日十点十一分十二秒"},  // 14 characters, not bytes
  };
  for (const auto& [time, shown] : cases) EXPECT_EQ(TimeTail(Gbk(time)), shown) << time;
}

// The 13 cells in order: row number, set id (opens the detail), seller name, amount with two
// decimals, status name, task total (shows the set's tasks), done, cancelled, running, remaining,
// creation time, cancel link, end reason.
TEST(TaskRows, TaskSetCells) {
  protocol::TaskSetRecord set;
  set.setId = 501;
  // Markup in the seller name stays as text in the cell: nothing is escaped or stripped.
  set.sellerName = Gbk("<b>店</b>");
  set.totalAmount = 1234.5;
  set.status = 1;
  set.taskTotal = 10;
  set.doneCount = 3;
  set.cancelledCount = 1;
  set.runningCount = 2;
  // The remaining count is printed as an unsigned 32-bit value: -1 shows as 4294967295.
  set.remainingCount = -1;
  set.createdAt = "2026-04-09 10:11:12";
  set.endReason = Gbk("无");
  const std::vector<RowCell> cells = TaskSetCells(7, set);
  const std::vector<std::pair<std::string, int>> expected = {
      {"7", -1},         {"501", kOpenSetDetail}, {"<b>店</b>", -1}, {"1234.50", -1}, {"发布中", -1},
      {"10", kShowSetTasks}, {"3", -1},           {"1", -1},         {"2", -1},       {"4294967295", -1},
      {"2026-04-09 10:11:12", -1}, {"取消", kCancelSet}, {"无", -1}};
  ASSERT_EQ(cells.size(), expected.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(GbkToUtf8Lossy(cells[i].text), expected[i].first) << i;
    EXPECT_EQ(cells[i].action, expected[i].second) << i;
  }
  // A set that is not publishing gets no cancel link: its cell is empty and has no action.
  set.status = 2;
  const std::vector<RowCell> ended = TaskSetCells(0, set);
  EXPECT_EQ(ended[4].text, Gbk("已结束"));
  EXPECT_EQ(ended[11].text, "");
  EXPECT_EQ(ended[11].action, -1);
}

// Status 5 has no name and the end time is empty, so cells 4 and 6 are empty. The creation time is
// cut to its tail, unlike the task-set row, which shows it whole.
TEST(TaskRows, TaskCells) {
  protocol::TaskRecord task;
  task.taskId = 90001;
  task.buyer = "13800138000";
  task.orderKind = 20;
  task.status = 5;
  task.createdAt = "2026-04-09 10:11:12";
  task.endedAt = "";
  // The quote in the seller id and the markup in the worker account come out unchanged, and the
  // copy links act on these texts.
  task.workerAccount = Gbk("<a href=\"x\">小号</a>");
  task.sellerId = "seller\"1";
  task.cancelledBy = Gbk("发布者");
  task.remark = "r";
  const std::vector<RowCell> cells = TaskCells(0, task);
  const std::vector<std::pair<std::string, int>> expected = {
      {"0", -1},  {"90001", kOpenTaskChat}, {"seller\"1", kCopySellerId}, {"<a href=\"x\">小号</a>", kCopyWorkerAccount},
      {"", -1},   {"04-09 10:11:12", -1},   {"", -1},                 {"13800138*******000", -1},
      {"发布者", -1}, {"纠结手机", -1},     {"r", -1}};
  ASSERT_EQ(cells.size(), expected.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(GbkToUtf8Lossy(cells[i].text), expected[i].first) << i;
    EXPECT_EQ(cells[i].action, expected[i].second) << i;
  }
}

// The shop name is sent in GBK. The date is sent as typed, not normalized: "2026-4-09" stays as it
// is.
TEST(TaskQueries, TaskSetFilters) {
  auto query = TaskSetQuery(10001, "13800138000", {2, "上海店", "2026-4-09"});
  EXPECT_EQ(query->userId, 10001);
  EXPECT_EQ(query->accountName, "13800138000");
  EXPECT_EQ(query->shopName, Gbk("上海店"));
  EXPECT_EQ(query->date, "2026-4-09");
  EXPECT_EQ(query->status, 2);
  // A status index of -1, from a combo with nothing chosen, is sent as 0, the index of 全部.
  EXPECT_EQ(TaskSetQuery(1, "", {-1, "", ""})->status, 0);  // a combo with nothing chosen
}

// The set id keeps only its leading digits, with an optional minus sign. Text without leading
// digits gives 0, and a number too large for int32 is clamped to its maximum.
TEST(TaskQueries, TaskFilters) {
  const std::pair<const char*, int32_t> setIds[] = {
      {"", 0}, {"12x", 12}, {"x12", 0}, {"501", 501}, {"99999999999", std::numeric_limits<int32_t>::max()}, {"-3", -3}};
  for (const auto& [typed, sent] : setIds) {
    TaskFilter filter;
    filter.setId = typed;
    EXPECT_EQ(TaskQuery(1, "a", filter)->setId, sent) << typed;
  }
  // The members in order: status index, type index, shop name, worker account, set id, date. Both
  // indexes are sent unchanged, and the page is always 1.
  TaskFilter filter{3, 6, "店", "小号", "7", "2026-04-09"};
  auto query = TaskQuery(10001, "13800138000", filter);
  EXPECT_EQ(query->status, 3);
  EXPECT_EQ(query->taskType, 6);
  EXPECT_EQ(query->shopName, Gbk("店"));
  EXPECT_EQ(query->workerAccount, Gbk("小号"));
  EXPECT_EQ(query->date, "2026-04-09");
  EXPECT_EQ(query->setId, 7);
  EXPECT_EQ(query->page, 1);
}

// Map equality also catches controls that are missing or extra. Op5ScStore and Op5ScBaby1..5 are
// the collect flags that WithoutNoCollect splits off from the browsing values: a stored 12 shows
// as 2 with its option cleared.
TEST(TaskSetDetail, FillsEveryControl) {
  const DetailView view = DetailViewOf(SampleTaskSetDetail());
  EXPECT_EQ(view.levels, ShopPlatform::TaobaoTmall);
  const auto items = AsMap(view.items);
  EXPECT_EQ(items, (std::map<std::string, int>{{"Combo5SmallClass", 1}, {"Combo5SmallClassMax", 5}, {"Combo5Sex", 2}}));
  const auto options = AsMap(view.options);
  const std::map<std::string, bool> expectedOptions = {
      {"Op5CptOrder", true},  {"Op5LongOrder", false}, {"Op5TelOrder", false}, {"Op5TrueName", true},
      {"Op5Accept", true},    {"Op5NeedChat", false},  {"Op5OpenStore", true}, {"Op5SysPay", true},
      {"Op5NeedSH", false},   {"Op5Jiujie", true},     {"Op5AutoRep", false},  {"Op5Link", true},
      {"Op5ScStore", false},  {"Op5ScBaby1", false},   {"Op5ScBaby2", true},   {"Op5ScBaby3", false},
      {"Op5ScBaby4", true},   {"Op5ScBaby5", false}};
  EXPECT_EQ(options, expectedOptions);
  const auto texts = AsMap(view.texts);
  const std::map<std::string, std::string> expectedTexts = {
      {"Ed5RegTime", "6"},        {"Ed5SmallJiange", "12"},   {"Ed5BuyerJiange", "25"},
      {"Ed5WeekCount", "7"},      {"Ed5MonthCount", "21"},    {"Ed5HalfCount", "95"},
      {"Ed5ConfirmCount", "0"},   {"Ed5TaskCount", "3"},      {"Ed5ConnCount", "2"},
      {"Ed5TaskJiange", "600"},   {"Ed5AcceptCount", "2"},    {"Ed5TotalMoney", "88.80"},
      {"Ed5OldMoney", "0.00"},    {"Ed5Commission", "8.60"},  {"Ed5StoreType", "天猫店"},
      {"Ed5StoreName", "天猫旗舰店"}, {"Ed5Status", "发布中"}, {"Ed5CreateTime", "2026-04-09 10:11:12"},
      {"Ed5EndTime", ""},         {"Ed5StoreCount", "2"},     {"Ed5StoreTime", "40"},
      {"Ed5Baby1Time", "4"},      {"Ed5Baby2Time", "2"},      {"Ed5Baby3Time", "3"},
      {"Ed5Baby4Time", "0"},      {"Ed5Baby5Time", "0"},      {"Re5EnterWay", "搜索 店名:好店"},
      {"Re5Comment", "好评<b>"},  {"Lbl5Addr", "有要求"}};
  EXPECT_EQ(texts, expectedTexts);
  EXPECT_EQ(view.picture1, "20260409101112_138001.jpeg");
  EXPECT_EQ(view.picture2, "");
}

// The order option follows the kind's low bits: 1 selects the PC order, 2 the remote order, 4 the
// phone order. Kinds 0 and 3 select none of them. Flag 8 sets Op5NeedSH and flag 16 sets
// Op5Jiujie, independently of the option.
TEST(TaskSetDetail, FillRules) {
  struct Case {
    int32_t orderKind;
    const char* selected;  // the one order option selected, or null
    bool special, hesitation;
  } orders[] = {{1, "Op5CptOrder", false, false},  {9, "Op5CptOrder", true, false},
                {17, "Op5CptOrder", false, true},  {2, "Op5LongOrder", false, false},
                {18, "Op5LongOrder", false, true}, {4, "Op5TelOrder", false, false},
                {12, "Op5TelOrder", true, false},  {20, "Op5TelOrder", false, true},
                {0, nullptr, false, false},         {3, nullptr, false, false}};
  for (const Case& c : orders) {
    QueryTaskSetDetailRcv d = SampleTaskSetDetail();
    d.orderKind = c.orderKind;
    const auto options = AsMap(DetailViewOf(d).options);
    for (const char* name : {"Op5CptOrder", "Op5LongOrder", "Op5TelOrder"}) {
      EXPECT_EQ(options.at(name), c.selected && std::string(name) == c.selected) << c.orderKind << name;
    }
    EXPECT_EQ(options.at("Op5NeedSH"), c.special) << c.orderKind;
    EXPECT_EQ(options.at("Op5Jiujie"), c.hesitation) << c.orderKind;
  }
  // Store type 3 has no name. Only type 2 switches both level combos to the Jd table.
  const std::pair<int32_t, const char*> stores[] = {{0, "淘宝店"}, {1, "天猫店"}, {2, "京东店"}, {3, ""}};
  for (const auto& [type, name] : stores) {
    QueryTaskSetDetailRcv d = SampleTaskSetDetail();
    d.storeType = type;
    const DetailView view = DetailViewOf(d);
    EXPECT_EQ(AsMap(view.texts).at("Ed5StoreType"), name) << type;
    EXPECT_EQ(view.levels, type == 2 ? ShopPlatform::Jd : ShopPlatform::TaobaoTmall) << type;
  }
  // Unlike TaskSetStatusName, the detail shows nothing for status 0 rather than "已结束".
  const std::pair<int32_t, const char*> statuses[] = {{1, "发布中"}, {2, "已结束"}, {0, ""}};
  for (const auto& [status, name] : statuses) {
    QueryTaskSetDetailRcv d = SampleTaskSetDetail();
    d.status = status;
    EXPECT_EQ(AsMap(DetailViewOf(d).texts).at("Ed5Status"), name);
  }
  QueryTaskSetDetailRcv open = SampleTaskSetDetail();
  // An empty region mask reads as no region requirement.
  open.regionMask = "";
  EXPECT_EQ(AsMap(DetailViewOf(open).texts).at("Lbl5Addr"), "无要求");
  // Commission parts are summed in cents: 0.1 + 0.2 shows 0.30; NaN counts as nothing.
  QueryTaskSetDetailRcv d = SampleTaskSetDetail();
  d.commissionPart1 = 0.1;
  d.commissionPart2 = 0.2;
  EXPECT_EQ(AsMap(DetailViewOf(d).texts).at("Ed5Commission"), "0.30");
  d.commissionPart2 = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(AsMap(DetailViewOf(d).texts).at("Ed5Commission"), "0.10");
  // An unsafe picture name is never shown.
  d.picture1Name = "..\\..\\windows\\win.ini";
  d.picture2Name = "20260409101112_2.jpeg";
  EXPECT_EQ(DetailViewOf(d).picture1, "");
  EXPECT_EQ(DetailViewOf(d).picture2, "20260409101112_2.jpeg");
}

// The follow-up text is not part of this reply; it comes with QueryZhuiPingCRcv. So Re5Comment1
// stays empty here, while the days show as "5".
TEST(TaskSetDetail, Review) {
  protocol::QueryShaituInfoRcv reply;
  reply.pictureReview = true;
  reply.followUpReview = true;
  reply.followUpDays = 5;
  reply.reviewPicture1 = "20260409_1.jpg";
  reply.reviewPicture2 = "20260409";  // 8 characters: no picture
  reply.reviewPicture3 = "../../x.jpg";
  const ReviewState review = ReviewStateOf(reply);
  EXPECT_EQ(review.pictures[0], "20260409_1.jpg");
  EXPECT_EQ(review.pictures[1], "");
  EXPECT_EQ(review.pictures[2], "");
  EXPECT_EQ(AsMap(ReviewOptions(review)), (std::map<std::string, bool>{{"Op5Zhuiping", true}, {"Op5Shaitu", true}}));
  EXPECT_EQ(AsMap(ReviewTexts(review)), (std::map<std::string, std::string>{{"Edt5ZhuiDate", "5"}, {"Re5Comment1", ""}}));
  // A fresh state (a new set) clears every review control.
  EXPECT_EQ(AsMap(ReviewOptions(ReviewState{})),
            (std::map<std::string, bool>{{"Op5Zhuiping", false}, {"Op5Shaitu", false}}));
  EXPECT_EQ(AsMap(ReviewTexts(ReviewState{})),
            (std::map<std::string, std::string>{{"Edt5ZhuiDate", "0"}, {"Re5Comment1", ""}}));
}

// The copy carries the conditions the detail shows, but the principal is reset and the review
// pictures are emptied, even though the review had one. The follow-up flag, days and text come
// from the review state, not from the detail.
TEST(TaskSetCopy, Mapping) {
  ReviewState review;
  review.followUpReview = true;
  review.pictureReview = true;
  review.followUpDays = 3;
  review.followUpText = Gbk("追评好");
  review.pictures[0] = "20260409_1.jpg";
  const QueryTaskSetDetailRcv d = SampleTaskSetDetail();
  const PublishForm f = PublishFormOf(d, review);
  EXPECT_EQ(f.storeType, 1);
  EXPECT_EQ(f.linkIndex, 1);
  EXPECT_EQ(f.minLevel, 1);
  EXPECT_EQ(f.maxLevel, 5);
  EXPECT_EQ(f.sex, 2);
  EXPECT_TRUE(f.needRealName);
  EXPECT_TRUE(f.needSignFor);
  EXPECT_FALSE(f.needChat);
  EXPECT_TRUE(f.noExpertAccounts);
  EXPECT_TRUE(f.linkedShops);
  EXPECT_EQ(f.regTime, "6");
  EXPECT_EQ(f.weekCount, "7");
  EXPECT_EQ(f.monthCount, "21");
  EXPECT_EQ(f.halfCount, "95");
  EXPECT_EQ(f.accountInterval, "12");
  EXPECT_EQ(f.buyerInterval, "25");
  EXPECT_EQ(f.regionMask, d.regionMask);
  EXPECT_EQ(f.storeName, d.shopName);
  EXPECT_EQ(f.principal, "0");  // typed again before publishing
  EXPECT_EQ(f.taskCount, "3");
  // The detail shows this interval as "600" (Ed5TaskJiange), while the form receives "10".
  EXPECT_EQ(f.taskInterval, "10");
  // 12 other shops = 2 without collecting the shop; 14 minutes = 4 without collecting.
  EXPECT_EQ(f.otherShops, 2);
  EXPECT_FALSE(f.collectStore);
  EXPECT_EQ(f.otherShopSeconds, 40);
  // Each minute count goes with the collect flag at the same index, as in the detail's Op5ScBaby
  // options.
  EXPECT_EQ(f.productMinutes, (std::array<int, 5>{4, 2, 3, 0, 0}));
  EXPECT_EQ(f.collectProduct, (std::array<bool, 5>{false, true, false, true, false}));
  EXPECT_TRUE(f.platformAdvance);
  EXPECT_TRUE(f.hesitation);
  EXPECT_FALSE(f.specialPrice);
  EXPECT_EQ(f.listPrice, "0.00");
  EXPECT_EQ(f.orderType, kOrderPc);
  EXPECT_FALSE(f.autoRepublish);
  EXPECT_EQ(f.enterWay, d.enterWay);
  EXPECT_EQ(f.comment, d.comment);
  EXPECT_TRUE(f.followUp);
  EXPECT_EQ(f.followUpDays, "3");
  EXPECT_EQ(f.followUpComment, review.followUpText);
  EXPECT_TRUE(f.pictureReview);
  EXPECT_EQ(f.reviewPictures, (std::array<std::string, 5>{}));  // chosen again
  EXPECT_EQ(f.picture1Name, "20260409101112_138001.jpeg");
  EXPECT_EQ(f.picture2Name, "");
  EXPECT_EQ(f.returningAccount, "");
  EXPECT_FALSE(f.later);
}

// Kind 0 copies as a PC order, though the detail selects no order option for it. No kind copies as
// a special price: 9 and 12 keep only their PC or phone order type.
TEST(TaskSetCopy, OrderTypesFlagsAndPictures) {
  const struct {
    int32_t kind;
    int type;
    bool special, hesitation;
  } orders[] = {{1, kOrderPc, false, false},    {9, kOrderPc, false, false},     {17, kOrderPc, false, true},
                {2, kOrderRemote, false, false}, {4, kOrderPhone, false, false}, {12, kOrderPhone, false, false},
                {20, kOrderPhone, false, true}, {0, kOrderPc, false, false}};
  for (const auto& o : orders) {
    QueryTaskSetDetailRcv d = SampleTaskSetDetail();
    d.orderKind = o.kind;
    const PublishForm f = PublishFormOf(d, {});
    EXPECT_EQ(f.orderType, o.type) << o.kind;
    EXPECT_EQ(f.specialPrice, o.special) << o.kind;
    EXPECT_EQ(f.hesitation, o.hesitation) << o.kind;
  }
  // The special price is not offered on the publish page (its option is hidden, so a copy could
  // never be undone there): a special-price set is copied as an ordinary one, and its enter-way
  // text loses the " 原价：" suffix the special price had added.
  QueryTaskSetDetailRcv special = SampleTaskSetDetail();
  special.orderKind = 9;
  special.listPrice = 120;
  // Both repeated " 原价：120.00" endings are removed, leaving "搜索 连衣裙".
  special.enterWay = Gbk("搜索 连衣裙 原价：120.00 原价：120.00");
  const PublishForm copied = PublishFormOf(special, {});
  EXPECT_FALSE(copied.specialPrice);
  EXPECT_EQ(copied.enterWay, Gbk("搜索 连衣裙"));
  special.orderKind = 1;  // an ordinary set keeps its text as it is
  EXPECT_EQ(PublishFormOf(special, {}).enterWay, special.enterWay);
  // A set without a follow-up copies none, whatever the previous set had.
  EXPECT_FALSE(PublishFormOf(SampleTaskSetDetail(), {}).followUp);
  EXPECT_EQ(PublishFormOf(SampleTaskSetDetail(), {}).followUpComment, "");
  // Picture names that could leave the picture folder are not copied.
  QueryTaskSetDetailRcv d = SampleTaskSetDetail();
  // Only the unsafe name is dropped; the valid second picture name is still copied.
  d.picture1Name = "..\\..\\x.jpeg";
  d.picture2Name = "20260409101112_2.jpeg";
  const PublishForm f = PublishFormOf(d, {});
  EXPECT_EQ(f.picture1Name, "");
  EXPECT_EQ(f.picture2Name, "20260409101112_2.jpeg");
}

}  // namespace
}  // namespace yy::client
