/*
 * Turns task-set and task records from the protocol into text for list rows and for the set-detail
 * and publish forms, and builds the outgoing query messages from the filter fields. Status and
 * type names live as UTF-8 literals; the list paths convert them to GBK once, in function-local
 * statics, and return references to those cached strings. TaskCellsInto refills a caller's cell
 * vector in place, while TaskCells and TaskSetCells return new vectors. DetailViewOf,
 * ReviewStateOf and PublishFormOf read the detail and review replies, and share helpers that
 * decode the order-kind bits and the "plus ten means no collect" encoding of the visit counts.
 */
#include "client/ui/tasks/task_rules.h"

#include <map>

#include "base/text.h"
#include "client/ui/address/province_mask.h"
#include "client/ui/pictures/picture_rules.h"
#include "client/ui/common/form_values.h"
#include "client/ui/publish/publish_message.h"

namespace yy::client {
namespace {

// A bit inside orderKind, tested with "&", so any kind carrying it counts as special price
// whatever its other bits.
constexpr int32_t kSpecialPrice = 8;
// A second orderKind bit; 17 and 20 are 1 and 4 with this bit set.
constexpr int32_t kHesitation = 16;
// How many trailing characters of a GBK time string the list keeps.
constexpr int kTimeTail = 14;

std::string Utf8(std::string_view gbk) { return GbkToUtf8Lossy(gbk); }
std::string Number(int64_t value) { return std::to_string(value); }
std::string Money(double yuan) { return Utf8(FormatYuan(yuan)); }

// The sum of the two commission parts, counted in cents so "%0.2f" shows what was charged.
std::string CommissionSum(double part1, double part2) {
  // A part that fails to convert counts as zero; 1.5 and 2.25 give 150 + 225 = 375 cents, shown as
  // 3.75.
  const Cents sum = CentsFromYuan(part1).value_or(0) + CentsFromYuan(part2).value_or(0);
  return Utf8(FormatCents(sum));
}

// A name that fails IsPlainPictureName becomes empty, so no picture is shown for it.
std::string PictureOrNothing(const std::string& name) { return IsPlainPictureName(name) ? name : std::string(); }

// Values of 10 or more carry a 10 offset meaning "do not collect"; 13 is not collected, 3 is.
bool Collects(int32_t value) { return value < 10; }

// The fixed names of the list cells in GBK, converted once.
const std::string& GbkText(const std::string& utf8) {
  // Built on the first call only; later calls just look names up.
  static const std::map<std::string, std::string> names = [] {
    std::map<std::string, std::string> m;
    for (const char* name : {"待匹配", "未开始", "进行中", "已付款", "已评价", "已取消", "已追评", "鹬鹬特价", "纠结电脑",
                             "纠结手机", "电脑单", "远程单", "手机单", "发布中", "已结束", "取消"}) {
      m.emplace(name, Utf8ToGbkLossy(name));
    }
    return m;
  }();
  static const std::string none;
  auto it = names.find(utf8);
  // An unknown name returns a reference to a static empty string, so the reference stays valid for
  // callers.
  return it == names.end() ? none : it->second;
}

}  // namespace

namespace {

// The list's per-row names, converted once and picked without building a string.
const std::string& StatusGbk(int32_t status) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    // Index is status + 1, so status -1 lands in slot 0 and 6 in slot 7; status 5 has no name and
    // holds the conversion of an empty one.
    for (int32_t s = -1; s <= 6; ++s) v.push_back(Utf8ToGbkLossy(TaskStatusName(s)));
    return v;
  }();
  static const std::string none;
  return status >= -1 && status <= 6 ? names[static_cast<size_t>(status + 1)] : none;
}

const std::string& TypeGbk(int32_t orderKind) {
  // Slot 0 is matched by the special-price bit, not by equality; the rest must equal orderKind
  // exactly.
  static const int32_t kinds[] = {8, 17, 20, 1, 2, 4};
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (int32_t kind : kinds) v.push_back(Utf8ToGbkLossy(TaskTypeName(kind)));
    return v;
  }();
  static const std::string none;
  // Tested before the exact matches, as in TaskTypeName, so 9 or 24 read as special price.
  if (orderKind & kSpecialPrice) return names[0];
  for (size_t i = 1; i < names.size(); ++i) {
    if (orderKind == kinds[i]) return names[i];
  }
  return none;
}

}  // namespace

std::string TaskStatusName(int32_t status) {
  switch (status) {
    case -1: return "待匹配";
    case 0: return "未开始";
    case 1: return "进行中";
    case 2: return "已付款";
    case 3: return "已评价";
    case 4: return "已取消";
    case 6: return "已追评";
    default: return "";
  }
}

