// A task set with a value in every field (none of them a default), for the detail and copy tests.
#pragma once

#include "base/text.h"
#include "client/protocol/replies.h"

namespace yy::client {

// Returns a fresh record by value on each call, so a test can change its copy without touching
// what another test gets. The numbers and strings are sample values and carry no meaning beyond
// being set.
inline protocol::QueryTaskSetDetailRcv SampleTaskSetDetail() {
  protocol::QueryTaskSetDetailRcv d;
  d.storeType = 1;
  d.linkCount = 2;
  d.needRealName = true;
  d.minRegMonths = 6;
  d.minLevel = 1;
  d.maxLevel = 5;
  d.maxWeekTrades = 7;
  d.maxMonthTrades = 21;
  d.maxHalfYearTrades = 95;
  d.confirmCount = 0;
  d.needSignFor = true;
  d.needChat = false;
  d.regionMask = "100000000000000000000000000000000";
  // The shop name, entry way and comment pass through Utf8ToGbkLossy, so these fields hold GBK
  // bytes, not the UTF-8 of the literals. A test comparing them has to convert the same way.
  d.shopName = Utf8ToGbkLossy("天猫旗舰店");
  d.picture1Name = "20260409101112_138001.jpeg";
  d.picture2Name = "";
  d.enterWay = Utf8ToGbkLossy("搜索 店名:好店");
  // The `<b>` in the comment lets a test see how markup characters in the text come through.
  d.comment = Utf8ToGbkLossy("好评<b>");
  d.taskCount = 3;
  d.taskIntervalSec = 600;
  d.acceptedCount = 2;
  d.setId = 501;
  d.principal = 88.8;
  d.noExpertAccounts = true;
  d.accountIntervalDays = 12;
  d.createdAt = "2026-04-09 10:11:12";
  d.endedAt = "";
  d.status = 1;
  d.commissionPart1 = 7.5;
  d.commissionPart2 = 1.1;
  d.buyerIntervalDays = 25;
  d.platformAdvance = true;
  d.orderKind = 17;
  d.otherShops = 12;
  d.otherShopSeconds = 40;
  d.product1Minutes = 14;
  d.product2Minutes = 2;
  d.product3Minutes = 13;
  d.product4Minutes = 0;
  d.product5Minutes = 10;
  d.autoRepublish = false;
  d.linkedShops = true;
  d.listPrice = 0;
  d.sex = 2;
  return d;
}

}  // namespace yy::client
