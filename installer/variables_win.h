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

}  // namespace installer
