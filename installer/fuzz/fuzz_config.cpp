// The configuration parsers on hostile text: INI, switches, component scripts, exceptions,
// registry table, plug-in parts, variables, the path rule.
#include <cstdint>
#include <string>

#include "installer/config.h"
#include "installer/path_rules.h"
#include "installer/plugin_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  installer::IniText ini(text);
  installer::ParseSetupArguments(installer::SplitArguments(text), installer::ReadSwitchTexts(ini));
  for (const auto& c : installer::ParseComponents(text))
    for (const auto& line : c.install) installer::InterpretLine(line, size % 2 == 0);
  installer::ParseExceptions(text);
  installer::ParseRegistryTable(text);
  const size_t half = size / 2;
  installer::ParsePluginParts(text.substr(0, half), text.substr(half));
  installer::Substitute(text, installer::ReadUserVariables(ini));
  installer::CheckInstallPath(installer::NormalizeInstallPath(text));
  // A path and a folder out of the same bytes: inside-ness must agree with sameness of prefixes.
  const std::string path = installer::WithBackslashes(text.substr(0, half)), folder = text.substr(half);
  if (installer::PathInside(path, folder) && installer::SamePath(path, folder)) __builtin_trap();
  installer::RegistryDword(text);
  return 0;
}
