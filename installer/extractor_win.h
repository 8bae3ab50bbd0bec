// Drives 7-zip32.dll: written from the engine's resource into the run's private folder,
// checked, loaded by full path, called with the extraction command line (GBK) and a progress
// callback.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "installer/config.h"
#include "installer/win_util_win.h"

namespace installer {

struct ExtractReport {
  bool ok = false;
  int code = -1;       // SevenZip's result; -1 when the library could not be used
  std::string output;  // the library's messages (UTF-8)
};

class Extractor {
 public:
  Extractor(PrivateFolder& folder, HMODULE resources);
  ~Extractor();
  // Per call: the destination file (UTF-8 full path), bytes written and its size (0xFFFFFFFF
  // when unknown). Returning false stops the extraction.
  using Progress = std::function<bool(const std::string& file, uint32_t written, uint32_t size)>;
  ExtractReport Run(const ExtractCommand& command, const Progress& progress);

 private:
  bool Load();
  PrivateFolder& folder_;
  HMODULE resources_;
  HMODULE module_ = nullptr;
  bool tried_ = false;
};

}  // namespace installer
