/*
 * Turns the two plug-in description blobs into PluginPart records: both are split at the same
 * separator, settings part i gives phase, export name and parameters, and library part i gives the
 * library bytes. The markers are converted to GBK first because the blobs are GBK bytes.
 */
#include "installer/plugin_parts.h"

#include <cstdlib>

#include "base/text.h"
#include "installer/config.h"

namespace installer {
namespace {

// Returns the text between the first open and the first close after it, or empty when either is
// missing; Between("xDLLmd2DLLmd_end", "DLLmd", "DLLmd_end") gives "2".
std::string_view Between(std::string_view text, std::string_view open, std::string_view close) {
  const size_t a = text.find(open);
  if (a == std::string_view::npos) return {};
  const size_t from = a + open.size();
  const size_t b = text.find(close, from);
  if (b == std::string_view::npos) return {};
  return text.substr(from, b - from);
}

}  // namespace

std::vector<PluginPart> ParsePluginParts(std::string_view settings, std::string_view libraries) {
  const std::string split = yy::Utf8ToGbkLossy("傻子DLL分割标记");
  const std::string paramSplit = yy::Utf8ToGbkLossy("\r\nDLL标记$");
  const std::string fieldSplit = yy::Utf8ToGbkLossy("$参数，");
  const std::string textType = yy::Utf8ToGbkLossy("文本型"), bytesType = yy::Utf8ToGbkLossy("字节集"),
                    intType = yy::Utf8ToGbkLossy("整数型");
  std::vector<PluginPart> parts;
  if (settings.empty()) return parts;
  const auto settingParts = SplitList(settings, split);
  const auto libraryParts = SplitList(libraries, split);
  for (size_t i = 0; i < settingParts.size(); ++i) {
    const std::string_view s = settingParts[i];
    PluginPart part;
    // A missing or non-numeric phase reads as 0, so that part runs in the installer only.
    part.phase = std::atoi(std::string(Between(s, "DLLmd", "DLLmd_end")).c_str());
    part.function = std::string(Between(s, "DLLname", "DLLname_end"));
    const std::string_view params = Between(s, "DLLparam", "DLLparam_end");
    for (const std::string& p : SplitList(params, paramSplit)) {
      if (p.empty()) continue;
      const auto fields = SplitList(p, fieldSplit);
      PluginParam param;
      // Field 1 names the type and field 2 holds the value; field 0 is not read, and an unknown
      // type name becomes kOther.
      if (fields.size() >= 2) {
        param.type = fields[1] == textType ? PluginParam::kText
                     : fields[1] == bytesType ? PluginParam::kBytes
                     : fields[1] == intType ? PluginParam::kInteger
                                            : PluginParam::kOther;
      }
      if (fields.size() >= 3) param.value = fields[2];
      // Parameters past the fifteenth are dropped, matching the fixed fifteen arguments the host
      // passes.
      if (part.params.size() < 15) part.params.push_back(std::move(param));
    }
    if (i < libraryParts.size()) {
      const std::string& lib = libraryParts[i];
      const size_t end = lib.find("DLLparam_end");
      // 12 is the length of "DLLparam_end"; a library part without that marker, or no part i at
      // all, leaves library empty.
      if (end != std::string::npos) part.library = lib.substr(end + 12);
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

bool PhaseMatches(int phase, bool uninstaller) { return phase == 2 || phase == (uninstaller ? 1 : 0); }

}  // namespace installer
