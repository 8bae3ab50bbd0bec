// Picture files under the program folder: folders made on demand, whole files read with a size
// limit, pictures written by name. Paths handed in are relative ("..\pis\...") GBK/ASCII texts as
// picture_rules.h builds them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/common/form_values.h"

namespace yy::client {

// The program folder plus a relative path.
std::wstring PictureAbsolute(const std::wstring& programFolder, const std::string& relative);

// Makes every folder of `absoluteFolder` that is missing; false when one could not be made.
bool EnsureFolder(const std::wstring& absoluteFolder);

enum class ReadResult { kOk, kMissing, kTooLarge, kNoMemory };

// Reads the whole file when it holds at most `maxBytes` bytes.
ReadResult ReadPictureFile(const std::wstring& path, uint64_t maxBytes, std::vector<uint8_t>* bytes);

// The size of a file, or -1 when it cannot be read.
int64_t PictureFileSize(const std::wstring& path);

// Writes `bytes` as the task picture `name` (a plain name) into its day folder, replacing it.
bool WriteTaskPicture(const std::wstring& programFolder, const std::string& name, const std::vector<uint8_t>& bytes);

// SYSTEMTIME as the rules' local time.
LocalTime ToLocalTime(const SYSTEMTIME& time);

}  // namespace yy::client
