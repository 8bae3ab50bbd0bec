// Rules of the self-update: which server-given file names may be written, where the replaced
// file is kept, what the waiting label shows, and which files are signatures.
#pragma once

#include <string>
#include <string_view>

namespace yy::client {

// True for a relative GBK path below the update folder: no drive, root, "." or ".." part, no
// empty part, no device name (CON, NUL, COM1, ...), no ':' (alternate streams), no control
// character, no part ending in a dot or blank. A 0x5C byte inside a double-byte character is
// not a separator.
bool IsSafeUpdateName(std::string_view name);

// The backup name of a replaced file: the path without its last 4 bytes (the ".exe" of a
// program) followed by ".del". Paths of 4 bytes or less get ".del" appended.
std::string BackupPathFor(std::string_view target);

// An update file "X.sig" carries the detached signature of the update file "X".
constexpr std::string_view kSignatureSuffix = ".sig";
bool IsSignatureName(std::string_view name);

// The waiting label of the update window at `countdown` seconds left (60 at the start):
// "系统正在升级" followed by 1 to 6 dots, cycling; UTF-8.
std::string UpdateWaitingText(int countdown);

}  // namespace yy::client