std::string TaskTypeName(int32_t orderKind) {
  if (orderKind & kSpecialPrice) return "鹬鹬特价";
  switch (orderKind) {
    case 17: return "纠结电脑";
    case 20: return "纠结手机";
    case 1: return "电脑单";
    case 2: return "远程单";
    case 4: return "手机单";
    default: return "";
  }
}

// Every status other than 1 reads as ended, including unknown ones.
std::string TaskSetStatusName(int32_t status) { return status == 1 ? "发布中" : "已结束"; }

std::string TimeTail(std::string_view gbk) { return Utf8(GbkLastChars(gbk, kTimeTail)); }

// Uses the same mask arguments as column 7 of TaskCellsInto, so both show a buyer alike.
std::string MaskedBuyer(std::string_view gbk) { return Utf8(GbkMask(gbk, 8, 3, "*******")); }

std::vector<RowCell> TaskSetCells(int index, const protocol::TaskSetRecord& set) {
  // Casting to uint32_t makes -1 show as 4294967295, as "%u" would.
  const auto count = [](int32_t value) { return Number(static_cast<uint32_t>(value)); };  // "%u"
  // Column order is fixed; the cancel cell carries text and an action only while the set is
  // publishing (status 1), otherwise it is empty.
  return {
      {Number(index)},
      {Number(set.setId), kOpenSetDetail},
      {set.sellerName},
      {FormatYuan(set.totalAmount)},
      {GbkText(TaskSetStatusName(set.status))},
      {Number(set.taskTotal), kShowSetTasks},
      {count(set.doneCount)},
      {count(set.cancelledCount)},
      {count(set.runningCount)},
      {count(set.remainingCount)},
      {set.createdAt},
      set.status == 1 ? RowCell{GbkText("取消"), kCancelSet} : RowCell{},
      {set.endReason},
  };
}

void TaskCellsInto(int index, const protocol::TaskRecord& task, std::vector<RowCell>& cells) {
  // Every one of the 11 cells is written below, so text from a previously shown row never
  // survives; resizing keeps the existing strings' buffers for reuse.
  cells.resize(11);
  const auto set = [&cells](size_t column, std::string_view text, int action = -1) {
    // assign overwrites in place, so a reused cell's buffer is kept rather than reallocated.
    cells[column].text.assign(text.data(), text.size());
    cells[column].action = action;
  };
  set(0, Number(index));
  set(1, Number(task.taskId), kOpenTaskChat);
  set(2, task.sellerId, kCopySellerId);
  set(3, task.workerAccount, kCopyWorkerAccount);
  set(4, StatusGbk(task.status));
  set(5, GbkLastCharsView(task.createdAt, kTimeTail));
  set(6, GbkLastCharsView(task.endedAt, kTimeTail));
  // Masks straight into the cell's string; the action is reset by hand because set() is not used
  // here.
  GbkMaskInto(task.buyer, 8, 3, "*******", cells[7].text);
  cells[7].action = -1;
  set(8, task.cancelledBy);
  set(9, TypeGbk(task.orderKind));
  set(10, task.remark);
}

std::vector<RowCell> TaskCells(int index, const protocol::TaskRecord& task) {
  std::vector<RowCell> cells;
  TaskCellsInto(index, task, cells);
  return cells;
}

std::unique_ptr<protocol::QueryTaskSetSnd> TaskSetQuery(int32_t userId, const std::string& accountName,
                                                        const TaskSetFilter& filter) {
  auto query = std::make_unique<protocol::QueryTaskSetSnd>();
  query->userId = userId;
  query->accountName = accountName;
  query->shopName = Utf8ToGbkLossy(filter.shopName);
  query->date = Utf8ToGbkLossy(filter.date);
  // A negative index, no selection, is sent as 0.
  query->status = filter.statusIndex < 0 ? 0 : filter.statusIndex;
  return query;
}

std::unique_ptr<protocol::QueryTaskSnd> TaskQuery(int32_t userId, const std::string& accountName,
                                                  const TaskFilter& filter) {
  auto query = std::make_unique<protocol::QueryTaskSnd>();
  query->userId = userId;
  query->accountName = accountName;
  query->workerAccount = Utf8ToGbkLossy(filter.workerAccount);
  query->shopName = Utf8ToGbkLossy(filter.shopName);
  query->date = Utf8ToGbkLossy(filter.date);
  query->taskType = filter.typeIndex < 0 ? 0 : filter.typeIndex;
  query->status = filter.statusIndex < 0 ? 0 : filter.statusIndex;
  // Only the leading integer of the typed set id is sent.
  query->setId = LeadingInt(filter.setId);
  // Each new query starts at the first page.
  query->page = 1;
  return query;
}

