/*
 * Runs one extraction or test: opens the archive, plans a target for each item, decodes every
 * folder that holds a selected item in item order, then sets folder times and attributes. The
 * Extractor holds the result, the per-item targets and one read buffer that every step shares. Run
 * turns memory errors and ArchiveErrors into a fatal result or a cancellation, while per-item
 * failures are only counted and the first error kind is kept. Files are written under a temporary
 * name and renamed into place only after their CRC matches; ExitCodeOf maps the result to a
 * process exit code.
 */
#include "standins/sevenzip/extract.h"

#include <algorithm>
#include <memory>
#include <new>

#include "standins/sevenzip/crc32.h"
#include "standins/sevenzip/file_sys.h"
#include "standins/sevenzip/item_path.h"

namespace sevenzip {
namespace {

constexpr size_t kBlock = 1 << 20;

struct Target {
  bool selected = false;
  std::string path;  // empty when testing
};

class Extractor {
 public:
  Extractor(const ExtractOptions& options, ExtractCallback& callback) : options_(options), callback_(callback) {}

  ExtractResult Run(const std::string& archivePath) {
    ReadOnlyFile file;
    if (!file.Open(archivePath)) {
      Fatal(ErrorKind::kIo, "cannot open the archive: " + archivePath);
      return result_;
    }
    try {
      OpenOptions open = options_.limits;
      open.password = options_.password;
      archive_.Open(file, open);
      Plan();
      WriteFolders();
      FinishDirectories();
    } catch (const std::bad_alloc&) {
      Fatal(ErrorKind::kMemory, "not enough memory");
    } catch (const ArchiveError& e) {
      if (e.kind() == ErrorKind::kCancelled) {
        result_.cancelled = true;
        callback_.OnMessage("stopped by the caller");
      } else {
        Fatal(e.kind(), e.what());
      }
    }
    return result_;
  }

 private:
  bool Testing() const { return options_.mode == ExtractOptions::Mode::kTest; }

  void Fatal(ErrorKind kind, const std::string& what) {
    if (!result_.fatal && result_.errors == 0) result_.firstError = kind;
    result_.fatal = true;
    callback_.OnMessage("ERROR: " + what);
  }

  void ItemError(ErrorKind kind, const Item& item, const std::string& what, bool skippedOnly = false) {
    if (!result_.fatal && result_.errors == 0) result_.firstError = kind;
    ++result_.errors;
    if (skippedOnly) ++result_.warnings;
    callback_.OnMessage("ERROR: " + item.name + ": " + what);
  }

  // Decides, for every item, whether it is written and where.
  void Plan() {
    const ItemFilter filter(options_.include, options_.exclude);
    const auto& items = archive_.items();
    targets_.resize(items.size());
    std::string base = options_.destination.empty() ? CurrentDirectory() : options_.destination;
    while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    if (!Testing() && !MakeDirectories(base)) throw ArchiveError(ErrorKind::kIo, "cannot create folder " + base);
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      // The include and exclude filter sees the raw name before the safety check, so an unsafe
      // name that is filtered out reports nothing.
      if (item.isAnti || !filter.Selected(SplitItemPath(item.name))) continue;
      std::string reason;
      const auto parts = SafeItemPath(item.name, &reason);
      if (!parts) {
        // Counted as a warning as well, so ExitCodeOf can return 1 instead of 2 when every error
        // is of this kind.
        ItemError(ErrorKind::kCorrupt, item, "skipped, unsafe name (" + reason + ")", true);
        continue;
      }
      Target& t = targets_[i];
      t.selected = true;
      if (Testing()) continue;
      // Flat mode keeps only the last name part, so equal names from different folders share one
      // target and the later one meets the existing-file rules in WriteItem.
      if (options_.mode == ExtractOptions::Mode::kExtractFlat) {
        t.path = JoinPath(base, parts->back());
      } else {
        t.path = base;
        for (const std::string& p : *parts) t.path = JoinPath(t.path, p);
      }
    }
    // Folders first, so that empty ones exist too; then files without data.
    for (size_t i = 0; i < items.size(); ++i) {
      if (!targets_[i].selected || !items[i].isDirectory) continue;
      if (!Testing() && !MakeDirectories(targets_[i].path)) {
        ItemError(ErrorKind::kIo, items[i], "cannot create the folder");
        targets_[i].selected = false;
        continue;
      }
      ++result_.folders;
    }
    // Items without a stream read from a stream that is always empty, so one that declares a
    // non-zero size throws a truncation error that ends the whole run.
    for (size_t i = 0; i < items.size(); ++i) {
      if (!targets_[i].selected || items[i].isDirectory || items[i].hasStream) continue;
      NullStream empty;
      WriteItem(items[i], targets_[i], &empty);
    }
  }

