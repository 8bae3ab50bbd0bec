// Where the client keeps pictures and what it calls them. A picture travels on the wire by file
// name only; its first 8 characters (the day) pick its folder. Portable; names are GBK bytes,
// paths use backslashes and are relative to the program folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/ui/common/form_values.h"

namespace yy::client {

// Size limits of a screen capture and of a review picture chosen from a file (both inclusive).
constexpr uint64_t kMaxCaptureBytes = 512000;
constexpr uint64_t kMaxReviewPictureBytes = 1048575;

// "20150411": the day of `time`, also the name of its folder.
std::string DayText(const LocalTime& time);
// "20150411093005": the stamp every new picture name starts with.
std::string StampText(const LocalTime& time);

// The folders, relative to the program folder, with a trailing backslash.
std::string TaskPictureFolder(const LocalTime& today);      // "..\pis\20150411\"
std::string IdentityPictureFolder(const LocalTime& today);  // "..\pic\20150411\"

// A product picture captured on the publish page: stamp + "_" + the first 6 characters of the
// account name and its characters from the 15th on + ".jpeg". Characters of that part other than
// ASCII letters, digits, '_' and '-' are written as the hex of their GBK bytes ("商家小王" ->
// "C9CCBCD2D0A1CDF5", "shop@m" -> "shop40m"), cut so the name keeps to 100 characters:
// the name is always plain (IsPlainPictureName).
std::string ProductPictureName(const LocalTime& now, std::string_view accountName);

// The merchant's phone as the 32-bit number review pictures and their upload carry: the phone's
// leading digits taken modulo 2^32 (a mobile number does not fit 32 bits; wrapping keeps
// different phones apart where saturating would give every merchant 4294967295). The upload's
// int32 field carries the same 32 bits.
uint32_t PhoneNumber32(std::string_view phone);

// `time` moved by `seconds` along the calendar (two review pictures chosen within one second
// would otherwise share a name).
LocalTime AddSeconds(const LocalTime& time, int64_t seconds);

// A review picture: stamp + "_" + PhoneNumber32 in decimal + ".jpg".
std::string ReviewPictureName(const LocalTime& now, std::string_view phone);

// A picture captured in a task's chat: stamp + "_" + task id + ".jpg".
std::string ChatPictureName(const LocalTime& now, int32_t taskId);

// An identity-card picture: stamp + "_" + the ID number + side (1 front, 2 back) + ".jpg".
std::string IdentityPictureName(const LocalTime& now, std::string_view idNumber, int side);

// True for names this client makes and the server hands back: 9 to 100 characters, the first 8
// digits, then only ASCII letters, digits, '_', '-' and '.', no "..". Names from the server or a
// chat line are checked before they reach a path or a request.
bool IsPlainPictureName(std::string_view name);

// "..\pis\" + the first 8 characters + "\" + name; empty for a name that is not plain.
std::string TaskPicturePath(std::string_view name);

// The placeholder shown while a picture downloads: "..\pis\" + first 8 characters + "\bk800x600.png".
std::string DownloadPlaceholderPath(std::string_view name);

// Old pictures (up to 20150411) live on the main server, newer ones on the picture server.
bool DownloadOnMainChannel(std::string_view name);

}  // namespace yy::client
