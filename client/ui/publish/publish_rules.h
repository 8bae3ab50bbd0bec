// Rules of the publish form that other windows share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yy::client {

enum class ShopPlatform { TaobaoTmall, Jd };

// The worker-level combo items of a shop platform, in index order, each with its base
// commission plus the platform's addend from the session data: "0心(基本佣金3.5块)" (UTF-8).
std::vector<std::string> WorkerLevelItems(ShopPlatform platform, double addend);

// The level a freshly filled combo selects: 2 for Taobao/Tmall, 1 for JD.
int DefaultWorkerLevel(ShopPlatform platform);

// The table's base commission in cents at `level`; nullopt outside the table.
std::optional<int64_t> WorkerLevelBaseCents(ShopPlatform platform, int level);

}  // namespace yy::client
