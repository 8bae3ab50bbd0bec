// The shipping page's rules: which rows a purchase or an urge takes, the buy dialog's checks,
// the server's answers as texts, and the export's cells. Portable. Rows carry the server's
// record and the merchant's mark; nothing is ever read back from list cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/protocol/replies.h"
#include "client/ui/common/form_values.h"
#include "client/ui/common/refusal.h"

namespace yy::client {

struct ShippingRow {
  protocol::ShippingRecord record;
  bool selected = false;
};

// "已付款" for 2, "已评价" for 3, else empty (UTF-8).
const char* ShippingStatusText(int32_t status);

// The task ids of the selected rows in row order, or why there is nothing to buy: a selected
// row that has a waybill already (the first one in row order stops it), or no selection.
struct PurchaseCheck {
  std::optional<Refusal> refusal;
  std::vector<int32_t> taskIds;
};
PurchaseCheck CheckPurchase(const std::vector<ShippingRow>& rows);

// The task ids of the selected rows in row order.
std::vector<int32_t> SelectedTaskIds(const std::vector<ShippingRow>& rows);

// price x count, or nullopt when it cannot be represented.
std::optional<Cents> PurchaseTotal(Cents price, size_t count);

// The buy dialog's submit checks, in their order. `price` is the chosen company's price
// (nullopt when its wire value is not an amount).
struct PurchaseForm {
  bool addressChosen = false;
  bool companyChosen = false;
  std::optional<Cents> price;
  size_t count = 0;
  std::optional<Cents> balance;
};
std::optional<Refusal> CheckPurchaseForm(const PurchaseForm& form);

// The answer to a purchase (result read as a signed byte), caption "提示". Success asks for the
// list again.
const char* PurchaseResultText(uint8_t result);

// ---- Export ----

// The export's header row (UTF-8).
std::vector<std::string> ExportHeader();
// The header, then one row per selected row in row order: task id, seller, worker account, end
// date, express company, waybill number, shipping time. Cells UTF-8 (the records are GBK).
std::vector<std::vector<std::string>> ExportCells(const std::vector<ShippingRow>& rows);
// The default file name from the local time: "%4d%.2d%.2d%.2d%.2d%.2d".
std::string ExportFileName(int year, int month, int day, int hour, int minute, int second);

}  // namespace yy::client
