// Replacing a small file so that it is always whole: the new bytes go to a fresh file of a unique
// name beside it (created new, so two processes writing at once never share one), are flushed to
// disk, and the fresh file is renamed over the old one (with write-through on Windows). While
// another program holds the file open the rename is retried for about a second.
#pragma once

#include <string>

namespace yy::app {

// `path` is UTF-8. False when the file could not be replaced; the old file is then unchanged and
// no temporary file is left.
bool ReplaceFileDurably(const std::string& path, const std::string& bytes);

}  // namespace yy::app
