// Published sets come back as they were sent: detail, picture-review settings, follow-up text.
#include "tools/platform-sim/published_sets.h"

#include <gtest/gtest.h>

namespace yy::sim {
namespace {

using namespace yy::protocol;

// Publishes one set, then records a follow-up and ends the set before any query, so every answer
// must reflect all three calls.
TEST(PublishedSets, DetailReviewAndFollowUpAsPublished) {
  PublishTaskShaituSnd publish;
  publish.storeType = 2;
  publish.linkCount = 3;
  publish.minLevel = 1;
  publish.maxLevel = 4;
  // A mask of 33 characters, which must come back unchanged.
  publish.regionMask = std::string(32, '0') + "1";
  publish.shopName = "shop";
  publish.picture1Name = "20260409101112_1.jpeg";
  publish.taskIntervalSec = 600;
  publish.principal = 12.5;
  publish.orderKind = 20;
  publish.product1Minutes = 14;
  publish.sex = 2;
  publish.followUpReview = true;
  publish.followUpDays = 7;
  publish.reviewPicture2 = "20260409_2.jpg";
  PublishedSets sets;
  sets.Remember(777, publish, "2026-04-09 10:00:00");
  ZhuipingCSnd text;
  text.setId = 777;
  text.text = "follow";
  sets.RememberFollowUp(text);
  // Status 2 must appear in the detail reply, replacing the default of 1 set by Remember.
  sets.SetStatus(777, 2);

  QueryTaskSetDetailSnd ask;
  ask.setId = 777;
  auto detail = sets.Answer(ask);
  ASSERT_NE(detail, nullptr);
  const auto& d = static_cast<const QueryTaskSetDetailRcv&>(*detail);
  EXPECT_EQ(d.setId, 777);
  EXPECT_EQ(d.storeType, 2);
  EXPECT_EQ(d.linkCount, 3);
  EXPECT_EQ(d.maxLevel, 4);
  EXPECT_EQ(d.regionMask, publish.regionMask);
  EXPECT_EQ(d.picture1Name, publish.picture1Name);
  EXPECT_EQ(d.taskIntervalSec, 600);
  EXPECT_EQ(d.principal, 12.5);
  EXPECT_EQ(d.orderKind, 20);
  EXPECT_EQ(d.product1Minutes, 14);
  EXPECT_EQ(d.sex, 2);
  EXPECT_EQ(d.status, 2);
  // createdAt comes from the Remember call, since the publish message does not carry it.
  EXPECT_EQ(d.createdAt, "2026-04-09 10:00:00");

  QueryShaituInfoSnd review;
  review.setId = 777;
  // With taskId left as constructed, this is a set-wide question and gets an answer.
  auto shaitu = sets.Answer(review);
  ASSERT_NE(shaitu, nullptr);
  EXPECT_TRUE(static_cast<const QueryShaituInfoRcv&>(*shaitu).followUpReview);
  EXPECT_EQ(static_cast<const QueryShaituInfoRcv&>(*shaitu).followUpDays, 7);
  EXPECT_EQ(static_cast<const QueryShaituInfoRcv&>(*shaitu).reviewPicture2, "20260409_2.jpg");
  review.taskId = 5;  // a task's review is the chat window's question: not answered here
  EXPECT_EQ(sets.Answer(review), nullptr);

  QueryZhuiPingCSnd follow;
  follow.setId = 777;
  auto answer = sets.Answer(follow);
  ASSERT_NE(answer, nullptr);
  // The text comes back exactly as RememberFollowUp stored it.
  EXPECT_EQ(static_cast<const QueryZhuiPingCRcv&>(*answer).text, "follow");

  ask.setId = 778;  // not published here: the data set answers
  EXPECT_EQ(sets.Answer(ask), nullptr);
}

}  // namespace
}  // namespace yy::sim
