/*
 * Holds the per-platform worker-level tables. It turns them into combo labels that include the
 * session addend, and into base commissions in cents looked up by index.
 */
#include "client/ui/publish/publish_rules.h"

#include <cstdio>
#include <iterator>

namespace yy::client {
namespace {

// One combo entry: its label and its base commission in yuan.
struct Level {
  const char* name;
  double base;
};

const Level kTaobaoLevels[] = {{"0心", 3.5}, {"1心", 4.5}, {"2心", 5.5}, {"3心", 6.0},
                               {"4心", 6.5}, {"5心", 7.0}, {"1钻", 8.0}};
const Level kJdLevels[] = {{"新号", 3.0}, {"铜牌", 4.0}, {"银牌", 5.0}, {"金牌", 6.0}, {"钻石", 7.0}};

}  // namespace

std::vector<std::string> WorkerLevelItems(ShopPlatform platform, double addend) {
  std::vector<std::string> items;
  auto add = [&](const Level& level) {
    char amount[32];
    // The addend is added before formatting to one decimal, so 3.5 with -0.5 shows as "3.0".
    std::snprintf(amount, sizeof amount, "%0.1f", level.base + addend);
    items.push_back(std::string(level.name) + "(基本佣金" + amount + "块)");
  };
  if (platform == ShopPlatform::Jd) {
    for (const Level& level : kJdLevels) add(level);
  } else {
    for (const Level& level : kTaobaoLevels) add(level);
  }
  return items;
}

int DefaultWorkerLevel(ShopPlatform platform) { return platform == ShopPlatform::Jd ? 1 : 2; }

std::optional<int64_t> WorkerLevelBaseCents(ShopPlatform platform, int level) {
  const bool jd = platform == ShopPlatform::Jd;
  const Level* table = jd ? kJdLevels : kTaobaoLevels;
  const int size = jd ? static_cast<int>(std::size(kJdLevels)) : static_cast<int>(std::size(kTaobaoLevels));
  if (level < 0 || level >= size) return std::nullopt;
  // Rounds to a tenth of a yuan, then scales to cents: 3.5 → 35.5 → 35 → 350.
  return static_cast<int64_t>(table[level].base * 10 + 0.5) * 10;
}

}  // namespace yy::client
