/*
 * Checks both level tables' labels with and without an addend, including a negative one, and the
 * default level of each platform.
 */
#include "client/ui/publish/publish_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace yy::client;

TEST(PublishRules, WorkerLevelTablesWithTheSessionAddend) {
  EXPECT_EQ(WorkerLevelItems(ShopPlatform::TaobaoTmall, 0),
            (std::vector<std::string>{"0心(基本佣金3.5块)", "1心(基本佣金4.5块)", "2心(基本佣金5.5块)",
                                      "3心(基本佣金6.0块)", "4心(基本佣金6.5块)", "5心(基本佣金7.0块)",
                                      "1钻(基本佣金8.0块)"}));
  EXPECT_EQ(WorkerLevelItems(ShopPlatform::Jd, 1.5),
            (std::vector<std::string>{"新号(基本佣金4.5块)", "铜牌(基本佣金5.5块)", "银牌(基本佣金6.5块)",
                                      "金牌(基本佣金7.5块)", "钻石(基本佣金8.5块)"}));
  EXPECT_EQ(WorkerLevelItems(ShopPlatform::TaobaoTmall, -0.5).front(), "0心(基本佣金3.0块)");
  EXPECT_EQ(DefaultWorkerLevel(ShopPlatform::TaobaoTmall), 2);
  EXPECT_EQ(DefaultWorkerLevel(ShopPlatform::Jd), 1);
}

}  // namespace
