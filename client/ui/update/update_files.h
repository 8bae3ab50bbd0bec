// The file operations of the update installer that differ between systems.
#pragma once

#include <filesystem>
#include <string>

namespace yy::client {

// Creates `path` holding `bytes` only if no file of that name exists (create-new), and makes
// the bytes durable before returning. False when the file existed or could not be written (a
// file that was created but not completely written is removed).
bool WriteNewFile(const std::filesystem::path& path, const std::string& bytes);

// The whole content of the file at `path`; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string* bytes);

// A text that is the same for two paths naming the same file the way Windows resolves names:
// the longest existing part is replaced by its real path (on Windows short 8.3 names are
// expanded), the rest appended, and case is ignored.
std::string FilePathKey(const std::filesystem::path& path);

}  // namespace yy::client
