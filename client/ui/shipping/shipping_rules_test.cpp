/*
 * Tests the shipping rules with tables of cases: each case feeds rows or a form to one function
 * and compares the refusal and the ids, texts or cells it returns, printing the case name or index
 * on failure. The export test fills record fields with markup and a formula-like text, and checks
 * that the cells carry the record values unchanged.
 */
#include "client/ui/shipping/shipping_rules.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace yy::client {
namespace {

// Sets only the task id, waybill and mark; every other record field keeps its default.
ShippingRow Row(int32_t id, bool selected, std::string waybill = "") {
  ShippingRow row;
  row.record.taskId = id;
  row.record.waybillNo = std::move(waybill);
  row.selected = selected;
  return row;
}

TEST(ShippingRules, PurchaseTakesSelectedRowsInOrderAndRefusesShippedOnes) {
  struct Case {
    const char* name;
    std::vector<ShippingRow> rows;
    std::optional<Refusal> refusal;
    std::vector<int32_t> ids;
  };
  const Refusal shipped{"已经发过货的不能再重复发", "错误"};
  const Refusal none{"至少选择一个任务", "错误"};
  // Ids 30, 20, 5 show that purchase ids follow row order, not value order.
  const std::vector<Case> cases = {
      {"three selected", {Row(30, true), Row(10, false), Row(20, true), Row(5, true)}, std::nullopt, {30, 20, 5}},
      {"one selected has a waybill", {Row(1, true), Row(2, true, "SF1"), Row(3, true)}, shipped, {}},
      {"unselected shipped rows do not matter", {Row(1, false, "SF1"), Row(2, true)}, std::nullopt, {2}},
      {"nothing selected", {Row(1, false), Row(2, false)}, none, {}},
      {"empty list", {}, none, {}},
  };
  for (const Case& c : cases) {
    const PurchaseCheck check = CheckPurchase(c.rows);
    // Presence is compared first, and the texts only when both sides have a refusal.
    EXPECT_EQ(check.refusal.has_value(), c.refusal.has_value()) << c.name;
    if (check.refusal && c.refusal) {
      EXPECT_EQ(*check.refusal, *c.refusal) << c.name;
    }
    EXPECT_EQ(check.taskIds, c.ids) << c.name;
  }
  // Unlike CheckPurchase, SelectedTaskIds takes a selected row that already has a waybill, as task
  // 7 shows.
  EXPECT_EQ(SelectedTaskIds({Row(7, true, "SF"), Row(8, false), Row(9, true)}), (std::vector<int32_t>{7, 9}));
}

TEST(ShippingRules, PurchaseFormChecksInOrder) {
  const Refusal address{"请选择发货地址，如果没有选项请先在 个人信息 页面设置发货地址！", "提示"};
  const Refusal company{"请选择快递公司！", "提示"};
  const Refusal price{"快递价格错误，请联系客服！", "提示"};
  const Refusal balance{"余额不足！", "提示"};
  struct Case {
    PurchaseForm form;
    std::optional<Refusal> refusal;
  };
  // Fields in order are address chosen, company chosen, price, count and balance, all amounts in
  // cents; the cases are ordered by which check fails first.
  const std::vector<Case> cases = {
      {{false, false, 0, 3, 0}, address},
      {{true, false, 250, 3, 10000}, company},
      {{true, true, 0, 3, 10000}, price},
      {{true, true, -1, 3, 10000}, price},
      {{true, true, std::nullopt, 3, 10000}, price},
      {{true, true, 250, 3, 749}, balance},           // 7.49 < 3 x 2.50
      {{true, true, 250, 3, 750}, std::nullopt},      // exactly enough: cents, no rounding
      {{true, true, 10, 3, 30}, std::nullopt},        // 0.1 x 3 == 0.30 (doubles say 0.30000000000000004)
      {{true, true, 250, 3, std::nullopt}, balance},  // a balance that is no amount buys nothing
      {{true, true, INT64_MAX / 2, 3, INT64_MAX}, balance},  // a total beyond range is never affordable
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto refusal = CheckPurchaseForm(cases[i].form);
    EXPECT_EQ(refusal.has_value(), cases[i].refusal.has_value()) << i;
    if (refusal && cases[i].refusal) {
      EXPECT_EQ(*refusal, *cases[i].refusal) << i;
    }
  }
  EXPECT_EQ(PurchaseTotal(250, 3), 750);
  EXPECT_EQ(PurchaseTotal(0, 1000), 0);
  // INT64_MAX times 2 cannot be represented, so no total is returned.
  EXPECT_FALSE(PurchaseTotal(INT64_MAX, 2));
}

TEST(ShippingRules, PurchaseResultTexts) {
  // Results are given as unsigned bytes: 255 through 252 stand for -1 through -4, and 7 is a code
  // with no text of its own.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "购买成功，平台每天的发货时间为晚上7点半，请不要使用千牛等软件填写单号"},
      {255, "系统错误"},
      {254, "余额不足"},
      {253, "快递单不足，请联系平台客服"},
      {252, "某个任务的买家地址为空，操作失败"},
      {251, "系统错误"},
      {7, "系统错误"},
  };
  for (const auto& [result, text] : cases) EXPECT_EQ(PurchaseResultText(static_cast<uint8_t>(result)), text) << result;
  EXPECT_STREQ(ShippingStatusText(2), "已付款");
  EXPECT_STREQ(ShippingStatusText(3), "已评价");
  EXPECT_STREQ(ShippingStatusText(4), "");
}

TEST(ShippingRules, ExportTakesSelectedRecordsNotCellText) {
  ShippingRow a = Row(101, true, "00123456789012345678");
  // sellerId is stored as GBK like a server record, so the expected cell also checks the
  // conversion back to UTF-8.
  a.record.sellerId = Utf8ToGbkLossy("鹬鹬");
  a.record.workerAccount = "<a href=\"x\">y</a>";
  a.record.endedAt = "2026-12-01";
  a.record.expressCompany = "=1+1";
  a.record.shippedAt = "2026-12-02 08:00:00";
  const std::vector<ShippingRow> rows = {a, Row(102, false), Row(103, true)};
  const auto cells = ExportCells(rows);
  // Header plus the two selected records; task 102 is unmarked and is left out.
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0], ExportHeader());
  EXPECT_EQ(cells[0], (std::vector<std::string>{"任务ID", "店铺名称", "小号名称", "结束日期", "快递公司", "快递单号", "发货时间"}));
  EXPECT_EQ(cells[1], (std::vector<std::string>{"101", "鹬鹬", "<a href=\"x\">y</a>", "2026-12-01", "=1+1",
                                                "00123456789012345678", "2026-12-02 08:00:00"}));
  EXPECT_EQ(cells[2][0], "103");
  // With nothing selected, only the header remains.
  EXPECT_EQ(ExportCells({Row(1, false)}).size(), 1u);  // header only
  EXPECT_EQ(ExportFileName(2026, 1, 2, 3, 4, 5), "20260102030405");
}

}  // namespace
}  // namespace yy::client
