/*
 * Holds the value-in, value-out rules behind the shipping page: it picks task ids from marked
 * rows, checks the buy dialog's form, computes totals in whole cents, maps status and result codes
 * to texts, and builds the export's cells and default file name. No state is kept between calls.
 */
#include "client/ui/shipping/shipping_rules.h"

#include <cstdio>
#include <limits>

#include "base/text.h"

namespace yy::client {

const char* ShippingStatusText(int32_t status) {
  if (status == 2) return "已付款";
  if (status == 3) return "已评价";
  return "";
}

PurchaseCheck CheckPurchase(const std::vector<ShippingRow>& rows) {
  PurchaseCheck check;
  for (const ShippingRow& row : rows) {
    if (!row.selected) continue;
    // The first selected row that has a waybill ends the scan and discards the ids collected so
    // far; for rows 1 (selected) and 2 (selected, with a waybill), the result is a refusal and no
    // ids.
    if (!row.record.waybillNo.empty()) {
      check.refusal = Refusal{"已经发过货的不能再重复发", "错误"};
      check.taskIds.clear();
      return check;
    }
    check.taskIds.push_back(row.record.taskId);
  }
  if (check.taskIds.empty()) check.refusal = Refusal{"至少选择一个任务", "错误"};
  return check;
}

std::vector<int32_t> SelectedTaskIds(const std::vector<ShippingRow>& rows) {
  std::vector<int32_t> ids;
  for (const ShippingRow& row : rows) {
    if (row.selected) ids.push_back(row.record.taskId);
  }
  return ids;
}

std::optional<Cents> PurchaseTotal(Cents price, size_t count) {
  if (price < 0) return std::nullopt;
  // The product is formed only when it fits: at price 250 any count above max/250 returns nullopt,
  // and price 0 skips the division entirely.
  if (price != 0 && count > static_cast<size_t>(std::numeric_limits<Cents>::max() / price)) return std::nullopt;
  return price * static_cast<Cents>(count);
}

std::optional<Refusal> CheckPurchaseForm(const PurchaseForm& form) {
  if (!form.addressChosen) {
    return Refusal{"请选择发货地址，如果没有选项请先在 个人信息 页面设置发货地址！", "提示"};
  }
  if (!form.companyChosen) return Refusal{"请选择快递公司！", "提示"};
  // The price is checked before the total, so a missing or non-positive price never reaches
  // PurchaseTotal.
  if (!form.price || *form.price <= 0) return Refusal{"快递价格错误，请联系客服！", "提示"};
  const std::optional<Cents> total = PurchaseTotal(*form.price, form.count);
  // Whole cents compare exactly: a balance of 750 against 3 x 250 passes, while 749 is refused.
  if (!total || !form.balance || *form.balance < *total) return Refusal{"余额不足！", "提示"};
  return std::nullopt;
}

const char* PurchaseResultText(uint8_t result) {
  // The byte is read as signed, so 254 becomes -2 and 255 becomes -1.
  switch (static_cast<int8_t>(result)) {
    case 0:
      return "购买成功，平台每天的发货时间为晚上7点半，请不要使用千牛等软件填写单号";
    case -2:
      return "余额不足";
    case -3:
      return "快递单不足，请联系平台客服";
    case -4:
      return "某个任务的买家地址为空，操作失败";
    default:
      return "系统错误";  // -1 and any code this client does not know
  }
}

std::vector<std::string> ExportHeader() {
  return {"任务ID", "店铺名称", "小号名称", "结束日期", "快递公司", "快递单号", "发货时间"};
}

std::vector<std::vector<std::string>> ExportCells(const std::vector<ShippingRow>& rows) {
  std::vector<std::vector<std::string>> cells = {ExportHeader()};
  for (const ShippingRow& row : rows) {
    if (!row.selected) continue;
    const protocol::ShippingRecord& r = row.record;
    cells.push_back({std::to_string(r.taskId), GbkToUtf8Lossy(r.sellerId), GbkToUtf8Lossy(r.workerAccount),
                     GbkToUtf8Lossy(r.endedAt), GbkToUtf8Lossy(r.expressCompany), GbkToUtf8Lossy(r.waybillNo),
                     GbkToUtf8Lossy(r.shippedAt)});
  }
  return cells;
}

std::string ExportFileName(int year, int month, int day, int hour, int minute, int second) {
  char name[64];
  // %.2d pads each field to two digits, so month 1 prints as 01.
  std::snprintf(name, sizeof name, "%4d%.2d%.2d%.2d%.2d%.2d", year, month, day, hour, minute, second);
  return name;
}

}  // namespace yy::client
