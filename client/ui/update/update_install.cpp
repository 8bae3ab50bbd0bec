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
  fs::path older;    // where an older backup waits until the new set is complete
  bool hadOriginal = false;
  bool back = false;  // rolling back: this file is old again, only its temporary file may remain
};

void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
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

UpdateReport Refuse(UpdateReport report, UpdateOutcome outcome, UpdateRefusal refusal,
                    std::string name) {
  report.outcome = outcome;
  report.refusal = refusal;
  report.failedName = std::move(name);
  return report;
}

// A fresh name in `folder` that no file has and no key in `taken` names.
std::optional<fs::path> UniqueName(const fs::path& folder, std::set<std::string>* taken) {
  static std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "~yyupd%08x.tmp", static_cast<unsigned>(random()));
    const fs::path path = folder / name;
    if (!Exists(path) && taken->insert(FilePathKey(path)).second) return path;
  }
  return std::nullopt;
}

// ---- The apply journal ----

constexpr std::string_view kJournalHeader = "yy-update-journal 1";

enum class Phase { Prepared, Moving, RollingBack };

struct Journal {
  Phase phase = Phase::Prepared;
  std::vector<Staged> entries;  // file and name unused
};

std::string Encode(const Journal& journal) {
  std::string out = std::string(kJournalHeader) + "\n";
  out += journal.phase == Phase::Moving ? "moving\n" : journal.phase == Phase::RollingBack ? "rolling back\n" : "prepared\n";
  for (const Staged& e : journal.entries) {
    // Names never hold control characters (IsSafeUpdateName, and the folders are ours).
    for (const fs::path* path : {&e.target, &e.temporary, &e.backup, &e.older})
      out += path->u8string() + "\t";
    out += e.hadOriginal ? "1\t" : "0\t";
    out += e.back ? "1\n" : "0\n";
  }
  return out;
}

std::optional<Journal> Decode(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 2 || lines[0] != kJournalHeader) return std::nullopt;
  Journal journal;
  if (lines[1] == "moving") {
    journal.phase = Phase::Moving;
  } else if (lines[1] == "rolling back") {
    journal.phase = Phase::RollingBack;
  } else if (lines[1] != "prepared") {
    return std::nullopt;
  }
  for (size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string_view> fields;
    std::string_view line = lines[i];
    for (size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
      fields.push_back(line.substr(0, tab));
    if (fields.size() != 5 || (fields[4] != "0" && fields[4] != "1") || (line != "0" && line != "1"))
      return std::nullopt;
    Staged e{};
    fs::path* paths[] = {&e.target, &e.temporary, &e.backup, &e.older};
    for (size_t f = 0; f < 4; ++f) {
      if (fields[f].empty()) return std::nullopt;
      *paths[f] = fs::u8path(fields[f].begin(), fields[f].end());
    }
    e.hadOriginal = fields[4] == "1";
    e.back = line == "1";
    journal.entries.push_back(std::move(e));
  }
  return journal;
}

fs::path NewJournalPath(const fs::path& journal) {
  fs::path path = journal;
  path += ".new";
  return path;
}

// Replaces the journal whole: written under another name, made durable, then renamed over it.
bool WriteJournal(const fs::path& path, const Journal& journal) {
  if (path.empty()) return true;
  const fs::path next = NewJournalPath(path);
  RemoveQuietly(next);
  if (!WriteNewFile(next, Encode(journal))) return false;
  std::error_code ec;
  fs::rename(next, path, ec);
  if (ec) RemoveQuietly(next);
  return !ec;
}

void RemoveJournal(const fs::path& path) {
  if (path.empty()) return;
  RemoveQuietly(path);
  RemoveQuietly(NewJournalPath(path));
}

bool Rename(const fs::path& from, const fs::path& to, const std::function<void()>& afterStep) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec && afterStep) afterStep();
  return !ec;
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

// Takes one file the rest of the way to new, from whatever step it reached: its older backup
// aside, the file to its backup name, the new file in place. Only a regular file is moved aside.
bool Forward(const Staged& e, const std::function<void()>& afterStep) {
  if (!Exists(e.temporary)) return Exists(e.target);  // already in place
  if (Exists(e.target)) {
    if (!IsRegularFile(e.target)) return false;
    if (Exists(e.backup) && !Exists(e.older)) {
      if (!IsRegularFile(e.backup) || !Rename(e.backup, e.older, afterStep)) return false;
    }
    if (!Rename(e.target, e.backup, afterStep)) return false;
  }
  return Rename(e.temporary, e.target, afterStep);
}

// Takes one file back to old from whatever step Forward or an earlier Back reached: the new
// file back to its temporary name, the old file back to its name, the older backup back to the
// backup name. Every step leaves a state that tells which steps remain; the temporary file goes
// only after the journal marks the file as back.
bool Back(const Staged& e, const std::function<void()>& afterStep) {
  if (!Exists(e.temporary) && !Rename(e.target, e.temporary, afterStep)) return false;
  if (e.hadOriginal && !Exists(e.target) && !Rename(e.backup, e.target, afterStep)) return false;
  if (Exists(e.older) && (Exists(e.backup) || !Rename(e.older, e.backup, afterStep))) return false;
  return true;
}

// Every file back to old, the last one moved first. The journal says "rolling back" first, and
// marks each file that is back before its temporary file is removed.
bool BackAll(Journal journal, const fs::path& path, const std::function<void()>& afterStep) {
  journal.phase = Phase::RollingBack;
  if (WriteJournal(path, journal) && afterStep) afterStep();
  bool ok = true;
  for (size_t i = journal.entries.size(); i-- > 0;) {
    Staged& e = journal.entries[i];
    if (!e.back) {
      if (!Back(e, afterStep)) {
        ok = false;
        continue;
      }
      e.back = true;
      if (!WriteJournal(path, journal)) return false;
      if (afterStep) afterStep();
    }
    RemoveQuietly(e.temporary);
    if (afterStep) afterStep();
  }
  if (ok) RemoveJournal(path);
  return ok;
}

