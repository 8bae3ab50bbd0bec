// LibreOffice as the independent reader of the files we write: headless, with a private profile
// folder so parallel runs and the user's own settings never meet.
#pragma once

#include <string>
#include <vector>

namespace yy::spreadsheet::testing {

// The soffice/libreoffice command on PATH, empty when LibreOffice is not installed.
std::string FindLibreOffice();

// Converts every file in `inputs` to CSV (UTF-8, comma, double quotes) into `outDir` in one
// LibreOffice run. True when the command succeeded.
bool ConvertToCsv(const std::string& soffice, const std::vector<std::string>& inputs, const std::string& outDir);

// The cells of a CSV file (quoted fields may hold commas, quotes and line breaks).
std::vector<std::vector<std::string>> ReadCsv(const std::string& path);

}  // namespace yy::spreadsheet::testing
