// Plug-in library descriptions: SHADLL_s.ini and SHADLL.db (both GBK/raw bytes) are split at
// the part separator into one part per library; part i of both describes the same library.
// A settings part holds "DLLmd" phase "DLLmd_end", "DLLname" function "DLLname_end" and
// "DLLparam" parameter list "DLLparam_end"; a library part holds the library's bytes after
// "DLLparam_end". Parameters are separated by "\r\nDLL标记$", fields by "$参数，".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct PluginParam {
  enum Type { kText, kBytes, kInteger, kOther };
  Type type = kOther;
  std::string value;  // raw (GBK) bytes
};

struct PluginPart {
  int phase = 0;            // 0 installer, 1 uninstaller, 2 both
  std::string function;     // the export to call
  std::vector<PluginParam> params;  // at most 15
  std::string library;      // the library file's bytes
};

// SHADLL.db is compressed unless it begins with "DLLname".
std::vector<PluginPart> ParsePluginParts(std::string_view settings, std::string_view libraries);
bool PhaseMatches(int phase, bool uninstaller);

}  // namespace installer
