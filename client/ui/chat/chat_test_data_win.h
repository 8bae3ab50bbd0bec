// Test support: task details and chat lines for the chat window tests and benchmark.
#pragma once

#include <memory>
#include <string>

#include "base/text.h"
#include "client/protocol/replies.h"
#include "client/protocol/requests.h"

namespace yy::client::testing {

// The merchant's and the worker's chat ids. TaskDetail makes the shop this client's own side, so a
// line counts as the merchant's exactly when its fromId is kShopChatId.
constexpr char kShopChatId[] = "m10001";
constexpr char kWorkerChatId[] = "w77";

// Builds a detail for taskId and status, with every field the chat window shows already set. Text
// goes through WideToGbkLossy because the window reads it back with the GBK decoder.
inline std::unique_ptr<protocol::QueryTaskDetailRcv> TaskDetail(int32_t taskId, int32_t status) {
  auto d = std::make_unique<protocol::QueryTaskDetailRcv>();
  d->taskId = taskId;
  d->myChatId = kShopChatId;
  d->peerChatId = kWorkerChatId;
  d->orderKind = 4;
  d->status = status;
  d->setId = 500;
  d->workerAccount = WideToGbkLossy(L"淘气买家88");
  d->shopName = WideToGbkLossy(L"上海小店");
  d->storeType = 0;
  d->linkCount = 3;
  d->needSignFor = true;
  d->picture1Name = "20261201101010_ab.jpeg";
  d->picture2Name = "20261201101011_ab.jpeg";
  d->enterWay = WideToGbkLossy(L"搜索 连衣裙 第3页");
  d->comment = WideToGbkLossy(L"质量很好，物流快");
  // The tests read these back as "88.50" and, for 6.25 + 1.5, as "7.75".
  d->principal = 88.5;
  d->commissionPart1 = 6.25;
  d->commissionPart2 = 1.5;
  d->accountIp = "10.1.2.3";
  d->accountRegion = WideToGbkLossy(L"浙江 杭州");
  d->accountRegTime = "2019-03-04";
  d->accountRealName = true;
  d->accountWeekTrades = 2;
  d->accountMonthTrades = 5;
  d->accountHalfYearTrades = 9;
  d->expertAccount = 1;
  d->accountCredit = 251;
  // The '+', '/' and '=' in this key are what the rating page test expects to see percent-encoded.
  d->accountRateKey = "UvCIYvm+/=";
  d->buyerAddress = WideToGbkLossy(L"杭州市西湖区文三路1号");
  d->remark = WideToGbkLossy(L"老客户");
  return d;
}

// Makes one record line for taskId. fromShop picks the direction, so the two ids are always
// swapped between sender and receiver, and the text is stored as GBK like a server line.
inline protocol::ChatLine Line(bool fromShop, int32_t kind, const std::wstring& text, const std::string& time,
                               int32_t taskId) {
  protocol::ChatLine line;
  line.fromId = fromShop ? kShopChatId : kWorkerChatId;
  line.toId = fromShop ? kWorkerChatId : kShopChatId;
  line.kind = kind;
  line.text = WideToGbkLossy(text);
  line.time = time;
  line.taskId = taskId;
  return line;
}

}  // namespace yy::client::testing