// The new set is complete: the older backups go, then the journal.
void Finish(const std::vector<Staged>& entries, const fs::path& journal, const std::function<void()>& afterStep) {
  for (const Staged& e : entries) {
    if (!Exists(e.older)) continue;
    RemoveQuietly(e.older);
    if (afterStep) afterStep();
  }
  RemoveJournal(journal);
}

// Every file is in place: the program among them, if any, is started, and the shortcut is
// removed just before (the new program makes it again); without one, nothing starts.
UpdateReport StartTheProgram(UpdateReport report, const std::vector<Staged>& staged, const UpdateTarget& target) {
  report.outcome = UpdateOutcome::Installed;
  for (const Staged& s : staged) {
    if (!SameNameIgnoringAsciiCase(LastPart(s.name), target.programName) || !target.startProgram) continue;
    if (target.beforeStart) target.beforeStart();
    if (target.startProgram(s.target)) report.outcome = UpdateOutcome::Started;
    break;
  }
  return report;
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
  if (manifest->product != target.product)
    return Refuse(report, UpdateOutcome::Refused, UpdateRefusal::OtherProduct, manifestFile->name);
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

  // A journal left by a process that died applying an update is settled first.
  if (!target.journal.empty() && Exists(target.journal) &&
      RecoverInterruptedUpdate(target.journal) == RecoveryOutcome::Failed)
    return Refuse(report, UpdateOutcome::WriteFailed, UpdateRefusal::None, target.journal.u8string());

  // A file already in place (a replay of an update, or a file it does not change) is not moved:
  // moving it would replace its backup, the file before the update, by a copy of itself.
  std::vector<Staged> changing;
  for (const Staged& s : staged) {
    std::string current;
    if (!IsRegularFile(s.target) || !ReadWholeFile(s.target, &current) || current != s.file->bytes)
      changing.push_back(s);
  }

  // Every name the apply will use is chosen and journaled before the first byte is written.
  for (Staged& s : changing) {
    std::error_code ec;
    fs::create_directories(s.target.parent_path(), ec);
    const std::optional<fs::path> temporary = UniqueName(s.target.parent_path(), &names);
    const std::optional<fs::path> older = UniqueName(s.backup.parent_path(), &names);
    if (!temporary || !older) return Refuse(report, UpdateOutcome::WriteFailed, UpdateRefusal::None, s.name);
    s.temporary = *temporary;
    s.older = *older;
    s.hadOriginal = Exists(s.target);
  }
  if (changing.empty()) return StartTheProgram(report, staged, target);
  Journal journal{Phase::Prepared, changing};
  if (!WriteJournal(target.journal, journal))
    return Refuse(report, UpdateOutcome::WriteFailed, UpdateRefusal::None, target.journal.u8string());
  if (target.afterStep) target.afterStep();

  // Every file under its temporary name, created new and durable; then the journal says so.
  std::vector<bool> created(changing.size(), false);
  auto discardTemporaries = [&] {
    for (size_t i = 0; i < changing.size(); ++i) {
      if (created[i]) RemoveQuietly(changing[i].temporary);
    }
    RemoveJournal(target.journal);
  };
  for (size_t i = 0; i < changing.size(); ++i) {
    if (!WriteNewFile(changing[i].temporary, changing[i].file->bytes)) {
      discardTemporaries();
      return Refuse(report, UpdateOutcome::WriteFailed, UpdateRefusal::None, changing[i].name);
    }
    created[i] = true;
    if (target.afterStep) target.afterStep();
  }
  journal.phase = Phase::Moving;
  if (!WriteJournal(target.journal, journal)) {
    discardTemporaries();
    return Refuse(report, UpdateOutcome::WriteFailed, UpdateRefusal::None, target.journal.u8string());
  }
  if (target.afterStep) target.afterStep();

  for (const Staged& s : changing) {
    if (Forward(s, target.afterStep)) continue;
    // Put back what was already moved; the journal stays when that fails too, for the next start.
    BackAll(journal, target.journal, target.afterStep);
    return Refuse(report, UpdateOutcome::MoveFailed, UpdateRefusal::None, s.name);
  }
  Finish(changing, target.journal, target.afterStep);
  return StartTheProgram(report, staged, target);
}

RecoveryOutcome RecoverInterruptedUpdate(const fs::path& path) {
  if (!Exists(path)) {
    RemoveQuietly(NewJournalPath(path));  // died while writing the first journal: nothing else done
    return RecoveryOutcome::NothingToDo;
  }
  std::string text;
  if (!ReadWholeFile(path, &text)) return RecoveryOutcome::Failed;
  const std::optional<Journal> journal = Decode(text);
  if (!journal) return RecoveryOutcome::Failed;
  if (journal->phase == Phase::Prepared) {
    // Nothing was moved; the temporary files may be incomplete.
    for (const Staged& e : journal->entries) RemoveQuietly(e.temporary);
    RemoveJournal(path);
    return RecoveryOutcome::RolledBack;
  }
  bool forward = journal->phase == Phase::Moving;
  for (const Staged& e : journal->entries) forward = forward && Forward(e, nullptr);
  if (forward) {
    Finish(journal->entries, path, nullptr);
    return RecoveryOutcome::Completed;
  }
  return BackAll(*journal, path, nullptr) ? RecoveryOutcome::RolledBack : RecoveryOutcome::Failed;
}

}  // namespace yy::client
