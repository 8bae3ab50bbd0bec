// Installs the files of a server-pushed update: every file is written under a temporary name,
// every file must carry a valid detached signature of the pinned update key ("X.sig" beside
// "X"), and only then are the files moved into place, each replaced file kept under its backup
// name. If a move fails, the files already moved are put back. Only the client program is
// started afterwards.
#pragma once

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
  Unsigned,        // a file lacks a valid signature: nothing was moved into place, nothing started
  WriteFailed,     // a temporary file could not be written: nothing moved into place
  MoveFailed,      // a file could not be moved into place: the old files were restored
};

struct UpdateReport {
  UpdateOutcome outcome = UpdateOutcome::NothingToDo;
  std::vector<std::string> skippedNames;  // unsafe names, never written
  std::string failedName;                 // the file that was unsigned or could not be written/moved
};

struct UpdateTarget {
  std::filesystem::path folder;                      // where the names are rooted ("c:\")
  RsaPublicKey key;                                  // the pinned update signer
  std::string programName;                           // file name of the client program (GBK)
  std::function<bool(const std::filesystem::path&)> startProgram;  // runs it with "update"
  std::function<void()> beforeStart;                 // e.g. remove the desktop shortcut
};

UpdateReport InstallUpdate(const std::vector<UpdateFile>& files, const UpdateTarget& target);

}  // namespace yy::client