  class NullStream : public InStream {
   public:
    size_t Read(uint8_t*, size_t) override { return 0; }
  };

  // Decodes each folder that holds a selected item, up to its last selected item.
  void WriteFolders() {
    const auto& items = archive_.items();
    std::vector<std::vector<size_t>> byFolder(archive_.folders().size());
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].hasStream) byFolder[items[i].folder].push_back(i);
    for (size_t f = 0; f < byFolder.size(); ++f) {
      const std::vector<size_t>& list = byFolder[f];
      size_t last = list.size();
      // last becomes the index of the folder's last selected item and stays list.size() when none
      // is selected, which skips the folder.
      for (size_t k = 0; k < list.size(); ++k)
        if (targets_[list[k]].selected) last = k;
      if (last == list.size()) continue;
      size_t k = 0;
      try {
        std::unique_ptr<InStream> stream = archive_.OpenFolder(f, options_.password);
        // The folder stream is read only in order, so unselected items before the last selected
        // one are read and thrown away.
        for (; k <= last; ++k) {
          const size_t i = list[k];
          if (targets_[i].selected) {
            WriteItem(items[i], targets_[i], stream.get());
          } else {
            Skip(*stream, items[i].size);
          }
        }
      } catch (const ArchiveError& e) {
        // Cancellation and memory errors end the run; any other error fails only this folder's
        // remaining selected items, starting with the one that was being read.
        if (e.kind() == ErrorKind::kCancelled || e.kind() == ErrorKind::kMemory) throw;
        // The folder cannot be decoded further: its remaining selected items fail.
        std::string what = e.what();
        if (archive_.folders()[f].IsEncrypted() && e.kind() != ErrorKind::kPassword) what += " (wrong password?)";
        // In an encrypted folder any error except an I/O error is reported as a password error.
        const ErrorKind kind = archive_.folders()[f].IsEncrypted() && e.kind() != ErrorKind::kIo ? ErrorKind::kPassword : e.kind();
        for (; k <= last; ++k)
          if (targets_[list[k]].selected) ItemError(kind, items[list[k]], what);
      }
    }
  }

  void Skip(InStream& in, uint64_t size) {
    buf_.resize(kBlock);
    while (size) {
      const size_t n = in.Read(buf_.data(), size_t(std::min<uint64_t>(size, kBlock)));
      // A zero-byte read before size bytes have arrived means the stream ended early.
      if (n == 0) ThrowCorrupt("data is truncated");
      size -= n;
    }
  }

  // Writes one item's data (size bytes from in) to a temporary file beside its target and
  // renames it into place when the CRC holds. Decoding errors propagate (the folder is lost);
  // file errors are reported for the item and its data is consumed.
  void WriteItem(const Item& item, const Target& target, InStream* in) {
    const std::string& shown = Testing() ? item.name : target.path;
    std::string temp;
    WriteOnlyFile out;
    bool writable = !Testing();
    if (writable) {
      const PathKind kind = GetPathKind(target.path);
      if (kind == PathKind::kDirectory || kind == PathKind::kOther) {
        ItemError(ErrorKind::kIo, item, "a folder or special file is in the way");
        writable = false;
      } else if (kind == PathKind::kFile && !options_.overwrite) {
        ItemError(ErrorKind::kIo, item, "already exists (not overwritten)", true);
        writable = false;
      } else {
        const size_t slash = target.path.find_last_of("/\\");
        // The result is not checked here; a missing parent folder makes the file creation below
        // fail.
        if (slash != std::string::npos && slash > 0) MakeDirectories(target.path.substr(0, slash));
        // A short name of its own in the target's folder: a suffix on the item's name would
        // push a name of 249-255 bytes past the file system's limit.
        const std::string folder = slash == std::string::npos ? std::string() : target.path.substr(0, slash + 1);
        // Tries ~un7z0.tmp up to ~un7z999.tmp and stops early when a creation fails for a name
        // that does not exist, since that failure is not a name clash.
        for (int attempt = 0; attempt < 1000 && !out.IsOpen(); ++attempt) {
          temp = folder + "~un7z" + std::to_string(attempt) + ".tmp";
          if (out.CreateNew(temp)) break;
          if (GetPathKind(temp) == PathKind::kMissing) break;  // not a name clash: give up
        }
        if (!out.IsOpen()) {
          ItemError(ErrorKind::kIo, item, "cannot create the file");
          writable = false;
        }
      }
    }
    // The data must still be consumed so that the folder stream stays aligned on the next item;
    // when testing, the data is read below to check the CRC.
    if (!writable && !Testing()) {
      Skip(*in, item.size);
      return;
    }
    // temp is empty when testing, so the guard then does nothing.
    struct TempGuard {  // removes the temporary file on every early exit
      std::string path;
      WriteOnlyFile* file;
      ~TempGuard() {
        if (!path.empty()) {
          file->Close();
          DeleteFileAt(path);
        }
      }
    } guard{temp, &out};

    Notify(FileProgress::Phase::kBegin, item, shown, 0);
    uint32_t crc = 0;
    uint64_t left = item.size, done = 0;
    bool writeFailed = false;
    buf_.resize(kBlock);
    while (left) {
      const size_t n = in->Read(buf_.data(), size_t(std::min<uint64_t>(left, kBlock)));
      if (n == 0) ThrowCorrupt("data is truncated");
      crc = Crc32Update(crc, buf_.data(), n);
      // After a write failure, reading continues so that the item's data is fully consumed; the
      // failure is reported once the loop ends.
      if (out.IsOpen() && !writeFailed && !out.Write(buf_.data(), n)) writeFailed = true;
      left -= n;
      done += n;
      Notify(FileProgress::Phase::kData, item, shown, done);
    }
    if (writeFailed || (out.IsOpen() && !out.Close())) {
      ItemError(ErrorKind::kIo, item, "cannot write the file (disk full?)");
      return;
    }
    if (item.hasCrc && crc != item.crc) {
      // The folder index is used only when it is in range and the item has a stream.
      const bool encrypted = archive_.folders().size() > item.folder && item.hasStream &&
                             archive_.folders()[item.folder].IsEncrypted();
      ItemError(encrypted ? ErrorKind::kPassword : ErrorKind::kCrc, item,
                encrypted ? "CRC error (wrong password?)" : "CRC error");
      return;
    }
    if (!Testing()) {
      // When the rename fails, the guard deletes the temporary file.
      if (!ReplaceFileWith(temp, target.path)) {
        ItemError(ErrorKind::kIo, item, "cannot move the file into place");
        return;
      }
      // The temporary name no longer exists after the rename, so the guard must not close it or
      // delete it.
      guard.path.clear();
      SetTimeAndAttributes(target.path, false, item.hasMtime, item.mtime, item.hasAttributes, item.attributes);
    }
    ++result_.files;
    result_.bytes += item.size;
    Notify(FileProgress::Phase::kEnd, item, shown, item.size);
  }

  void Notify(FileProgress::Phase phase, const Item& item, const std::string& path, uint64_t written) {
    const FileProgress p{phase, item, path, written, item.size};
    // A false return from the callback ends the run through the cancellation path in Run.
    if (!callback_.OnProgress(p)) throw ArchiveError(ErrorKind::kCancelled, "stopped by the caller");
  }

  // Folder times last: writing files into a folder changes its time.
  void FinishDirectories() {
    if (Testing()) return;
    const auto& items = archive_.items();
    for (size_t i = items.size(); i-- > 0;) {
      if (!targets_[i].selected || !items[i].isDirectory) continue;
      SetTimeAndAttributes(targets_[i].path, true, items[i].hasMtime, items[i].mtime, items[i].hasAttributes,
                           items[i].attributes);
    }
  }

  const ExtractOptions& options_;
  ExtractCallback& callback_;
  Archive archive_;
  std::vector<Target> targets_;
  std::vector<uint8_t> buf_;
  ExtractResult result_;
};

}  // namespace

ExtractResult Extract(const std::string& archivePath, const ExtractOptions& options, ExtractCallback& callback) {
  Extractor extractor(options, callback);
  return extractor.Run(archivePath);
}

int ExitCodeOf(const ExtractResult& r) {
  if (r.cancelled) return 255;
  if (r.fatal) return 2;
  // With 3 errors and 3 warnings the code is 1; with 3 errors and 1 warning any error is a real
  // one, so the code is 2.
  if (r.errors) return r.errors > r.warnings ? 2 : 1;
  return 0;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // A folder that already ends in a separator gets no second one; an empty folder gives the bare
  // name.
  if (folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + kPathSeparator + name;
}

}  // namespace sevenzip
