#include "client/ui/update/update_install.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <system_error>

#include "base/gbk_path.h"
#include "client/ui/update/update_files.h"
#include "client/ui/update/update_manifest.h"
#include "client/ui/update/update_rules.h"

namespace yy::client {
namespace {

namespace fs = std::filesystem;

struct Staged {
  const UpdateFile* file;
  std::string name;  // the signed name (GBK), relative to the update folder
  fs::path target;
  fs::path temporary;
  fs::path backup;
  bool hadOriginal = false;
};

void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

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

bool SameNameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// Puts back what the move loop already did for the first `count` files.
void Restore(const std::vector<Staged>& staged, size_t count) {
  for (size_t i = count; i-- > 0;) {
    const Staged& s = staged[i];
    RemoveQuietly(s.target);
    if (s.hadOriginal) {
      std::error_code ec;
      fs::rename(s.backup, s.target, ec);
    }
  }
}

UpdateReport Refuse(UpdateReport report, UpdateOutcome outcome, UpdateRefusal refusal,
                    std::string name) {
  report.outcome = outcome;
  report.refusal = refusal;
  report.failedName = std::move(name);
  return report;
}

// Writes `bytes` to a new file of a fresh name in `folder` that no key in `taken` names.
std::optional<fs::path> WriteTemporary(const fs::path& folder, const std::string& bytes,
                                       std::set<std::string>* taken) {
  static std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "~yyupd%08x.tmp", static_cast<unsigned>(random()));
    const fs::path path = folder / name;
    if (!taken->insert(FilePathKey(path)).second) continue;
    if (WriteNewFile(path, bytes)) return path;
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;  // not a name clash: the folder is unwritable
  }
  return std::nullopt;
}

}  // namespace

UpdateReport InstallUpdate(const std::vector<UpdateFile>& files, const UpdateTarget& target) {
  UpdateReport report;

  // Everything is decided in memory first; the disk is not touched until all checks pass.
  const UpdateFile* manifestFile = nullptr;
  const UpdateFile* signatureFile = nullptr;
  std::vector<const UpdateFile*> payload;
  for (const UpdateFile& file : files) {
    if (!IsSafeUpdateName(file.name) || !PathFromGbk(file.name)) {
      report.skippedNames.push_back(file.name);
    } else if (SameNameIgnoringAsciiCase(file.name, kManifestName)) {
      if (manifestFile) return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::SameFile, file.name);
      manifestFile = &file;
    } else if (SameNameIgnoringAsciiCase(file.name, kManifestSignatureName)) {
      if (signatureFile) return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::SameFile, file.name);
      signatureFile = &file;
    } else {
      payload.push_back(&file);
    }
  }
  if (payload.empty()) return report;
  const auto signedBy = [&](const RsaPublicKey& key) {
    return !key.empty() && key.Verify(manifestFile->bytes, signatureFile->bytes);
  };
  if (!manifestFile || !signatureFile || !(signedBy(target.key) || signedBy(target.nextKey)))
    return Refuse(report, UpdateOutcome::Unsigned, UpdateRefusal::None, std::string(kManifestName));

  const std::optional<UpdateManifest> manifest = ParseUpdateManifest(manifestFile->bytes);
  if (!manifest) return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::BadManifest, manifestFile->name);
  if (manifest->version < target.runningVersion)
    return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::OlderVersion, manifestFile->name);

  // Files by the key of their target, which ignores case, separators and short names.
  std::map<std::string, const ManifestEntry*> entries;
  for (const ManifestEntry& entry : manifest->files) {
    const std::optional<fs::path> relative = PathFromGbk(entry.name);
    if (!IsSafeUpdateName(entry.name) || !relative ||
        !entries.emplace(FilePathKey(target.folder / *relative), &entry).second)
      return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::BadManifest, entry.name);
  }

  std::vector<Staged> staged;
  std::set<std::string> targets;
  std::set<std::string> names;  // keys of every target and backup
  for (const UpdateFile* file : payload) {
    // The list's name only finds the entry; from here on only the signed name is used: the
    // list's spelling (another case, an 8.3 alias) could name another file once moves begin.
    const std::string targetKey = FilePathKey(target.folder / *PathFromGbk(file->name));
    const auto entry = entries.find(targetKey);
    if (entry == entries.end())
      return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::NotInManifest, file->name);
    const ManifestEntry actual = ManifestEntryFor(file->name, file->bytes);
    if (actual.size != entry->second->size || actual.sha256 != entry->second->sha256)
      return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::Mismatch, file->name);
    Staged s;
    s.file = file;
    s.name = entry->second->name;
    s.target = target.folder / *PathFromGbk(s.name);
    const std::optional<fs::path> backup = PathFromGbk(BackupPathFor(s.name));
    if (!backup) return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::BadManifest, s.name);
    s.backup = target.folder / *backup;
    targets.insert(targetKey);
    if (!names.insert(targetKey).second || !names.insert(FilePathKey(s.backup)).second)
      return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::SameFile, file->name);
    staged.push_back(std::move(s));
  }
  for (const auto& [key, entry] : entries) {
    if (targets.count(key) == 0)
      return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::Missing, entry->name);
  }

  // Write every file under a new, unique name beside its target.
  auto discardTemporaries = [&] {
    for (const Staged& s : staged) {
      if (!s.temporary.empty()) RemoveQuietly(s.temporary);
    }
  };
  for (Staged& s : staged) {
    std::error_code ec;
    fs::create_directories(s.target.parent_path(), ec);
    const std::optional<fs::path> temporary =
        WriteTemporary(s.target.parent_path(), s.file->bytes, &names);
    if (!temporary) {
      discardTemporaries();
      return Refuse(report, UpdateOutcome::WriteFailed, UpdateRefusal::None, s.name);
    }
    s.temporary = *temporary;
  }

  for (size_t i = 0; i < staged.size(); ++i) {
    Staged& s = staged[i];
    std::error_code ec;
    RemoveQuietly(s.backup);
    s.hadOriginal = fs::exists(s.target, ec);
    if (s.hadOriginal) fs::rename(s.target, s.backup, ec);
    if (!ec) fs::rename(s.temporary, s.target, ec);
    if (ec) {
      if (s.hadOriginal && !fs::exists(s.target)) {
        std::error_code ignored;
        fs::rename(s.backup, s.target, ignored);
      }
      Restore(staged, i);
      discardTemporaries();
      return Refuse(report, UpdateOutcome::MoveFailed, UpdateRefusal::None, s.name);
    }
  }

  if (target.beforeStart) target.beforeStart();
  report.outcome = UpdateOutcome::Installed;
  for (const Staged& s : staged) {
    if (SameNameIgnoringAsciiCase(LastPart(s.name), target.programName) && target.startProgram &&
        target.startProgram(s.target)) {
      report.outcome = UpdateOutcome::Started;
      break;
    }
  }
  return report;
}

}  // namespace yy::client
