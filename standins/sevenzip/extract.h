// Extraction: the one core that the un7z command and the SevenZip library entry share. It never
// knows its caller's interface; it reports through ExtractCallback.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standins/sevenzip/archive.h"

namespace sevenzip {

struct ExtractOptions {
  // x keeps folders; e writes every file into the destination itself (as 7-Zip does, folder items
  // still make folders of their own last name there); t decodes and checks without writing.
  enum class Mode { kExtract, kExtractFlat, kTest };
  Mode mode = Mode::kExtract;
  std::string destination;  // UTF-8; empty means the current folder
  std::vector<std::string> include, exclude;  // wildcard lists; no includes means everything
  std::optional<std::string> password;        // UTF-8
  bool overwrite = false;  // replace existing files (otherwise they are reported and kept)
  OpenOptions limits;      // header and window limits (its password is not used)
};

struct FileProgress {
  enum class Phase { kBegin, kData, kEnd };
  Phase phase;
  const Item& item;
  const std::string& path;  // the file being written (the item name when testing)
  uint64_t written;
  uint64_t size;
};

class ExtractCallback {
 public:
  virtual ~ExtractCallback() = default;
  // Called when a file starts (written 0), after each block written, and when it is in place.
  // Returning false stops the extraction (reported as cancelled).
  virtual bool OnProgress(const FileProgress& progress) { return true; }
  // One line about an item that was skipped or failed, or about the archive.
  virtual void OnMessage(const std::string& line) {}
};

struct ExtractResult {
  uint64_t files = 0, folders = 0, bytes = 0;
  int errors = 0;         // items that failed, were refused as unsafe, or already existed
  int warnings = 0;       // of those, the ones only skipped (unsafe names, existing files)
  bool fatal = false;     // the archive itself could not be opened or read
  bool cancelled = false;
  ErrorKind firstError = ErrorKind::kIo;  // meaningful when errors > 0 or fatal
  bool ok() const { return errors == 0 && !fatal && !cancelled; }
};

// Extracts (or tests) the archive at archivePath (UTF-8). A file whose data fails its CRC, or
// cannot be decoded, is not left in place: data goes to a temporary name beside the target and is
// renamed over it only when complete and correct.
ExtractResult Extract(const std::string& archivePath, const ExtractOptions& options, ExtractCallback& callback);

// Maps a result onto 7-Zip's exit codes: 0 ok, 1 warning (items only skipped), 2 error (the
// archive, or some item's data, could not be read or written), 255 stopped by the caller.
int ExitCodeOf(const ExtractResult& result);

// Joins a folder and a relative path with the platform separator.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace sevenzip
