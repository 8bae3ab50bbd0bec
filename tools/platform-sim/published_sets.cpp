/*
 * Remembers, per set id, the conditions a publish request carried, together with its creation
 * time, status and follow-up text, and builds the replies to three query types from them. Remember
 * has to run for a set first: RememberFollowUp and SetStatus do nothing for an id not in the map.
 * Answer returns null for unknown ids and for other message types, which leaves those requests to
 * be answered by other code.
 */
#include "tools/platform-sim/published_sets.h"

namespace yy::sim {

using namespace yy::protocol;

// Dispatches on msgType and then downcasts; any other message type is ignored. Publishing again
// under the same id replaces the whole entry, which resets status to 1 and clears the follow-up
// text.
void PublishedSets::Remember(int32_t setId, const NetMsgBase& publish, const std::string& createdAt) {
  Set set;
  if (publish.msgType == PublishTaskShaituSnd::kType) {
    set.conditions = static_cast<const PublishTaskShaituSnd&>(publish);
  } else if (publish.msgType == PublishTaskSnd::kType) {
    // Assigns only the PublishTaskSnd part of conditions, through a reference to that base.
    static_cast<PublishTaskSnd&>(set.conditions) = static_cast<const PublishTaskSnd&>(publish);
  } else {
    return;
  }
  set.createdAt = createdAt;
  sets_[setId] = std::move(set);
}

void PublishedSets::RememberFollowUp(const ZhuipingCSnd& text) {
  auto it = sets_.find(text.setId);
  // A later follow-up replaces an earlier one for the same set.
  if (it != sets_.end()) it->second.followUpText = text.text;
}

void PublishedSets::SetStatus(int32_t setId, int32_t status) {
  auto it = sets_.find(setId);
  if (it != sets_.end()) it->second.status = status;
}

std::unique_ptr<NetMsgBase> PublishedSets::Answer(const NetMsgBase& request) const {
  // Returns a pointer into sets_, which stays valid for the rest of this const call.
  auto find = [this](int32_t setId) -> const Set* {
    auto it = sets_.find(setId);
    return it == sets_.end() ? nullptr : &it->second;
  };
  // Every field is copied from the stored conditions, except setId, which comes from the request,
  // and createdAt and status, which come from the Set entry.
  if (request.msgType == QueryTaskSetDetailSnd::kType) {
    const int32_t setId = static_cast<const QueryTaskSetDetailSnd&>(request).setId;
    const Set* set = find(setId);
    if (!set) return nullptr;
    const PublishTaskShaituSnd& c = set->conditions;
    auto reply = std::make_unique<QueryTaskSetDetailRcv>();
    reply->storeType = c.storeType;
    reply->linkCount = c.linkCount;
    reply->needRealName = c.needRealName;
    reply->minRegMonths = c.minRegMonths;
    reply->minLevel = c.minLevel;
    reply->maxWeekTrades = c.maxWeekTrades;
    reply->maxMonthTrades = c.maxMonthTrades;
    reply->maxHalfYearTrades = c.maxHalfYearTrades;
    reply->confirmCount = c.confirmCount;
    reply->needSignFor = c.needSignFor;
    reply->needChat = c.needChat;
    reply->regionMask = c.regionMask;
    reply->shopName = c.shopName;
    reply->picture1Name = c.picture1Name;
    reply->picture2Name = c.picture2Name;
    reply->enterWay = c.enterWay;
    reply->comment = c.comment;
    reply->taskCount = c.taskCount;
    reply->taskIntervalSec = c.taskIntervalSec;
    reply->setId = setId;
    reply->principal = c.principal;
    reply->noExpertAccounts = c.noExpertAccounts;
    reply->accountIntervalDays = c.accountIntervalDays;
    reply->createdAt = set->createdAt;
    reply->status = set->status;
    reply->buyerIntervalDays = c.buyerIntervalDays;
    reply->platformAdvance = c.platformAdvance;
    reply->orderKind = c.orderKind;
    reply->otherShops = c.otherShops;
    reply->otherShopSeconds = c.otherShopSeconds;
    reply->product1Minutes = c.product1Minutes;
    reply->product2Minutes = c.product2Minutes;
    reply->product3Minutes = c.product3Minutes;
    reply->product4Minutes = c.product4Minutes;
    reply->product5Minutes = c.product5Minutes;
    reply->autoRepublish = c.autoRepublish;
    reply->maxLevel = c.maxLevel;
    reply->linkedShops = c.linkedShops;
    reply->listPrice = c.listPrice;
    reply->sex = c.sex;
    return reply;
  }
  if (request.msgType == QueryShaituInfoSnd::kType) {
    const auto& ask = static_cast<const QueryShaituInfoSnd&>(request);
    const Set* set = find(ask.setId);
    // Only a set-wide question, with taskId 0, is answered; a question about a single task gets
    // null.
    if (!set || ask.taskId != 0) return nullptr;
    auto reply = std::make_unique<QueryShaituInfoRcv>();
    reply->pictureReview = set->conditions.pictureReview;
    reply->followUpReview = set->conditions.followUpReview;
    reply->reviewPicture1 = set->conditions.reviewPicture1;
    reply->reviewPicture2 = set->conditions.reviewPicture2;
    reply->reviewPicture3 = set->conditions.reviewPicture3;
    reply->reviewPicture4 = set->conditions.reviewPicture4;
    reply->reviewPicture5 = set->conditions.reviewPicture5;
    reply->followUpDays = set->conditions.followUpDays;
    return reply;
  }
  if (request.msgType == QueryZhuiPingCSnd::kType) {
    const Set* set = find(static_cast<const QueryZhuiPingCSnd&>(request).setId);
    if (!set) return nullptr;
    auto reply = std::make_unique<QueryZhuiPingCRcv>();
    // Empty if no follow-up text was ever recorded for this set.
    reply->text = set->followUpText;
    return reply;
  }
  return nullptr;
}

}  // namespace yy::sim