OrderOption OrderOptionOf(int32_t orderKind) {
  // Strips both flag bits before matching: 17 becomes 1 (Pc), 20 becomes 4 (Phone), 24 becomes 0
  // (None).
  switch (orderKind & ~(kSpecialPrice | kHesitation)) {
    case 1: return OrderOption::Pc;
    case 2: return OrderOption::Remote;
    case 4: return OrderOption::Phone;
    default: return OrderOption::None;
  }
}

// Removes the no-collect offset: 13 gives 3, 7 stays 7.
int32_t WithoutNoCollect(int32_t value) { return value >= 10 ? value - 10 : value; }

DetailView DetailViewOf(const protocol::QueryTaskSetDetailRcv& d) {
  DetailView view;
  // Only storeType 2 picks the Jd levels; every other value uses the Taobao/Tmall ones.
  view.levels = d.storeType == 2 ? ShopPlatform::Jd : ShopPlatform::TaobaoTmall;
  view.items = {{"Combo5SmallClass", d.minLevel}, {"Combo5SmallClassMax", d.maxLevel}, {"Combo5Sex", d.sex}};
  const OrderOption order = OrderOptionOf(d.orderKind);
  const int32_t products[5] = {d.product1Minutes, d.product2Minutes, d.product3Minutes, d.product4Minutes,
                               d.product5Minutes};
  view.options = {
      {"Op5CptOrder", order == OrderOption::Pc},
      {"Op5LongOrder", order == OrderOption::Remote},
      {"Op5TelOrder", order == OrderOption::Phone},
      {"Op5TrueName", d.needRealName},
      {"Op5Accept", d.needSignFor},
      {"Op5NeedChat", d.needChat},
      {"Op5OpenStore", d.noExpertAccounts},
      {"Op5SysPay", d.platformAdvance},
      {"Op5NeedSH", (d.orderKind & kSpecialPrice) != 0},
      {"Op5Jiujie", (d.orderKind & kHesitation) != 0},
      {"Op5AutoRep", d.autoRepublish},
      {"Op5Link", d.linkedShops},
      {"Op5ScStore", Collects(d.otherShops)},
      {"Op5ScBaby1", Collects(products[0])},
      {"Op5ScBaby2", Collects(products[1])},
      {"Op5ScBaby3", Collects(products[2])},
      {"Op5ScBaby4", Collects(products[3])},
      {"Op5ScBaby5", Collects(products[4])},
  };
  // A store type or status without a name shows nothing rather than the previous set's text.
  const char* storeType = d.storeType == 0 ? "淘宝店" : d.storeType == 1 ? "天猫店" : d.storeType == 2 ? "京东店" : "";
  // Only 1 and 2 have names; others show empty.
  const char* status = d.status == 1 ? "发布中" : d.status == 2 ? "已结束" : "";
  view.texts = {
      {"Ed5RegTime", Number(d.minRegMonths)},
      {"Ed5SmallJiange", Number(d.accountIntervalDays)},
      {"Ed5BuyerJiange", Number(d.buyerIntervalDays)},
      {"Ed5WeekCount", Number(d.maxWeekTrades)},
      {"Ed5MonthCount", Number(d.maxMonthTrades)},
      {"Ed5HalfCount", Number(d.maxHalfYearTrades)},
      {"Ed5ConfirmCount", Number(d.confirmCount)},
      {"Ed5TaskCount", Number(d.taskCount)},
      {"Ed5ConnCount", Number(d.linkCount)},
      {"Ed5TaskJiange", Number(d.taskIntervalSec)},
      {"Ed5AcceptCount", Number(d.acceptedCount)},
      {"Ed5TotalMoney", Money(d.principal)},
      {"Ed5OldMoney", Money(d.listPrice)},
      {"Ed5Commission", CommissionSum(d.commissionPart1, d.commissionPart2)},
      {"Ed5StoreType", storeType},
      {"Ed5StoreName", Utf8(d.shopName)},
      {"Ed5Status", status},
      {"Ed5CreateTime", Utf8(d.createdAt)},
      {"Ed5EndTime", Utf8(d.endedAt)},
      {"Ed5StoreCount", Number(WithoutNoCollect(d.otherShops))},
      {"Ed5StoreTime", Number(d.otherShopSeconds)},
      {"Ed5Baby1Time", Number(WithoutNoCollect(products[0]))},
      {"Ed5Baby2Time", Number(WithoutNoCollect(products[1]))},
      {"Ed5Baby3Time", Number(WithoutNoCollect(products[2]))},
      {"Ed5Baby4Time", Number(WithoutNoCollect(products[3]))},
      {"Ed5Baby5Time", Number(WithoutNoCollect(products[4]))},
      {"Re5EnterWay", Utf8(d.enterWay)},
      {"Re5Comment", Utf8(d.comment)},
      {"Lbl5Addr", RegionRequirementText(d.regionMask)},
  };
  // Both pictures pass the same name check used for the review pictures.
  view.picture1 = PictureOrNothing(d.picture1Name);
  view.picture2 = PictureOrNothing(d.picture2Name);
  return view;
}

