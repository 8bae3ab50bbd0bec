// The 7z container: the signature header, the (possibly packed and encrypted) header database,
// and the model of folders, coders and items it describes.
//
// Layout, in short: a 32-byte signature header points at the "next header" at the end of the
// file; that header is either the plain header database or a packed-streams description whose
// one folder decodes to it. Items with data are the substreams of folders in order; a folder is a
// chain of coders fed by packed streams that lie one after another after the signature header.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "standins/sevenzip/file_sys.h"
#include "standins/sevenzip/stream.h"

namespace sevenzip {

// Method ids as the container stores them (big-endian bytes read as one number).
constexpr uint64_t kMethodCopy = 0x00;
constexpr uint64_t kMethodLzma = 0x030101;
constexpr uint64_t kMethodLzma2 = 0x21;
constexpr uint64_t kMethodBcjX86 = 0x03030103;
constexpr uint64_t kMethodAes = 0x06F10701;

struct Coder {
  uint64_t method = 0;
  uint32_t numInStreams = 1;
  uint32_t numOutStreams = 1;
  std::vector<uint8_t> props;
};

struct Folder {
  std::vector<Coder> coders;
  std::vector<std::pair<uint32_t, uint32_t>> bindPairs;  // (in stream, out stream)
  std::vector<uint32_t> packedInStreams;  // in streams fed by packed streams, in pack order
  std::vector<uint64_t> unpackSizes;      // one per out stream
  bool hasCrc = false;
  uint32_t crc = 0;
  size_t firstPackStream = 0;
  uint64_t numSubstreams = 1;

  // The out stream that no bind pair consumes: the folder's output.
  uint32_t MainOutStream() const;
  uint64_t UnpackSize() const { return unpackSizes[MainOutStream()]; }
  bool IsEncrypted() const;
};

struct Item {
  std::string name;  // UTF-8, separators as stored
  bool hasStream = false;
  bool isDirectory = false;
  bool isAnti = false;
  uint64_t size = 0;
  bool hasCrc = false;
  uint32_t crc = 0;
  bool hasMtime = false;
  uint64_t mtime = 0;  // FILETIME units
  bool hasAttributes = false;
  uint32_t attributes = 0;
  size_t folder = 0;  // for items with a stream
  uint64_t packedSize = 0;  // the item's folder's packed size, for the first item of a folder
};

struct OpenOptions {
  std::optional<std::string> password;  // UTF-8
  uint64_t maxHeaderSize = 256u << 20;   // a packed header may not unpack to more
  uint64_t searchLimit = 1u << 20;       // how far into the file to look for the signature
  uint64_t maxWindow = 3u << 29;          // the largest LZMA window a coder may allocate (1.5 GiB)
  // What a header may declare. A packed header of a few hundred bytes can unpack to a table of
  // millions of items that it really describes, so checking counts against the header's bytes
  // is not enough; these are far above any real package.
  uint64_t maxItems = 1u << 20;          // files and folders (1,048,576)
  uint64_t maxNamesSize = 64u << 20;     // all item names together, as stored (UTF-16)
  uint64_t maxTableMemory = 256u << 20;  // the folder, stream and item tables in memory
};

class KeyCache;
class TableBudget;  // what the tables of one header may still take (archive.cpp)

class Archive {
 public:
  Archive();
  ~Archive();
  // Throws ArchiveError. The file must outlive the Archive.
  void Open(ReadOnlyFile& file, const OpenOptions& options);

  const std::vector<Item>& items() const { return items_; }
  const std::vector<Folder>& folders() const { return folders_; }
  bool headerEncrypted() const { return headerEncrypted_; }
  uint64_t archiveOffset() const { return offset_; }

  // A stream of folder i's unpacked output (all its substreams in order). The Archive must
  // outlive it. Throws ArchiveError(kPassword) for an encrypted folder without a password.
  std::unique_ptr<InStream> OpenFolder(size_t folder, const std::optional<std::string>& password);

  // Parses a header database that is already in memory (for tests and fuzzing).
  void ParseHeaderForTest(const uint8_t* data, size_t size);

 private:
  struct StreamsInfo;
  void ReadDatabase(const uint8_t* data, size_t size, int depth, TableBudget& budget);
  std::vector<uint8_t> DecodePackedHeader(const StreamsInfo& info);
  std::unique_ptr<InStream> OpenFolderOf(const std::vector<Folder>& folders,
                                         const std::vector<uint64_t>& packSizes,
                                         const std::vector<uint64_t>& packOffsets, size_t folder,
                                         const std::optional<std::string>& password);

  ReadOnlyFile* file_ = nullptr;
  OpenOptions options_;
  uint64_t offset_ = 0;  // where the signature header starts
  std::vector<uint64_t> packOffsets_, packSizes_;
  std::vector<Folder> folders_;
  std::vector<Item> items_;
  bool headerEncrypted_ = false;
  std::unique_ptr<KeyCache> keys_;
};

// Text helpers for names and passwords.
std::string Utf16LeToUtf8(const uint8_t* data, size_t units);
std::vector<uint8_t> Utf8ToUtf16Le(const std::string& utf8);

}  // namespace sevenzip
