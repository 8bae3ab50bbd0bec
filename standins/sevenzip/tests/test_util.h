// Helpers for the native tests: scratch folders, whole-file I/O and tree snapshots.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "standins/sevenzip/extract.h"

namespace sevenzip::testing {

namespace fs = std::filesystem;

// Makes a fresh uniquely named folder under the system temp directory and deletes it with all its
// contents when the object is destroyed.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "sevenzip-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which the writable data() of a std::string allows.
    path_ = mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    // Owner permissions are restored on everything first, so folders a test made unreadable or
    // read-only do not stop remove_all. All errors are ignored.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  // Plain string concatenation, so callers can pass paths such as "x/text.txt".
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  // A missing file yields an empty string, the same as an empty file.
  s << f.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), std::streamsize(data.size()));
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& data) {
  WriteAll(path, std::string(data.begin(), data.end()));
}

// A tree as "relative path" -> "D <mtime>" for folders or "F <mtime> <content>" for files.
inline std::map<std::string, std::string> Snapshot(const std::string& root, bool withTimes = true) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st;
    // lstat does not follow symbolic links, and st_mtime holds whole seconds, which is the
    // precision the trees are compared at.
    lstat(e.path().c_str(), &st);
    const std::string rel = fs::relative(e.path(), root).string();
    const std::string t = withTimes ? std::to_string(st.st_mtime) : "";
    if (S_ISDIR(st.st_mode))
      out[rel] = "D " + t;
    else
      out[rel] = "F " + t + " " + ReadAll(e.path());
  }
  return out;
}

// The paths on which two snapshots differ (empty when equal), for readable failures.
inline std::string TreeDiff(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  std::string out;
  for (auto& [k, v] : a) {
    auto it = b.find(k);
    if (it == b.end()) out += "only in first: " + k + "\n";
    else if (it->second != v) out += "differs: " + k + " (" + v.substr(0, 14) + " vs " + it->second.substr(0, 14) + ")\n";
  }
  for (auto& [k, v] : b)
    if (!a.count(k)) out += "only in second: " + k + "\n";
  return out;
}

// Records the path of each item as it begins and every message, and never asks to stop.
class RecordingCallback : public ExtractCallback {
 public:
  bool OnProgress(const FileProgress& p) override {
    if (p.phase == FileProgress::Phase::kBegin) started.push_back(p.path);
    return true;
  }
  void OnMessage(const std::string& line) override { messages.push_back(line); }
  std::vector<std::string> started, messages;
};

// options is taken by value, so the caller's copy is not changed. Without a callback a local one
// collects output that nobody reads.
inline ExtractResult RunExtract(const std::string& archive, ExtractOptions options, RecordingCallback* cb = nullptr) {
  RecordingCallback local;
  return Extract(archive, options, cb ? *cb : local);
}

}  // namespace sevenzip::testing
