// Every reply the dispatcher posts reaches a handler: the main window's own, or a page
// controller's. Codes whose pages are still being built are listed below; take a code off the
// list when its controller lands (the test says so).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "client/net/dispatch.h"
#include "client/ui/testing/frame_test_util_win.h"

namespace yy::client {
namespace {

// Replies without an owner yet, while their pages are being built.
const std::set<unsigned> kPagesUnderConstruction = {};

TEST(DispatchCoverage, EveryReplyHasAnOwner) {
  testing::FakeServices fake;
  testing::TestFrame test(fake);
  CFrameWindowWnd* frame = test.frame;
  ASSERT_NE(test.hwnd, nullptr);

  const std::vector<unsigned> frameCodes = CFrameWindowWnd::OwnReplies();
  std::map<unsigned, int> controllerOwners;
  for (PageController* controller : frame->Controllers()) {
    for (unsigned n : controller->Replies()) ++controllerOwners[n];
  }
  size_t count = 0;
  const net::DispatchEntry* table = net::DispatchTable(&count);
  ASSERT_GT(count, 50u);
  for (size_t i = 0; i < count; ++i) {
    const unsigned n = table[i].n;
    const bool byFrame = std::count(frameCodes.begin(), frameCodes.end(), n) > 0;
    const bool byController = controllerOwners.count(n) > 0;
    SCOPED_TRACE("WM_USER + " + std::to_string(n) + " (type " + std::to_string(table[i].type) + ")");
    // A controller listing a code the frame keeps would never hear it.
    EXPECT_FALSE(byFrame && byController) << "the frame handles this code itself";
    if (kPagesUnderConstruction.count(n)) {
      EXPECT_FALSE(byFrame || byController) << "owned now: take it off kPagesUnderConstruction";
    } else {
      EXPECT_TRUE(byFrame || byController) << "no handler: this reply would be dropped";
    }
  }
  for (unsigned n : frameCodes) {
    const net::DispatchEntry* entry = nullptr;
    for (size_t i = 0; i < count && !entry; ++i) entry = table[i].n == n ? &table[i] : nullptr;
    EXPECT_NE(entry, nullptr) << "the frame handles an unknown code " << n;
  }
}

}  // namespace
}  // namespace yy::client
