/*
 * Installs a pushed update in three passes over one staged list. Each accepted file is first
 * written beside its target as "<target>.new". Each written copy is then read back and checked
 * against the signature that came as "<name>.sig". Only after that is each target renamed to its
 * backup name and the temporary renamed into place. Any failure removes every temporary and
 * returns a report naming the file, and a failed move also undoes earlier moves in reverse order.
 * After all moves, beforeStart runs, and the first matching program that starts makes the outcome
 * Started.
 */
#include "client/ui/update_install.h"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "base/gbk_path.h"
#include "client/ui/update_rules.h"

namespace yy::client {
namespace {

namespace fs = std::filesystem;

// One accepted non-signature file. file points into the caller's vector, so that vector must
// outlive the call. hadOriginal is set in the move pass and tells Restore whether a backup must be
// renamed back.
struct Staged {
  const UpdateFile* file;
  fs::path target;
  fs::path temporary;
  fs::path backup;
  bool hadOriginal = false;
};

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out.good();
}

std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Returns the bytes after the last '\\' or '/'. A byte in 0x81–0xFE makes the loop skip the next
// byte, so a trail byte 0x5C is not taken as a separator.
std::string LastPart(const std::string& gbkName) {
  // Separators are ASCII and never a GBK lead byte; a trail byte 0x5C is skipped with its lead.
  size_t start = 0;
  for (size_t i = 0; i < gbkName.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(gbkName[i]);
    if (c >= 0x81 && c <= 0xFE) {
      ++i;
    } else if (c == '\\' || c == '/') {
      start = i + 1;
    }
  }
  return gbkName.substr(start);
}

// Only A–Z are folded, so every other byte, GBK bytes included, must match exactly; names of
// different byte length never match.
bool SameNameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// Puts back what MoveIntoPlace already did for the first `count` files.
void Restore(const std::vector<Staged>& staged, size_t count) {
  // Walks from count-1 down to 0, removing the installed file and renaming its backup back when
  // there was an original; errors are ignored.
  for (size_t i = count; i-- > 0;) {
    const Staged& s = staged[i];
    RemoveQuietly(s.target);
    if (s.hadOriginal) {
      std::error_code ec;
      fs::rename(s.backup, s.target, ec);
    }
  }
}

}  // namespace

UpdateReport InstallUpdate(const std::vector<UpdateFile>& files, const UpdateTarget& target) {
  UpdateReport report;

  std::map<std::string, const std::string*> signatures;
  std::vector<Staged> staged;
  for (const UpdateFile& file : files) {
    std::optional<fs::path> relative;
    if (IsSafeUpdateName(file.name)) relative = PathFromGbk(file.name);
    if (!relative) {
      report.skippedNames.push_back(file.name);
      continue;
    }
    if (IsSignatureName(file.name)) {
      // Keys the signature by the name without ".sig", e.g. "a.dll.sig" gives "a.dll"; a later
      // duplicate replaces an earlier entry.
      signatures[file.name.substr(0, file.name.size() - kSignatureSuffix.size())] = &file.bytes;
      continue;
    }
    Staged s;
    s.file = &file;
    s.target = target.folder / *relative;
    s.temporary = s.target;
    s.temporary += ".new";
    s.backup = PathFromGbk(BackupPathFor(file.name)).value_or(fs::path());
    s.backup = target.folder / s.backup;
    staged.push_back(std::move(s));
  }
  // Only signatures or skipped names were sent: nothing is written and the outcome stays
  // NothingToDo.
  if (staged.empty()) return report;

  auto discardTemporaries = [&] {
    for (const Staged& s : staged) RemoveQuietly(s.temporary);
  };

  // Write everything first, then check each file as it now lies on disk.
  for (const Staged& s : staged) {
    if (!WriteBytes(s.temporary, s.file->bytes)) {
      discardTemporaries();
      report.outcome = UpdateOutcome::WriteFailed;
      report.failedName = s.file->name;
      return report;
    }
  }
  // The check reads the file back rather than using the received bytes, so it verifies what the
  // write left on disk; a file with no signature entry fails as Unsigned.
  for (const Staged& s : staged) {
    auto signature = signatures.find(s.file->name);
    std::optional<std::string> written = ReadBytes(s.temporary);
    if (signature == signatures.end() || !written || !target.key.Verify(*written, *signature->second)) {
      discardTemporaries();
      report.outcome = UpdateOutcome::Unsigned;
      report.failedName = s.file->name;
      return report;
    }
  }

  for (size_t i = 0; i < staged.size(); ++i) {
    Staged& s = staged[i];
    std::error_code ec;
    // An old backup is deleted first so the rename below can take its name; a backup name equal to
    // the target is left alone.
    if (s.backup != s.target) RemoveQuietly(s.backup);
    s.hadOriginal = fs::exists(s.target, ec);
    if (s.hadOriginal) fs::rename(s.target, s.backup, ec);
    if (!ec) fs::rename(s.temporary, s.target, ec);
    if (ec) {
      // The current file may already sit at its backup name; if the target is missing it is
      // renamed back before the earlier files are restored.
      if (s.hadOriginal && !fs::exists(s.target)) {
        std::error_code ignored;
        fs::rename(s.backup, s.target, ignored);
      }
      Restore(staged, i);
      discardTemporaries();
      report.outcome = UpdateOutcome::MoveFailed;
      report.failedName = s.file->name;
      return report;
    }
  }

  // Runs once, after every move and before any start attempt, even when no file is the program.
  if (target.beforeStart) target.beforeStart();
  report.outcome = UpdateOutcome::Installed;
  for (const Staged& s : staged) {
    if (SameNameIgnoringAsciiCase(LastPart(s.file->name), target.programName) && target.startProgram &&
        target.startProgram(s.target)) {
      report.outcome = UpdateOutcome::Started;
      break;
    }
  }
  return report;
}

}  // namespace yy::client
