// Choosing an image encoder by the target file's extension.
#pragma once

#include <string>
#include <string_view>

namespace clipshot {

// The extension of the file name in `path` (after the last '.' of its last component, without
// the dot); empty when the file name has none.
std::wstring_view ExtensionOf(std::wstring_view path);

// True when `patterns`, an encoder's extension list such as L"*.JPG;*.JPEG;*.JPE;*.JFIF",
// holds `extension` (ASCII letters compared without case). An empty extension never matches.
bool PatternsHaveExtension(std::wstring_view patterns, std::wstring_view extension);

}  // namespace clipshot