ReviewState ReviewStateOf(const protocol::QueryShaituInfoRcv& reply) {
  ReviewState review;
  review.pictureReview = reply.pictureReview;
  review.followUpReview = reply.followUpReview;
  review.followUpDays = reply.followUpDays;
  const std::string* names[5] = {&reply.reviewPicture1, &reply.reviewPicture2, &reply.reviewPicture3,
                                 &reply.reviewPicture4, &reply.reviewPicture5};
  // Each slot is filtered the same way, so a rejected name leaves that slot empty.
  for (size_t i = 0; i < review.pictures.size(); ++i) review.pictures[i] = PictureOrNothing(*names[i]);
  return review;
}

ControlFlags ReviewOptions(const ReviewState& review) {
  return {{"Op5Zhuiping", review.followUpReview}, {"Op5Shaitu", review.pictureReview}};
}

ControlTexts ReviewTexts(const ReviewState& review) {
  // followUpDays is shown unsigned, so a negative count appears as a large number.
  return {{"Edt5ZhuiDate", Number(static_cast<uint32_t>(review.followUpDays))},
          {"Re5Comment1", Utf8(review.followUpText)}};
}

PublishForm PublishFormOf(const protocol::QueryTaskSetDetailRcv& d, const ReviewState& review) {
  PublishForm f;
  f.storeType = d.storeType;
  // The form takes an index: one link gives 0, and a count of 0 gives -1.
  f.linkIndex = d.linkCount - 1;
  f.minLevel = d.minLevel;
  f.maxLevel = d.maxLevel;
  f.sex = d.sex;
  f.needRealName = d.needRealName;
  f.needSignFor = d.needSignFor;
  f.needChat = d.needChat;
  f.noExpertAccounts = d.noExpertAccounts;
  f.linkedShops = d.linkedShops;
  f.regTime = Number(d.minRegMonths);
  f.weekCount = Number(d.maxWeekTrades);
  f.monthCount = Number(d.maxMonthTrades);
  f.halfCount = Number(d.maxHalfYearTrades);
  f.accountInterval = Number(d.accountIntervalDays);
  f.buyerInterval = Number(d.buyerIntervalDays);
  f.regionMask = d.regionMask;
  f.storeName = d.shopName;
  // The principal is not carried over; the copy starts from "0".
  f.principal = "0";
  f.taskCount = Number(d.taskCount);
  // Seconds become whole minutes by integer division: 150 gives "2".
  f.taskInterval = Number(d.taskIntervalSec / 60);
  // The form keeps the count and the collect choice apart, so the offset is removed here and the
  // choice goes to collectStore.
  f.otherShops = WithoutNoCollect(d.otherShops);
  f.otherShopSeconds = d.otherShopSeconds;
  const int32_t products[5] = {d.product1Minutes, d.product2Minutes, d.product3Minutes, d.product4Minutes,
                               d.product5Minutes};
  for (size_t i = 0; i < 5; ++i) {
    f.productMinutes[i] = WithoutNoCollect(products[i]);
    f.collectProduct[i] = Collects(products[i]);
  }
  f.collectStore = Collects(d.otherShops);
  f.platformAdvance = d.platformAdvance;
  // The publish page hides the special-price option, so a copy that selected it could not be
  // undone there: the set is copied as an ordinary one, without the suffix its price added.
  const bool special = (d.orderKind & kSpecialPrice) != 0;
  f.specialPrice = false;
  // Unlike the special-price bit, the hesitation bit is copied as set.
  f.hesitation = (d.orderKind & kHesitation) != 0;
  f.listPrice = FormatYuan(d.listPrice);
  // Any kind that is neither remote nor phone, None included, is copied as a PC order.
  switch (OrderOptionOf(d.orderKind)) {
    case OrderOption::Remote: f.orderType = kOrderRemote; break;
    case OrderOption::Phone: f.orderType = kOrderPhone; break;
    default: f.orderType = kOrderPc; break;
  }
  f.autoRepublish = d.autoRepublish;
  f.enterWay = special ? WithoutListPriceSuffix(d.enterWay) : d.enterWay;
  f.comment = d.comment;
  f.followUp = review.followUpReview;
  // Printed unsigned, matching ReviewTexts.
  f.followUpDays = Number(static_cast<uint32_t>(review.followUpDays));
  f.followUpComment = review.followUpText;
  f.pictureReview = review.pictureReview;
  f.picture1Name = PictureOrNothing(d.picture1Name);
  f.picture2Name = PictureOrNothing(d.picture2Name);
  return f;
}

}  // namespace yy::client
