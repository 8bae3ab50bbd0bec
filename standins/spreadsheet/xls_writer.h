// Our spreadsheet writer: one sheet of text cells as an Excel 97-2003 workbook (BIFF8 records in
// a compound file), which Excel opens without a format warning and LibreOffice reads.
// Every cell is a shared string in a text-formatted cell, so "=1+1" stays text and a 20-digit
// waybill number keeps every digit and its leading zeros. Column widths fit the longest text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yy::spreadsheet {

struct TextSheet {
  std::u16string name;                            // at most 31 characters
  std::vector<std::vector<std::u16string>> rows;  // rows from the top, cells from column A
};

// Format limits of BIFF8.
constexpr size_t kMaxRows = 65536;
constexpr size_t kMaxColumns = 256;
constexpr size_t kMaxCellChars = 32767;

// The file's bytes, or nullopt (and `error` says why) when the sheet exceeds the format's limits
// or its name is empty or too long.
std::optional<std::string> WriteXls(const TextSheet& sheet, std::string* error = nullptr);

// UTF-8 to UTF-16 for callers holding UTF-8 text; malformed bytes become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view utf8);

}  // namespace yy::spreadsheet
