// The files an install has created so far, kept in the install folder while it runs: "uninst.lst",
// one full path a line, each line written as its file appears. An install that is killed, or
// fails before its uninstaller exists, leaves the journal behind; the next install into that
// folder takes the listed files over (those still there), so one uninstall removes what every
// try put there. A finished install hands the list to its uninstaller and deletes the journal.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace installer {

class InstallJournal {
 public:
  // Creates the folder's levels and opens its journal for appending. *earlier gets the files an
  // earlier try listed that are still regular files inside the folder, and the extractor's
  // temporary files left beside them (the journal is read as untrusted text: a file found in
  // the chosen folder may be anybody's). Null when the journal
  // cannot be used (not a plain file, not writable): the install goes on without one.
  static std::unique_ptr<InstallJournal> Open(const std::string& folder, std::vector<std::string>* earlier);
  ~InstallJournal();
  InstallJournal(const InstallJournal&) = delete;
  InstallJournal& operator=(const InstallJournal&) = delete;

  const std::string& path() const { return path_; }
  void Add(const std::string& file);
  // The uninstaller's list holds the files now.
  void Remove();

 private:
  InstallJournal(HANDLE file, std::string path) : file_(file), path_(std::move(path)) {}
  HANDLE file_;
  std::string path_;
};

}  // namespace installer
