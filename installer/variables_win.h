// The built-in variables (%ProductName%, %ProgramFiles%, %Desktop%...) with their values on this
// machine; the install engine and the uninstall worker substitute the same set.
#pragma once

#include <string>

#include "installer/config.h"

namespace installer {

struct ProductNames {
  std::string name, version, company, mainProgram;
};
Variables BuiltInVariables(const ProductNames& product);
// The quick launch folder (%QuickLaunch%); empty without a user profile.
std::string QuickLaunchFolder();
// The built-in variables followed by the package's own (variable.ini, GBK as carried).
Variables PackageVariables(const ProductNames& product, const std::string& variableIniGbk);
// The plug-in settings (GBK) with the variables substituted. A text that does not survive the
// trip through UTF-8 is left alone rather than damaged.
std::string SubstitutePluginSettings(const std::string& settingsGbk, const Variables& vars);

}  // namespace installer
