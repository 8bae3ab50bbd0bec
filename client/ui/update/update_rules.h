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

// The backup name of a replaced file (GBK): the path without its last 4 characters (the ".exe"
// of a program) followed by ".del". Characters, not bytes, so that a double-byte character is
// never split, and only within the last part of the path: a last part of 4 characters or less,
// or one whose backup name would be its own name ("x.del"), gets ".del" appended instead.
std::string BackupPathFor(std::string_view target);

// The waiting label of the update window at `countdown` seconds left (60 at the start):
// "系统正在升级" followed by 1 to 6 dots, cycling; UTF-8.
std::string UpdateWaitingText(int countdown);

}  // namespace yy::client
