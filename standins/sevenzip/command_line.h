// The command line of the SevenZip library entry, in 7-Zip's syntax as the installer writes it:
//   x  "ARCHIVE" -hide -y "DEST\" "ITEM" ... -p"PASSWORD" * -x!"ITEM" ...
// Tokens are separated by blanks outside double quotes; quotes group and are removed. The first
// token is the command (x, e or t), the first plain token the archive, the first plain token after
// it that ends in a backslash the destination, any other plain token an item to include.
// Switches: -hide (no dialogs; there never are any), -y (overwrite), -p (password), -x! (exclude),
// -i! (include), -o (destination), -r- (ignored: recursion is never implied).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "standins/sevenzip/extract.h"

namespace sevenzip {

struct ParsedCommand {
  std::string archive;
  ExtractOptions options;
};

// text is UTF-8. Returns nullopt with a message for a malformed command line.
std::optional<ParsedCommand> ParseCommandLine(const std::string& text, std::string* error);

// The tokens of a command line with quotes removed (a quoted part never starts a switch).
std::vector<std::pair<std::string, bool>> SplitCommandLine(const std::string& text);

}  // namespace sevenzip
