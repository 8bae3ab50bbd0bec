#include "client/ui/pictures/picture_rules.h"

#include <cstdio>

#include "client/ui/form_values.h"

namespace yy::client {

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
  const size_t count = GbkCharCount(accountName);
  std::string suffix = GbkFirstChars(accountName, 6);
  if (count > 14) suffix += GbkLastChars(accountName, count - 14);
  return StampText(now) + "_" + suffix + ".jpeg";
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
  if (name.size() < 9 || name.size() > 100) return false;
  for (size_t i = 0; i < 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  for (char c : name) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return name.find("..") == std::string_view::npos;
}

std::string TaskPicturePath(std::string_view name) {
  if (!IsPlainPictureName(name)) return {};
  return "..\\pis\\" + std::string(name.substr(0, 8)) + "\\" + std::string(name);
}

std::string DownloadPlaceholderPath(std::string_view name) {
  if (!IsPlainPictureName(name)) return {};
  return "..\\pis\\" + std::string(name.substr(0, 8)) + "\\bk800x600.png";
}

bool DownloadOnMainChannel(std::string_view name) { return name.substr(0, 8) <= "20150411"; }

}  // namespace yy::client
