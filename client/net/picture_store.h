// Writing a downloaded picture into the picture folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yy::net {

// True for a plain file name that is safe on Windows and POSIX: not empty, no path separators,
// no drive (':'), no "..", no control characters, no characters Windows forbids, no trailing
// dot or blank, and not a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an
// extension). `gbk` is the name as the server sent it.
bool IsPlainFileName(const std::string& gbk);

// Writes `bytes` to pictureFolder/<first 8 characters of name>/<name> (folders created as
// needed; an existing file is replaced). `pictureFolder` is UTF-8; `name` is GBK from the
// server. False, with nothing written, when the name (or its sub-folder) is not a plain file
// name or the file cannot be written.
bool SavePicture(const std::string& pictureFolder, const std::string& name,
                 const std::vector<uint8_t>& bytes);

}  // namespace yy::net
