// Builds an installer package: the engine's image followed by the mode, payload and
// configuration blocks (installer/package_format.h). Native Linux; archives are made by 7-Zip's
// command-line program (7zz), the configuration texts are converted from UTF-8 to GBK here.
#pragma once

#include <optional>
#include <string>

namespace builder {

struct Options {
  std::string engine;    // setup.exe
  std::string payload;   // folder whose contents are installed
  std::string product;   // the product's configuration source (UTF-8 texts)
  std::string out;       // the package to write
  std::optional<std::string> installPassword;
  std::string sevenZip = "7zz";
  std::string keepConfig;  // when set, the configuration files are also copied there
  bool verbose = false;
};

// Returns an empty string on success, otherwise a message saying what is wrong.
std::string BuildPackage(const Options& options);

}  // namespace builder
