// Installs the files of a server-pushed update. The update list must hold the signed manifest
// (update_manifest.h) and its signature by the pinned update key (or by the next key, pinned
// beside it while the signer changes); everything is checked in
// memory before the disk is touched: the signature, the version (never older than the running
// one), every file against its manifest entry (name, size, SHA-256), every manifest entry
// present, and no two entries whose targets or backups name the same file. A file whose
// target already holds exactly its bytes (a replay) is left alone, its backup too. Only then is each
// file written under a unique temporary name (created new) beside its target, and the files
// are moved into place, each replaced file kept under its backup name. If a move fails, the
// files already moved are put back. Only the client program is started afterwards.
//
// Applying is journaled so that a process killed half-way leaves nothing half-done for long:
// before the first temporary file is written, the journal (UpdateTarget::journal) names every
// file the update will touch; it says "moving" once every temporary file is complete and
// durable. Per file the moves are: an older backup aside (kept until the new set is complete),
// the file to its backup name, the new file to its name. RecoverInterruptedUpdate, run at the
// next start, rolls a journal still "prepared" back (temporary files removed) and completes one
// that is "moving" (or rolls it back when it cannot be completed), so every file ends all old or
// all new; the journal goes when that is done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/rsa_verify.h"

namespace yy::client {

struct UpdateFile {
  std::string name;   // GBK, relative to the update folder
  std::string bytes;
};

enum class UpdateOutcome {
  Started,         // all files in place, the client program started
  Installed,       // all files in place, but no client program among them, or it failed to start
  NothingToDo,     // no acceptable file in the update
  Unsigned,        // no manifest, or its signature is not valid: nothing written, nothing started
  Refused,         // signed, but not acceptable (see UpdateRefusal): nothing written
  WriteFailed,     // a temporary file could not be written: nothing moved into place
  MoveFailed,      // a file could not be moved into place: the old files were restored
};

enum class UpdateRefusal {
  None,
  BadManifest,     // the manifest does not parse, or names an unsafe or repeated file
  OtherProduct,    // the manifest is for another product
  OlderVersion,    // the manifest's version is older than the running client
  NotInManifest,   // a file of the list is not named by the manifest
  Mismatch,        // a file's size or SHA-256 differs from its manifest entry
  Missing,         // a manifest entry has no file in the list
  SameFile,        // two entries' targets or backups name the same file
};

struct UpdateReport {
  UpdateOutcome outcome = UpdateOutcome::NothingToDo;
  UpdateRefusal refusal = UpdateRefusal::None;
  std::vector<std::string> skippedNames;  // unsafe names, never written
  std::string failedName;                 // the file that was refused or could not be written/moved
};

struct UpdateTarget {
  std::filesystem::path folder;                      // where the names are rooted ("c:\")
  RsaPublicKey key;                                  // the pinned update signer
  RsaPublicKey nextKey;                              // its successor while keys change (or empty)
  std::string product;                               // the manifest must name this product
  int32_t runningVersion = 0;                        // updates older than this are refused
  std::string programName;                           // file name of the client program (GBK)
  std::function<bool(const std::filesystem::path&)> startProgram;  // runs it with "update"
  std::function<void()> beforeStart;                 // once the new program is in place, before it
                                                     // starts: e.g. remove the desktop shortcut
  std::filesystem::path journal;                     // where the apply journal is kept
  std::function<void()> afterStep;                   // tests: called after each step on disk
};

UpdateReport InstallUpdate(const std::vector<UpdateFile>& files, const UpdateTarget& target);

enum class RecoveryOutcome {
  NothingToDo,  // no journal
  RolledBack,   // the update was interrupted before its files were complete: all old again
  Completed,    // the interrupted update was completed: all new
  Failed,       // some file could not be moved or the journal is unreadable: journal kept
};

// Finishes or undoes an update that a killed process left half-applied (see above).
RecoveryOutcome RecoverInterruptedUpdate(const std::filesystem::path& journal);

}  // namespace yy::client
