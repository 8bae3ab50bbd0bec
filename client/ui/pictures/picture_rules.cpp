/*
 * Builds the relative folders and file names of pictures and checks names that reach a path. Each
 * new name starts with a 14-digit stamp, and its first 8 digits, the day, pick the folder. Product
 * names turn the account name into plain characters. Review names carry the phone as one wrapped
 * 32-bit number. AddSeconds moves a time along the calendar through a day count since 1970-01-01.
 */
#include "client/ui/pictures/picture_rules.h"

#include <cstdio>

#include "client/ui/common/form_values.h"

namespace yy::client {
namespace {

constexpr size_t kMaxPictureNameLength = 100;

// Each character allowed in a plain picture name; ProductPictureName also turns '.' into hex, so
// dots there come only from the ".jpeg" tail.
bool IsPlainNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' ||
         c == '.';
}

}  // namespace

std::string DayText(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
  return text;
}

std::string StampText(const LocalTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

std::string TaskPictureFolder(const LocalTime& today) { return "..\\pis\\" + DayText(today) + "\\"; }
std::string IdentityPictureFolder(const LocalTime& today) { return "..\\pic\\" + DayText(today) + "\\"; }

std::string ProductPictureName(const LocalTime& now, std::string_view accountName) {
  // Counts GBK characters, not bytes; for an 18-character name the cut is the first 6 plus the
  // last 4 (from the 15th on), and a name of up to 14 keeps just its first 6.
  const size_t count = GbkCharCount(accountName);
  std::string cut = GbkFirstChars(accountName, 6);
  if (count > 14) cut += GbkLastChars(accountName, count - 14);
  // The account name is the server's; only plain characters may reach a file name. Others are
  // written as the hex of their bytes, which keeps two merchants' names apart.
  const std::string head = StampText(now) + "_";
  const std::string tail = ".jpeg";
  // The room left for the suffix: 100 - 15 - 5 = 80 characters, so at most 20 two-byte characters
  // (4 hex digits each) fit.
  const size_t room = kMaxPictureNameLength - head.size() - tail.size();
  std::string suffix;
  for (size_t i = 0; i < cut.size();) {
    const unsigned char c = static_cast<unsigned char>(cut[i]);
    // A GBK lead byte (0x81 to 0xFE) takes the next byte with it, except as the very last byte,
    // which stands alone ("ab\x81" gives "ab81").
    const size_t length = (c >= 0x81 && c <= 0xFE && i + 1 < cut.size()) ? 2 : 1;
    std::string piece;
    for (size_t k = 0; k < length; ++k) {
      const unsigned char b = static_cast<unsigned char>(cut[i + k]);
      if (IsPlainNameChar(static_cast<char>(b)) && b != '.') {
        piece += static_cast<char>(b);
      } else {
        static const char kHex[] = "0123456789ABCDEF";
        piece += kHex[b >> 4];
        piece += kHex[b & 15];
      }
    }
    // A whole character is kept or dropped, so the hex of a two-byte character is never cut in
    // half and the name stays at most 100 characters.
    if (suffix.size() + piece.size() > room) break;
    suffix += piece;
    i += length;
  }
  return head + suffix + tail;
}

uint32_t PhoneNumber32(std::string_view phone) {
  size_t i = 0;
  while (i < phone.size() && phone[i] == ' ') ++i;
  uint32_t value = 0;
  for (; i < phone.size() && phone[i] >= '0' && phone[i] <= '9'; ++i) {
    value = value * 10u + static_cast<uint32_t>(phone[i] - '0');  // wraps modulo 2^32 by design
  }
  return value;
}

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts the year from March so the leap day falls last. Each era is 400 years of 146097 days.
  // The final offset maps 1970-01-01 to 0 (y = 1969, era 4, yoe 369, doy 306, doe 135080, 584388 +
  // 135080 - 719468 = 0).
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, LocalTime* t) {
  // The inverse of DaysFromCivil: shifts back to a March-based count, then splits it into era,
  // year of era, day of year and month.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  t->day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t->month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t->year = static_cast<int>(yoe + era * 400 + (t->month <= 2));
}

}  // namespace

LocalTime AddSeconds(const LocalTime& time, int64_t seconds) {
  int64_t total = DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 + time.minute * 60 +
                  time.second + seconds;
  // Division truncates toward zero, so a negative total is moved down one day: total -1 gives days
  // 0 and rest -1, then 1969-12-31 23:59:59.
  int64_t days = total / 86400;
  int64_t rest = total % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  LocalTime out;
  CivilFromDays(days, &out);
  out.hour = static_cast<int>(rest / 3600);
  out.minute = static_cast<int>(rest / 60 % 60);
  out.second = static_cast<int>(rest % 60);
  return out;
}

std::string ReviewPictureName(const LocalTime& now, std::string_view phone) {
  return StampText(now) + "_" + std::to_string(PhoneNumber32(phone)) + ".jpg";
}

std::string ChatPictureName(const LocalTime& now, int32_t taskId) {
  return StampText(now) + "_" + std::to_string(taskId) + ".jpg";
}

std::string IdentityPictureName(const LocalTime& now, std::string_view idNumber, int side) {
  return StampText(now) + "_" + std::string(idNumber) + std::to_string(side) + ".jpg";
}

bool IsPlainPictureName(std::string_view name) {
  // Under 9 characters leaves no room for the 8-digit day plus any name; over 100 fails the same
  // limit ProductPictureName keeps to.
  if (name.size() < 9 || name.size() > kMaxPictureNameLength) return false;
  for (size_t i = 0; i < 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  for (char c : name) {
    if (!IsPlainNameChar(c)) return false;
  }
  // Single dots pass (".jpg"), but "20150411..jpg" is refused.
  return name.find("..") == std::string_view::npos;
}

std::string TaskPicturePath(std::string_view name) {
  // An empty path tells callers the name was refused; nothing is built from a name that is not
  // plain.
  if (!IsPlainPictureName(name)) return {};
  return "..\\pis\\" + std::string(name.substr(0, 8)) + "\\" + std::string(name);
}

std::string DownloadPlaceholderPath(std::string_view name) {
  if (!IsPlainPictureName(name)) return {};
  return "..\\pis\\" + std::string(name.substr(0, 8)) + "\\bk800x600.png";
}

// Compares text, which matches date order for 8-digit days; "20150411" itself is on the main
// channel, "20150412" is not.
bool DownloadOnMainChannel(std::string_view name) { return name.substr(0, 8) <= "20150411"; }

}  // namespace yy::client
