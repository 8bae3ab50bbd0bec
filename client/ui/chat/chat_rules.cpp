/*
 * Turns a task's chat messages into record text and maps task fields to the window's labels and
 * button states. ChatRecord::Append is the only stateful part: it remembers the last header's
 * side, sender and parsed time, so messages must be appended oldest first for grouping to work.
 * Each piece of outside text passes through OneLine before it reaches the output. ParseChatTime
 * serves both the grouping check and ChatPictureNameOf.
 */
#include "client/ui/chat/chat_rules.h"

#include <cstdio>

#include "base/text.h"
#include "client/ui/pictures/picture_rules.h"

namespace yy::client {

namespace {

// The caller checks that from + count stays within s; ParseChatTime does this by requiring exactly
// 19 characters first.
bool Digits(std::string_view s, size_t from, size_t count, int* value) {
  int v = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *value = v;
  return true;
}

// month must be 1 to 12. ParseChatTime checks the month range before calling, so days[month - 1]
// stays in bounds.
int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// A header's name or time on one line: its line breaks and other control characters become
// blanks, so no outside text can start a line of its own.
std::string OneLine(std::string_view gbk) {
  // The replacement below runs on the UTF-8 text, where every byte of a multi-byte character is
  // 0x80 or above. Only ASCII control bytes are changed.
  std::string text = GbkToUtf8Lossy(gbk);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return text;
}

// A message's text on the one body line after "\r\n  ": its line breaks and other control
// characters become blanks. Nothing a worker writes can start a line of its own, so no text can
// pass for a header, a picture or a buzz line.
void AppendBody(std::string_view gbk, std::string& out) {
  out += "\r\n  ";
  out += OneLine(gbk);
}

}  // namespace

std::optional<LocalTime> ParseChatTime(std::string_view s) {
  // The length test comes first so that every fixed index below, up to s[18], is in range.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
  LocalTime t;
  if (!Digits(s, 0, 4, &t.year) || !Digits(s, 5, 2, &t.month) || !Digits(s, 8, 2, &t.day) ||
      !Digits(s, 11, 2, &t.hour) || !Digits(s, 14, 2, &t.minute) || !Digits(s, 17, 2, &t.second)) {
    return std::nullopt;
  }
  // The month checks come before DaysInMonth in this || chain, so a month of 13 never indexes the
  // table; "2026-02-30" fails on its day.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
      t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

bool ChatRecord::Append(bool own, std::string_view name, int32_t kind, std::string_view text, std::string_view time,
                        std::string& out) {
  switch (kind) {
    case 0: {
      const std::string sender = OneLine(name);
      const std::optional<LocalTime> at = ParseChatTime(time);
      // A message joins only if it has the same side, the same cleaned name and the same calendar
      // day as the last header; an unparsed time on either side forces a new header.
      bool joins = hasLast_ && lastOwn_ == own && lastName_ == sender && at && lastHeader_ &&
                   at->year == lastHeader_->year && at->month == lastHeader_->month && at->day == lastHeader_->day;
      if (joins) {
        // Seconds are ignored. With a header at 10:00:59 and a message at 10:03:00, the gap is 603
        // - 600 = 3 and the message joins. At 10:04 the gap is 4 and a new header starts. An
        // earlier clock gives a negative gap, which also starts one.
        const int minutes = at->hour * 60 + at->minute - (lastHeader_->hour * 60 + lastHeader_->minute);
        joins = minutes >= 0 && minutes < 4;
      }
      // The state changes only when a header is written, so the gap is always measured from the
      // header, never from the previous text.
      if (!joins) {
        out += "\r\n    " + sender + "  " + OneLine(time);
        hasLast_ = true;
        lastOwn_ = own;
        lastName_ = sender;
        lastHeader_ = at;
      }
      AppendBody(text, out);
      return true;
    }
    // Kinds 1 to 3 leave the grouping state untouched, so a picture or buzz between two texts does
    // not break their group.
    case 1:
    case 2:
      out += own ? "\r\n           您发送了一张图片给对方 " : "\r\n           收到一张对方发来的图片 ";
      out += OneLine(time);
      return true;
    case 3:
      out += own ? "\r\n               您电了对方一下 " : "\r\n               对方电了您一下 ";
      out += OneLine(time);
      return true;
    default:
      return false;
  }
}

std::string ChatPictureNameOf(std::string_view timeOrName, int32_t taskId) {
  // A field that already passes IsPlainPictureName is returned as is. Otherwise it must be a valid
  // chat time, which ChatPictureName combines with the task id.
  if (IsPlainPictureName(timeOrName)) return std::string(timeOrName);
  const std::optional<LocalTime> at = ParseChatTime(timeOrName);
  return at ? ChatPictureName(*at, taskId) : std::string();
}

std::string StoreTypeLabel(int32_t storeType) {
  switch (storeType) {
    case 0: return "淘宝：";
    case 1: return "天猫：";
    case 2: return "京东：";
    default: return "";
  }
}

std::string LinkCountLabel(int32_t linkCount) { return linkCount == 3 ? "套餐" : std::to_string(linkCount); }

std::string TaskTypeLabel(int32_t orderKind) {
  // The flag test runs before the switch, so any value with bit 8 set (9, 24) gets this label. 17
  // and 20 are matched whole, and 16 alone gets no label.
  if (orderKind & 8) return "鹬鹬特价";
  switch (orderKind) {
    case 1: return "电脑单";
    case 2: return "远程单";
    case 4: return "手机单";
    case 17: return "纠结电脑单";
    case 20: return "纠结手机单";
    default: return "";
  }
}

std::string TaskStatusLabel(int32_t status) {
  switch (status) {
    case 0: return "任务状态：未开始";
    case 1: return "任务状态：进行中";
    case 2: return "任务状态：已付款";
    case 3: return "任务状态：已好评";
    case 4: return "任务状态：已取消";
    case 6: return "状态:已追评";
    default: return "";
  }
}

std::string LevelName(int32_t storeType, int32_t credit) {
  if (storeType == 2) {
    static const char* const jd[] = {"新号", "铜牌", "银牌", "金牌", "钻石"};
    // The range test keeps negative and large grades out of the five-entry table.
    return credit >= 0 && credit <= 4 ? jd[credit] : "";
  }
  static const struct {
    int32_t upTo;
    const char* name;
  } levels[] = {{3, "新手"},        {10, "一心"},       {40, "二心"},        {90, "三心"},        {150, "四心"},
                {250, "五心"},      {500, "一钻"},      {1000, "二钻"},      {2000, "三钻"},      {5000, "四钻"},
                {10000, "五钻"},    {20000, "一蓝冠"},  {50000, "二蓝冠"},   {100000, "三蓝冠"},  {200000, "四蓝冠"},
                {500000, "五蓝冠"}, {1000000, "一黄冠"}, {2000000, "二黄冠"}, {5000000, "三黄冠"}, {10000000, "四黄冠"},
                {20000000, "五黄冠"}};
  // The table must stay in ascending order: the first bound at or above the credit wins. Credit 4
  // passes 3 and stops at 10. Negative credit takes the first entry, and anything above the last
  // bound falls through to empty.
  for (const auto& level : levels) {
    if (credit <= level.upTo) return level.name;
  }
  return "";
}

Online OnlineFromResult(uint8_t result) {
  // The byte is read as signed, so 0xFF (-1) and 0x80 (-128) count as offline and 1 to 127 as
  // online.
  return static_cast<int8_t>(result) <= 0 ? Online::kOffline : Online::kOnline;
}

bool MonitorEnabled(int32_t status, Online online) { return status == 1 && online != Online::kOffline; }
bool UrgeEnabled(int32_t status, bool urged) { return status == 2 && !urged; }
// Unknown does not count as offline here, while MonitorEnabled allows unknown.
bool CancelEnabled(int32_t status, Online online) { return (status == 0 || status == 1) && online == Online::kOffline; }
bool BuyerAddressShown(int32_t status) { return status == 2 || status == 3; }

std::string RatePageAddress(std::string_view prefix, std::string_view key) {
  // An empty key gives an empty address, not the bare prefix.
  if (key.empty()) return "";
  std::string address(prefix);
  // Reading the key as unsigned char makes a byte such as 0xD6 print as exactly two hex digits,
  // "%D6". The four-byte buffer holds "%XX" plus its terminator.
  for (unsigned char c : key) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      address += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      address += escaped;
    }
  }
  return address;
}

}  // namespace yy::client
