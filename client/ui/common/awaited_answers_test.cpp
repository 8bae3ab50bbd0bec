#include "client/ui/common/awaited_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using yy::client::AwaitedAnswers;

TEST(AwaitedAnswers, AnswersGoToTheOldestRequest) {
  AwaitedAnswers<std::string> awaited;
  awaited.Sent("a");
  awaited.Sent("b");
  std::string got;
  ASSERT_TRUE(awaited.Answered(&got));
  EXPECT_EQ(got, "a");
  ASSERT_TRUE(awaited.Answered(&got));
  EXPECT_EQ(got, "b");
  EXPECT_FALSE(awaited.Answered(&got));  // an answer nobody waits for
  EXPECT_TRUE(awaited.empty());
}

// What was sent before the loss and is still unanswered when the new session's data arrive is
// lost; what was sent since is still awaited; a session start without a loss loses nothing.
TEST(AwaitedAnswers, ANewSessionEndsOnlyTheWaitsFromBeforeTheLoss) {
  AwaitedAnswers<int> awaited;
  awaited.Sent(1);
  EXPECT_TRUE(awaited.TakeLost().empty());
  awaited.Sent(2);
  awaited.ConnectionLost();
  awaited.Sent(3);
  EXPECT_EQ(awaited.TakeLost(), (std::vector<int>{1, 2}));
  EXPECT_EQ(awaited.size(), 1u);
  int got = 0;
  ASSERT_TRUE(awaited.Answered(&got));
  EXPECT_EQ(got, 3);

  // Answered after the loss (a query sent again, or one still queued): nothing is lost.
  awaited.Sent(4);
  awaited.ConnectionLost();
  ASSERT_TRUE(awaited.Answered(&got));
  EXPECT_TRUE(awaited.TakeLost().empty());

  // Two losses before the session comes back.
  awaited.Sent(5);
  awaited.ConnectionLost();
  awaited.Sent(6);
  awaited.ConnectionLost();
  EXPECT_EQ(awaited.TakeLost(), (std::vector<int>{5, 6}));
  EXPECT_TRUE(awaited.empty());
}

}  // namespace
