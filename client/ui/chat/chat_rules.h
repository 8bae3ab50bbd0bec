// Rules of a task's chat window: the record's lines and their grouping under sender headers, the
// texts the window shows for a task detail, and which of its buttons act in which state.
// Portable. Wire texts come in as GBK; record lines and label texts come out as UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/ui/common/form_values.h"

namespace yy::client {

// ---- The record ----

// "YYYY-MM-DD hh:mm:ss" with a real calendar date and time of day; nullopt for anything else.
std::optional<LocalTime> ParseChatTime(std::string_view time);

// Builds the record text line by line. A sender's first text gets a header ("    name  time");
// the same sender's next texts on the same day within 4 minutes of that header join it.
class ChatRecord {
 public:
  // Appends the line(s) of one message to `out`; false (nothing appended) for kinds the record
  // does not show. `name` (GBK) is the sender's name for texts: the shop's for the merchant's
  // own, the worker account's for the worker's. Kind 2 (a picture the merchant sent, as the
  // server's record keeps it) shows like kind 1.
  bool Append(bool own, std::string_view name, int32_t kind, std::string_view text, std::string_view time,
              std::string& out);

 private:
  bool hasLast_ = false;
  bool lastOwn_ = false;
  std::string lastName_;
  std::optional<LocalTime> lastHeader_;  // date and clock of the last header; none when malformed
};

// The file name of a chat picture: its record field holds either the name itself or the time it
// was sent, which with the task id makes the name. Empty when neither gives a plain name.
std::string ChatPictureNameOf(std::string_view timeOrName, int32_t taskId);

// ---- Labels (UTF-8; empty: no text for that value) ----

std::string StoreTypeLabel(int32_t storeType);           // "淘宝：", "天猫：", "京东："
std::string LinkCountLabel(int32_t linkCount);           // "%d", "套餐" for 3
std::string TaskTypeLabel(int32_t orderKind);            // "鹬鹬特价" (flag 8), 电脑单, ...
std::string TaskStatusLabel(int32_t status);             // "任务状态：..."; empty leaves the label
// The worker account's level by store type: Taobao and Tmall by credit points, JD by its grade
// 0-4. A value outside its table has no name.
std::string LevelName(int32_t storeType, int32_t credit);

// ---- Buttons ----

enum class Online { kUnknown, kOnline, kOffline };
// The online reply's result byte: zero and negative values (as a signed byte) mean offline.
Online OnlineFromResult(uint8_t result);

bool MonitorEnabled(int32_t status, Online online);        // the task runs and the worker is not known offline
bool UrgeEnabled(int32_t status, bool urged);              // paid and not yet urged
// Cancelling a task is the merchant's only while it has not been paid (未开始, 进行中) and the
// worker is known to be offline (an online worker may be paying at this moment).
bool CancelEnabled(int32_t status, Online online);
bool BuyerAddressShown(int32_t status);                    // paid or reviewed

// ---- The rating page ----

// The rating page's address: `prefix` followed by the key with every byte outside
// [A-Za-z0-9-_.~] percent-encoded, so a key from the server never changes the address's shape.
// Empty when the key is empty.
std::string RatePageAddress(std::string_view prefix, std::string_view key);
inline constexpr char kDefaultRatePrefix[] = "https://rate.taobao.com/user-rate-";

}  // namespace yy::client
