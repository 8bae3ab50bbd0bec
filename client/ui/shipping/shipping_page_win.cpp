/*
 * Drives the shipping page: it asks the server for shipping records, fills the list, keeps a mark
 * per row, and turns the marked rows into a waybill purchase, an urge or an export file. Requests
 * go out through the host's services, and their answers come back through OnReply by notification
 * code, which hands purchase and urge answers to their own handlers. A purchase moves from kIdle
 * to kAwaitingAnswer to kAwaitingList, and Buy does nothing outside kIdle, so the next purchase
 * waits until the refreshed list arrives or its query fails. A dropped connection is recorded in
 * purchaseBeforeLoss_ and urges_, and OnSessionData after the reconnect turns that into one list
 * query and a notice instead of a resend.
 */
#include "client/ui/shipping/shipping_page_win.h"

#include "base/text.h"
#include "client/ui/address/address_book_win.h"
#include "client/ui/shipping/buy_express_wnd_win.h"
#include "client/ui/shipping/export_workbook_win.h"
#include "client/ui/frame/tip_wnd_win.h"

namespace yy::client {

using namespace protocol;

namespace {

// Reply notification codes (WM_USER + n).
constexpr unsigned kAskShouhuo = 36, kQueryTaskExpress = 44, kBandTaskExpress = 45, kQueryExpressInfo = 46;

// Text that fails to convert becomes an empty string rather than a partial one; Export passes
// name.c_str() and cell.c_str() so that this UTF-8 overload is chosen.
std::wstring Wide(const char* utf8) { return Utf8ToWide(utf8).value_or(L""); }
// The std::string overload reads the bytes as GBK, which is how the server's record fields are
// passed to it throughout this page.
std::wstring Wide(const std::string& gbk) { return GbkToWideLossy(gbk); }

// Only the text shown in column 2 of a marked row; whether a row is marked is kept in list_, and
// Rows reads it from there.
constexpr wchar_t kSelected[] = L"选择";

}  // namespace

// OnListLink handles only clicks from the list bound here under the name tasklist14.
void CShippingPage::OnCreate() { list_.Attach(host().PaintManager(), L"tasklist14"); }

void CShippingPage::OnFirstVisit(int page) {
  // Only the shipping page's first visit sends a query; first visits to other pages are ignored
  // here.
  if (page == kPageShipping) Query();
}

// After a reconnect: a purchase or an urge whose answer was lost with the connection was not sent
// again (it may or may not have been done); the list shows which, and 购买空包 waits for it.
void CShippingPage::OnSessionData(const InitRcv&) {
  // Both flags are read before purchaseBeforeLoss_ is cleared below; a purchase that was still
  // waiting for its answer is treated as possibly done and is never sent again.
  const bool purchaseLost = purchaseBeforeLoss_ && purchase_ == Purchase::kAwaitingAnswer;
  const bool listLost = purchaseBeforeLoss_ && purchase_ == Purchase::kAwaitingList;
  purchaseBeforeLoss_ = false;
  // The urges handed back by TakeLost are dropped here, so their onSuccess and onRefused callbacks
  // are not called from this path.
  const bool urgeLost = !urges_.TakeLost().empty();
  // Moving to kAwaitingList keeps 购买空包 disabled until the refreshed list arrives and OnReply
  // returns the state to kIdle.
  if (purchaseLost) SetPurchase(Purchase::kAwaitingList);
  // One query covers every case: a lost purchase and a lost urge together still send a single
  // QueryTaskExpressSnd.
  if (purchaseLost || listLost || urgeLost) Query();
  // Only one notice is shown, and the purchase notice wins when both a purchase and an urge were
  // lost.
  if (purchaseLost) {
    host().Box(L"网络连接中断过，刚才购买空包可能已经成功，也可能没有成功。正在刷新发货列表，"
               L"请先在列表中查看，再决定是否重新购买。", L"提示");
  } else if (urgeLost) {
    host().Box(L"网络连接中断过，刚才的催收可能已经成功，也可能没有成功。正在刷新发货列表，请在列表中查看。",
               L"提示");
  }
}

void CShippingPage::OnConnectionLost() {
  // Both non-idle states count, so OnSessionData can tell an unanswered purchase from one that was
  // only waiting for its list.
  purchaseBeforeLoss_ = purchase_ != Purchase::kIdle;
  urges_.ConnectionLost();
}

std::vector<unsigned> CShippingPage::Replies() const {
  return {kAskShouhuo, kQueryTaskExpress, kBandTaskExpress, kQueryExpressInfo};
}

// Returns true only for the six button names it handles.
bool CShippingPage::OnClick(const std::wstring& name, DuiLib::CControlUI&) {
  if (name == L"Btn14Query") {
    Query();
  } else if (name == L"Btn14SelAll") {
    MarkAll(true);
  } else if (name == L"Btn14AllNotSel") {
    MarkAll(false);
  } else if (name == L"Btn14Buy") {
    Buy();
  } else if (name == L"Btn14AskSh") {
    Urge();
  } else if (name == L"Btn14ExportData") {
    Export();
  } else {
    return false;
  }
  return true;
}

// The filter fields are converted to GBK and sent as they were typed; an empty field is sent as an
// empty string.
void CShippingPage::Query() {
  auto query = std::make_unique<QueryTaskExpressSnd>();
  query->userId = host().Services().UserId();
  query->accountName = host().Account().accountName;
  query->workerAccount = WideToGbkLossy(host().Text(L"Ed14SmallName"));
  query->shopName = WideToGbkLossy(host().Text(L"Ed14StoreName"));
  query->date = WideToGbkLossy(host().Text(L"Ed14Date"));
  DuiLib::CControlUI* control = host().Find(L"Combo14Status");
  auto* combo = control ? static_cast<DuiLib::CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
  // No combo and selection 0 both send 0; selection 2, for example, sends shippingStatus 2.
  query->shippingStatus = combo && combo->GetCurSel() > 0 ? combo->GetCurSel() : 0;
  host().Services().Enqueue(std::move(query));
}

void CShippingPage::Fill(const QueryTaskExpressRcv& reply) {
  // Any list answer brings the shipping page to the front before the rows are rebuilt.
  host().SelectPage(kPageShipping);
  list_.Clear();
  // An empty field gets a plain empty cell instead of a link, so there is nothing to click and
  // nothing to copy.
  auto linkOrText = [](const std::string& gbk, int action) {
    return gbk.empty() ? TextCell(L"") : LinkCell(Wide(gbk), action);
  };
  for (size_t i = 0; i < reply.records.size(); ++i) {
    const ShippingRecord& r = reply.records[i];
    // Column 0 is the position in the reply, column 1 the task id link that toggles the mark,
    // column 2 the mark text, column 8 the waybill and column 10 the urged flag; the record itself
    // is kept with the row for Rows and the copy links.
    list_.Add(r, {TextCell(std::to_wstring(i)), LinkCell(std::to_wstring(r.taskId), kToggle), TextCell(L""),
                  linkOrText(r.sellerId, kCopySeller), linkOrText(r.workerAccount, kCopyWorker),
                  TextCell(Wide(ShippingStatusText(r.status))), TextCell(Wide(r.endedAt)),
                  TextCell(Wide(r.expressCompany)), linkOrText(r.waybillNo, kCopyWaybill),
                  TextCell(Wide(r.shippedAt)), TextCell(r.urged == 1 ? L"已催" : L"")});
  }
}

void CShippingPage::Mark(int row, bool selected) {
  list_.SetMarked(row, selected);
  list_.SetCell(row, 2, TextCell(selected ? kSelected : L""));
}

void CShippingPage::MarkAll(bool selected) {
  for (int row = 0; row < list_.size(); ++row) Mark(row, selected);
}

// A link that resolves to no target is still reported as handled, because the click came from this
// page's list.
bool CShippingPage::OnListLink(const std::wstring& list, int row, int link) {
  if (list != L"tasklist14") return false;
  const auto target = list_.Link(row, link);
  if (!target) return true;
  // The copy actions read the record's own fields rather than the cell text.
  const ShippingRecord& r = *target->record;
  switch (target->action) {
    case kToggle:
      Mark(row, !list_.IsMarked(row));
      break;
    case kCopySeller:
      CopyWithTip(host().Services(), Wide(r.sellerId));
      break;
    case kCopyWorker:
      CopyWithTip(host().Services(), Wide(r.workerAccount));
      break;
    case kCopyWaybill:
      CopyWithTip(host().Services(), Wide(r.waybillNo));
      break;
  }
  return true;
}

// Rows without a record are skipped; the rest come in list order, which is the order that purchase
// ids, urge ids and export rows follow.
std::vector<ShippingRow> CShippingPage::Rows() {
  std::vector<ShippingRow> rows;
  for (int row = 0; row < list_.size(); ++row) {
    if (const ShippingRecord* r = list_.At(row)) rows.push_back({*r, list_.IsMarked(row)});
  }
  return rows;
}

// ---- Purchase ----

void CShippingPage::SetPurchase(Purchase state) {
  purchase_ = state;
  purchaseBeforeLoss_ = false;  // an answer came, or a new wait began
  // The buy button follows the state and is enabled only in kIdle.
  host().SetEnabled(L"Btn14Buy", state == Purchase::kIdle);
}

// The answer lands in companies_ when kQueryExpressInfo arrives in OnReply.
void CShippingPage::RequestCompanies() {
  auto query = std::make_unique<QueryExpressInfoSnd>();
  query->userId = host().Services().UserId();
  host().Services().Enqueue(std::move(query));
}

void CShippingPage::Buy() {
  // A click while a purchase is pending does nothing.
  if (purchase_ != Purchase::kIdle) return;
  // The refusal covers both an empty selection and a selected row that already has a waybill, and
  // either one stops before the dialog opens.
  const PurchaseCheck check = CheckPurchase(Rows());
  if (check.refusal) {
    host().Box(Wide(check.refusal->text).c_str(), Wide(check.refusal->caption).c_str());
    return;
  }
  if (companies_.empty()) RequestCompanies();  // a lost or empty answer is asked for again
  // The address book asks for the companies after its first answer; the dialog copies both.
  const CAddressBook* book = host().Controller<CAddressBook>();
  // The offer carries the number of checked ids and the balance in cents; without an address book
  // controller the dialog gets no addresses.
  PurchaseOffer offer{companies_, book ? book->addresses() : std::vector<std::string>{}, check.taskIds.size(),
                      CentsFromYuan(host().Account().balance)};
  const std::optional<PurchaseChoice> choice = CBuyExpressWnd::Ask(host().Window(), std::move(offer));
  // Answers can arrive while the dialog is open, so the choice is dropped if the window is closing
  // or another purchase has begun; the ids sent are the ones checked before the dialog opened.
  if (!choice || host().Closing() || purchase_ != Purchase::kIdle) return;
  auto request = std::make_unique<BandTaskExpressSnd>();
  request->userId = host().Services().UserId();
  request->accountName = host().Account().accountName;
  request->senderAddress = choice->address;
  request->expressCompany = choice->company;
  request->taskIds = check.taskIds;
  // The state leaves kIdle only if the request was queued; a failed Enqueue leaves 购买空包 enabled.
  if (host().Services().Enqueue(std::move(request))) SetPurchase(Purchase::kAwaitingAnswer);
}

void CShippingPage::OnPurchaseAnswer(uint8_t result) {
  // Success keeps 购买空包 disabled until the refreshed list shows the new waybills, while any other
  // result frees it at once.
  if (result == 0) {
    SetPurchase(Purchase::kAwaitingList);
    Query();
  } else {
    SetPurchase(Purchase::kIdle);
  }
  // The text is shown for every result and after the state change, so the button is already
  // updated while the box is open.
  host().Box(Wide(PurchaseResultText(result)).c_str(), L"提示");
}

// ---- Urge ----

void CShippingPage::Urge() {
  // The selection is taken before the box: a list answer arriving while it is open replaces
  // the rows.
  std::vector<int32_t> ids = SelectedTaskIds(Rows());
  // Any answer other than yes, or the window closing while the box was open, drops the urge before
  // the empty selection is checked.
  if (host().Box(L"催收后刷手将不看物流信息直接收货好评，确定催收？", L"确定", MB_YESNO | MB_ICONQUESTION) != IDYES ||
      host().Closing()) {
    return;
  }
  if (ids.empty()) {
    host().Box(L"至少选择一个任务", nullptr);  // the urge names no caption (the purchase's is "错误")
    return;
  }
  // On success the list is asked for again so the urged column updates; no onRefused is given, so
  // a refusal only shows the failure box.
  SendUrge(std::move(ids), [this] { Query(); });
}

void CShippingPage::SendUrge(std::vector<int32_t> taskIds, std::function<void()> onSuccess,
                             std::function<void()> onRefused) {
  auto request = std::make_unique<AskShouhuoSnd>();
  request->userId = host().Services().UserId();
  request->taskIds = std::move(taskIds);
  // The callbacks are stored only when the request was queued, which keeps urges_ in step with the
  // answers the server sends.
  if (host().Services().Enqueue(std::move(request))) urges_.Sent({std::move(onSuccess), std::move(onRefused)});
}

void CShippingPage::OnUrgeAnswer(uint8_t result) {
  PendingUrge urge;
  // Answered fills urge with the oldest waiting entry, and the server's answers come in the order
  // the urges were sent.
  urges_.Answered(&urge);
  // Any nonzero result counts as a refusal.
  if (result != 0) {
    host().Box(L"操作失败,催收需要在付款后隔一天，且不能重复催收", L"遗憾");
    if (urge.onRefused) urge.onRefused();
  } else if (urge.onSuccess) {
    urge.onSuccess();
  } else {
    host().Box(L"催收成功", L"恭喜");
  }
}

// ---- Export ----

void CShippingPage::Export() {
  const SYSTEMTIME now = host().Services().Now();
  // A local time of 2026-01-02 03:04:05, for example, gives the default name 20260102030405.
  const std::string name = ExportFileName(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  const std::wstring path =
      host().Services().SaveFileDialog(host().Window(), L"表格文件 (*.xls)|*.xls||", L"xls", Wide(name.c_str()));
  // A cancelled dialog returns an empty path and ends the export without a box.
  if (path.empty() || host().Closing()) return;
  // Replacement is checked before any workbook is opened, so a file in use is reported without
  // writing anything.
  if (!CanReplaceFile(path)) {
    host().Box(L"覆盖文件失败，请确认文件没有正在被使用", L"提示");
    return;
  }
  std::vector<std::vector<std::wstring>> cells;
  // Cells come from the records of the marked rows, header first, and are converted from UTF-8 to
  // wide strings.
  for (const auto& row : ExportCells(Rows())) {
    cells.emplace_back();
    for (const std::string& cell : row) cells.back().push_back(Wide(cell.c_str()));
  }
  std::unique_ptr<ExportWorkbook> workbook = OpenExportWorkbook(L"鹬鹬平台");
  const bool written = WriteWorkbookFile(*workbook, cells, path);
  workbook.reset();  // the application quits before the result is told
  if (!written) {
    host().Box(L"导出失败，请确认文件没有正在被使用并重试", L"提示");
    return;
  }
  host().Box(L"导出成功!", L"完成");
}

// ---- Replies ----

void CShippingPage::OnReply(unsigned n, const NetMsgBase& message) {
  // n is one of the codes listed in Replies(), and each case casts the message to the reply type
  // that code carries.
  switch (n) {
    case kQueryTaskExpress: {
      const auto& reply = static_cast<const QueryTaskExpressRcv&>(message);
      if (reply.result != 0) {
        host().Box(L"查询任务发货信息失败", L"");
        // A failed list answer still ends a kAwaitingList wait, so a purchase never stays blocked
        // by a failed refresh; the old rows stay as they were.
        if (purchase_ == Purchase::kAwaitingList) SetPurchase(Purchase::kIdle);
        return;
      }
      Fill(reply);
      // Returning to kIdle after Fill re-enables 购买空包 only once the bought rows are visible.
      if (purchase_ == Purchase::kAwaitingList) SetPurchase(Purchase::kIdle);
      break;
    }
    case kBandTaskExpress:
      OnPurchaseAnswer(static_cast<const BandTaskExpressRcv&>(message).result);
      break;
    case kAskShouhuo:
      OnUrgeAnswer(static_cast<const AskShouhuoRcv&>(message).result);
      break;
    case kQueryExpressInfo: {
      const auto& reply = static_cast<const QueryExpressInfoRcv&>(message);
      if (reply.result != 0) {
        host().Box(L"查询快递信息失败", L"提示");
        return;
      }
      // The list is replaced as a whole; after a failed answer the old companies stay, and Buy
      // asks again while the list is empty.
      companies_ = reply.prices;
      break;
    }
  }
}

}  // namespace yy::client
