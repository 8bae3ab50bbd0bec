/*
 * Finds a LibreOffice executable on PATH, runs it headless to turn spreadsheet files into CSV, and
 * parses those CSV files back into rows of fields. FindLibreOffice supplies the executable that
 * ConvertToCsv runs. ConvertToCsv writes one .csv per input into outDir, and ReadCsv then reads
 * each one. Paths are shell-quoted because the whole conversion runs as a single std::system
 * command line.
 */
#include "standins/spreadsheet/tests/libreoffice.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace yy::spreadsheet::testing {
namespace {

// Wraps s in single quotes for the shell; each embedded quote becomes '\'' (close, escaped quote,
// reopen), so it's turns into 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// Each PATH directory is tried in order, soffice before libreoffice, and the first executable
// found wins; an unset PATH gives no directories and so an empty result.
std::string FindLibreOffice() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    for (const char* name : {"soffice", "libreoffice"}) {
      const std::string candidate = dir + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return {};
}

bool ConvertToCsv(const std::string& soffice, const std::vector<std::string>& inputs, const std::string& outDir) {
  // The profile sits inside outDir, so each run gets its own LibreOffice user installation;
  // create_directories without an error_code argument throws if it fails.
  const std::string profile = outDir + "/lo-profile";
  std::filesystem::create_directories(profile);
  std::string command = Quote(soffice) + " -env:UserInstallation=file://" + profile +
                        " --headless --norestore --convert-to " +
                        Quote("csv:Text - txt - csv (StarCalc):44,34,76,1") + " --outdir " + Quote(outDir);
  for (const std::string& input : inputs) command += " " + Quote(input);
  // Both stdout and stderr go to soffice.log beside the converted files.
  command += " >" + Quote(outDir + "/soffice.log") + " 2>&1";
  // Only the shell's exit status is checked; whether each .csv appeared shows up when ReadCsv is
  // called on it.
  return std::system(command.c_str()) == 0;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  // A missing file reads as empty text and so yields no rows.
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote and both are consumed; a lone quote
      // ends the quoted part, and anything else, commas and line breaks included, joins the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
      else if (c == '"') quoted = false;
      else field += c;
    } else if (c == '"') {
      // any marks that the current row has content, so a row holding only "" is still emitted at
      // end of input.
      quoted = any = true;
    } else if (c == ',') {
      row.push_back(field), field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // CRLF counts as one line break, so Windows line endings produce no empty rows between
      // lines.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(field), field.clear();
      rows.push_back(row), row.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  // Text without a final line break still emits its last row, so a,b gives {a, b}; text ending in
  // a break adds no trailing empty row.
  if (any || !field.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace yy::spreadsheet::testing
