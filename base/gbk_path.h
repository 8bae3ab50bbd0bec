// File-system paths from GBK text (the program's own encoding): wide on Windows, UTF-8 elsewhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace yy {

// nullopt when the text is not valid GBK. Off Windows, backslashes become '/'.
std::optional<std::filesystem::path> PathFromGbk(std::string_view gbk);

}  // namespace yy
