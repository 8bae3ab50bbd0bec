// A file system in memory for the path rules' tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "installer/uninstall_rules.h"

namespace installer {

// A file system in memory: full paths of folders and files; folders may be reparse points.
class FakeDisk : public DiskView {
 public:
  explicit FakeDisk(std::map<std::string, DiskEntry> entries) : entries_(std::move(entries)) {}
  std::optional<DiskEntry> Stat(const std::string& path) const override {
    const auto it = entries_.find(path);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  std::vector<DiskEntry> List(const std::string& folder) const override {
    std::vector<DiskEntry> out;
    for (const auto& [path, entry] : entries_)
      if (path.size() > folder.size() + 1 && path.rfind(folder + "\\", 0) == 0 &&
          path.find('\\', folder.size() + 1) == std::string::npos)
        out.push_back(entry);
    return out;
  }

 private:
  std::map<std::string, DiskEntry> entries_;
};

}  // namespace installer
