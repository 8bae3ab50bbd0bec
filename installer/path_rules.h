// The one rule for the paths the installer and the uninstaller act on: which texts are plain full
// paths, whether one path lies inside a folder, and whether a folder is or holds a protected one.
// Windows reads '/' as a separator, resolves "." and "..", drops trailing dots and blanks, opens
// devices by name anywhere in a path and streams after a colon; a path that relies on any of that
// could name something other than what it reads as, so it is refused here, never resolved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace installer {

// The text with every '/' turned into '\' (nothing else changes).
std::string WithBackslashes(std::string_view path);

// Empty when path (UTF-8) is a plain full path, otherwise the reason. Plain: a drive letter, ":\"
// and one or more names separated by single backslashes; no name is ".", "..", ends in a dot or a
// blank, holds a control character, one of < > " | ? * : / (a colon would open a stream), is a
// device name (CON, NUL, COM1… also with an extension) or is longer than 255 UTF-16 units.
std::string CheckPlainPath(std::string_view path);

// Whether two paths (UTF-8) name the same thing as Windows compares names: UTF-16 code units,
// ordinal, case ignored (letters of GBK's Latin, Greek, Cyrillic and full-width ranges too).
// Malformed UTF-8 is never the same as anything.
bool SamePath(std::string_view a, std::string_view b);

// Whether path lies strictly inside folder; both must be plain full paths.
bool PathInside(std::string_view path, std::string_view folder);

// The first protected folder that folder is or contains (both sides compared as above), or empty.
std::string ProtectedFolderIn(std::string_view folder, const std::vector<std::string>& protectedFolders);

}  // namespace installer
