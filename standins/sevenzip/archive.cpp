/*
 * Opens a 7z archive. Open scans for the signature header, checks its CRC and that of the next
 * header, and passes the header to ReadDatabase, which fills the folder, packed-stream and item
 * tables. A packed header is first parsed as streams info, decoded through OpenFolderOf, and read
 * again one level deeper. One TableBudget is charged across all levels. Later, OpenFolder builds a
 * ChainStream of file ranges and coder streams for one folder from the stored tables, file_ and
 * the key cache.
 */
#include "standins/sevenzip/archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "standins/sevenzip/aes_coder.h"
#include "standins/sevenzip/bcj.h"
#include "standins/sevenzip/crc32.h"
#include "standins/sevenzip/lzma.h"

namespace sevenzip {
namespace {

constexpr uint8_t kSignature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
// The signature header is 32 bytes: the signature, a version byte at 6, the CRC of bytes 12..31 at
// 8, then the next header's offset, size and CRC at 12, 20 and 28.
constexpr size_t kSignatureHeaderSize = 32;
// Caps on coders and on in or out streams per folder. Count rejects larger single values, and
// ReadFolder checks the totals against kMaxStreams.
constexpr uint32_t kMaxCoders = 64;
constexpr uint32_t kMaxStreams = 64;

// Property ids of the header database.
enum : uint8_t {
  kEnd = 0x00,
  kHeader = 0x01,
  kArchiveProperties = 0x02,
  kAdditionalStreamsInfo = 0x03,
  kMainStreamsInfo = 0x04,
  kFilesInfo = 0x05,
  kPackInfo = 0x06,
  kUnpackInfo = 0x07,
  kSubStreamsInfo = 0x08,
  kSize = 0x09,
  kCrc = 0x0A,
  kFolder = 0x0B,
  kCodersUnpackSize = 0x0C,
  kNumUnpackStream = 0x0D,
  kEmptyStream = 0x0E,
  kEmptyFile = 0x0F,
  kAnti = 0x10,
  kName = 0x11,
  kMTime = 0x14,
  kWinAttributes = 0x15,
  kEncodedHeader = 0x17,
  kDummy = 0x19,
};

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Le64(const uint8_t* p) { return Le32(p) | uint64_t(Le32(p + 4)) << 32; }

// Bounds-checked reading of header bytes; every overrun is a corrupt archive.
class ByteReader {
 public:
  // All reads go through Byte or Take, so none can pass end_.
  ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  size_t Left() const { return size_t(end_ - p_); }
  uint8_t Byte() {
    if (p_ == end_) ThrowCorrupt("archive header is truncated");
    return *p_++;
  }
  const uint8_t* Take(size_t n) {
    if (n > Left()) ThrowCorrupt("archive header is truncated");
    const uint8_t* r = p_;
    p_ += n;
    return r;
  }
  uint32_t U32() { return Le32(Take(4)); }
  uint64_t U64() { return Le64(Take(8)); }
  // The container's variable-length number: the count of leading one bits in the first byte
  // says how many little-endian bytes follow; the first byte's remaining bits are the top.
  uint64_t Number() {
    const unsigned first = Byte();
    unsigned mask = 0x80;
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
      if ((first & mask) == 0) {
        const uint64_t high = first & (mask - 1);
        return value | (high << (8 * i));
      }
      value |= uint64_t(Byte()) << (8 * i);
      mask >>= 1;
    }
    return value;
  }
  // A count of things that each take at least one header byte.
  size_t Count(uint64_t max) {
    const uint64_t n = Number();
    if (n > max) ThrowCorrupt("archive header has an impossible count");
    return size_t(n);
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

}  // namespace

// The memory the tables of the archive will take, charged before anything is made for a count
// the header declares: a small packed header can describe millions of entries.
class TableBudget {
 public:
  explicit TableBudget(uint64_t limit) : limit_(limit), left_(limit) {}
  // Dividing instead of multiplying keeps count * each from overflowing. E.g. with 360 bytes left,
  // Charge(6, 64) fails because 6 > 360 / 64 = 5. Charges with each = 0 always pass.
  void Charge(uint64_t count, uint64_t each) {
    if (each != 0 && count > left_ / each)
      throw ArchiveError(ErrorKind::kUnsupported, "archive tables would take more than " + std::to_string(limit_) +
                                                      " bytes of memory (the limit)");
    left_ -= count * each;
  }

 private:
  uint64_t limit_, left_;
};

namespace {

[[noreturn]] void ThrowTooMany(const char* what, uint64_t count, uint64_t limit) {
  throw ArchiveError(ErrorKind::kUnsupported, "archive declares " + std::to_string(count) + " " + what +
                                                  ", more than the limit of " + std::to_string(limit));
}

// Bits are taken most significant first, and a new byte is read every 8 bits; e.g. n = 3 from 0xA0
// gives true, false, true. n = 0 reads nothing.
std::vector<bool> ReadBits(ByteReader& r, size_t n) {
  std::vector<bool> bits(n);
  unsigned byte = 0, mask = 0;
  for (size_t i = 0; i < n; ++i) {
    if (mask == 0) {
      byte = r.Byte();
      mask = 0x80;
    }
    bits[i] = (byte & mask) != 0;
    mask >>= 1;
  }
  return bits;
}

std::vector<bool> ReadDefined(ByteReader& r, size_t n) {
  // A nonzero leading byte means every entry is defined and no bit vector follows.
  if (r.Byte()) return std::vector<bool>(n, true);
  return ReadBits(r, n);
}

void ReadDigests(ByteReader& r, size_t n, std::vector<bool>* defined, std::vector<uint32_t>* crcs) {
  *defined = ReadDefined(r, n);
  crcs->assign(n, 0);
  // Only defined entries consume 4 bytes; undefined ones keep CRC 0.
  for (size_t i = 0; i < n; ++i)
    if ((*defined)[i]) (*crcs)[i] = r.U32();
}

Folder ReadFolder(ByteReader& r, TableBudget& budget) {
  Folder f;
  // The coder count is charged before any coder is read.
  const size_t numCoders = r.Count(kMaxCoders);
  if (numCoders == 0) ThrowCorrupt("folder without coders");
  budget.Charge(numCoders, sizeof(Coder));
  uint32_t totalIn = 0, totalOut = 0;
  for (size_t i = 0; i < numCoders; ++i) {
    Coder c;
    const unsigned flags = r.Byte();
    // The low nibble of the flags is the length of the method id, which is read big-endian; e.g.
    // bytes 0x03, 0x01, 0x01 give 0x030101.
    const unsigned idSize = flags & 0x0F;
    if (idSize > 8) throw ArchiveError(ErrorKind::kUnsupported, "unsupported method id");
    const uint8_t* id = r.Take(idSize);
    for (unsigned k = 0; k < idSize; ++k) c.method = (c.method << 8) | id[k];
    // Without flag 0x10, the stream counts Coder starts with are kept.
    if (flags & 0x10) {
      c.numInStreams = uint32_t(r.Count(kMaxStreams));
      c.numOutStreams = uint32_t(r.Count(kMaxStreams));
    }
    if (flags & 0x20) {
      // The property length is bounded by the bytes left and is charged before the copy.
      const size_t n = r.Count(r.Left());
      const uint8_t* p = r.Take(n);
      budget.Charge(n, 1);
      c.props.assign(p, p + n);
    }
    if (flags & 0x80) throw ArchiveError(ErrorKind::kUnsupported, "alternative methods are not supported");
    totalIn += c.numInStreams;
    totalOut += c.numOutStreams;
    f.coders.push_back(std::move(c));
  }
  if (totalOut == 0 || totalIn > kMaxStreams || totalOut > kMaxStreams) ThrowCorrupt("bad folder");
  // Each output has a size, and all but one have a bind pair, so both are charged before the pairs
  // are read.
  budget.Charge(totalOut, sizeof(uint64_t) + sizeof(std::pair<uint32_t, uint32_t>));  // sizes, bind pairs
  budget.Charge(totalIn, sizeof(uint32_t));
  // Each bind pair feeds one coder's input from another coder's output. There are totalOut - 1
  // pairs, which leaves exactly one output unbound.
  for (uint32_t i = 0; i + 1 < totalOut; ++i) {
    const uint64_t in = r.Number(), out = r.Number();
    if (in >= totalIn || out >= totalOut) ThrowCorrupt("bad folder bind pair");
    f.bindPairs.emplace_back(uint32_t(in), uint32_t(out));
  }
  // Checked before the subtraction so that the unsigned count cannot wrap.
  if (totalIn < totalOut - 1) ThrowCorrupt("bad folder");
  const uint32_t numPacked = totalIn - (totalOut - 1);
  // With one packed stream it is implicit: the first input no bind pair feeds. E.g. two coders
  // with pair (1, 0) make input 0 the packed one. Otherwise the inputs are listed explicitly.
  if (numPacked == 1) {
    for (uint32_t in = 0; in < totalIn; ++in) {
      bool bound = false;
      for (auto& bp : f.bindPairs) bound = bound || bp.first == in;
      if (!bound) {
        f.packedInStreams.push_back(in);
        break;
      }
    }
    if (f.packedInStreams.empty()) ThrowCorrupt("bad folder");
  } else {
    for (uint32_t i = 0; i < numPacked; ++i) {
      const uint64_t in = r.Number();
      if (in >= totalIn) ThrowCorrupt("bad folder packed stream");
      f.packedInStreams.push_back(uint32_t(in));
    }
  }
  // Sizes are filled in later by ParseStreamsInfo, one per output.
  f.unpackSizes.resize(totalOut);
  return f;
}

// Reads a plain byte range of the archive file.
class FileRangeStream : public InStream {
 public:
  FileRangeStream(ReadOnlyFile& file, uint64_t offset, uint64_t size)
      : file_(file), pos_(offset), left_(size) {}
  // A read of 0 from the file before the range is exhausted means the file is shorter than the
  // header declares.
  size_t Read(uint8_t* buf, size_t size) override {
    if (left_ == 0 || size == 0) return 0;
    const size_t want = size_t(std::min<uint64_t>(size, left_));
    const size_t n = file_.ReadAt(pos_, buf, want);
    if (n == 0) ThrowCorrupt("archive is truncated");
    pos_ += n;
    left_ -= n;
    return n;
  }

 private:
  ReadOnlyFile& file_;
  uint64_t pos_, left_;
};

// Passes at most size bytes of its source on: every coder's output has a declared size.
class LimitStream : public InStream {
 public:
  LimitStream(InStream& source, uint64_t size) : source_(source), left_(size) {}
  // If the source ends early, it simply returns less; the caller notices the shortfall.
  size_t Read(uint8_t* buf, size_t size) override {
    if (left_ == 0) return 0;
    const size_t n = source_.Read(buf, size_t(std::min<uint64_t>(size, left_)));
    left_ -= n;
    return n;
  }

 private:
  InStream& source_;
  uint64_t left_;
};

// Owns the coders of one folder; reads from the last.
class ChainStream : public InStream {
 public:
  // Parts are held as unique_ptrs so the reference stays valid as the vector grows, which lets
  // later parts read from earlier ones.
  InStream& Add(std::unique_ptr<InStream> s) {
    parts_.push_back(std::move(s));
    return *parts_.back();
  }
  // Reads only the most recently added part, so the folder's final output must be added last.
  size_t Read(uint8_t* buf, size_t size) override { return parts_.back()->Read(buf, size); }

 private:
  std::vector<std::unique_ptr<InStream>> parts_;
};

}  // namespace

// The folder's output is the first one no bind pair consumes; e.g. two outputs with pair (1, 0)
// give 1. It throws if all outputs are bound.
uint32_t Folder::MainOutStream() const {
  for (uint32_t out = 0; out < unpackSizes.size(); ++out) {
    bool bound = false;
    for (auto& bp : bindPairs) bound = bound || bp.second == out;
    if (!bound) return out;
  }
  ThrowCorrupt("folder has no output");
}

bool Folder::IsEncrypted() const {
  for (const Coder& c : coders)
    if (c.method == kMethodAes) return true;
  return false;
}

// Surrogate pairs combine into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600, which is then written as 4 UTF-8 bytes.
std::string Utf16LeToUtf8(const uint8_t* data, size_t units) {
  std::string out;
  out.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = uint32_t(data[2 * i]) | uint32_t(data[2 * i + 1]) << 8;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      const uint32_t d = uint32_t(data[2 * i + 2]) | uint32_t(data[2 * i + 3]) << 8;
      if (d >= 0xDC00 && d < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
        ++i;
      }
    }
    // A lone surrogate has no UTF-8 form, so U+FFFD replaces it.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The password passes through this conversion before key derivation, so its bytes decide the key.
// The lead byte sets the sequence length, and only the low 6 bits of each following byte are used.
std::vector<uint8_t> Utf8ToUtf16Le(const std::string& s) {
  std::vector<uint8_t> out;
  auto put = [&out](uint32_t u) {
    out.push_back(uint8_t(u));
    out.push_back(uint8_t(u >> 8));
  };
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    uint32_t c;
    size_t n;
    if (b < 0x80) {
      c = b;
      n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      n = 3;
    } else {
      c = b & 0x07;
      n = 4;
    }
    // A sequence cut off by the end of the string is decoded from the bytes that remain.
    if (i + n > s.size()) n = s.size() - i;
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    // Code points above the BMP split into a pair: 0x1F600 becomes 0xF600, giving D83D then DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------

struct Archive::StreamsInfo {
  uint64_t packPos = 0;
  std::vector<uint64_t> packSizes;
  std::vector<Folder> folders;
  std::vector<uint64_t> subSizes;  // every substream of every folder, in order
  std::vector<bool> subHasCrc;
  std::vector<uint32_t> subCrcs;
  std::vector<uint64_t> packOffsets;  // absolute file offsets, filled by Archive
};

// The key cache lives as long as the Archive, so folders sharing salt and password derive their
// key once.
Archive::Archive() : keys_(std::make_unique<KeyCache>()) {}
Archive::~Archive() = default;

namespace {

// Pack info, coders info and substreams info: where the packed streams lie, how folders decode
// them, and how each folder's output splits into items' data.
void ParseStreamsInfo(ByteReader& r, size_t headerSize, const OpenOptions& limits, TableBudget& budget,
                      std::vector<uint64_t>& packSizes,
                      uint64_t& packPos, std::vector<Folder>& folders, std::vector<uint64_t>& subSizes,
                      std::vector<bool>& subHasCrc, std::vector<uint32_t>& subCrcs) {
  // Each section is optional, but they come in a fixed order: pack info, unpack info, substreams
  // info, then kEnd. After each step, id holds the next unread section byte.
  uint8_t id = r.Byte();
  if (id == kPackInfo) {
    packPos = r.Number();
    const size_t numPack = r.Count(r.Left());
    // Charged before the vectors are made; numPack is bounded by the bytes left.
    budget.Charge(numPack, 2 * sizeof(uint64_t));  // sizes and offsets
    packSizes.assign(numPack, 0);
    // With no packed streams, the sizes record may be absent.
    bool haveSizes = numPack == 0;
    for (;;) {
      id = r.Byte();
      if (id == kEnd) break;
      if (id == kSize) {
        for (size_t i = 0; i < numPack; ++i) packSizes[i] = r.Number();
        haveSizes = true;
      } else if (id == kCrc) {
        std::vector<bool> d;
        std::vector<uint32_t> c;
        // Pack stream CRCs are read only to skip them.
        ReadDigests(r, numPack, &d, &c);
      } else {
        ThrowCorrupt("bad pack info");
      }
    }
    if (!haveSizes) ThrowCorrupt("pack info without sizes");
    id = r.Byte();
  }
  if (id == kUnpackInfo) {
    if (r.Byte() != kFolder) ThrowCorrupt("bad coders info");
    const size_t numFolders = r.Count(r.Left());
    // The byte after the folder count must be 0, meaning the folders are inline in this header.
    if (r.Byte() != 0) throw ArchiveError(ErrorKind::kUnsupported, "external folder data is not supported");
    budget.Charge(numFolders, sizeof(Folder));
    folders.clear();
    for (size_t i = 0; i < numFolders; ++i) folders.push_back(ReadFolder(r, budget));
    if (r.Byte() != kCodersUnpackSize) ThrowCorrupt("bad coders info");
    // One unpack size for each output stream of each folder, in folder order.
    for (Folder& f : folders)
      for (uint64_t& s : f.unpackSizes) s = r.Number();
    for (;;) {
      id = r.Byte();
      if (id == kEnd) break;
      if (id != kCrc) ThrowCorrupt("bad coders info");
      std::vector<bool> d;
      std::vector<uint32_t> c;
      ReadDigests(r, folders.size(), &d, &c);
      for (size_t i = 0; i < folders.size(); ++i) {
        folders[i].hasCrc = d[i];
        folders[i].crc = c[i];
      }
    }
    id = r.Byte();
  }
  // Which packed streams feed which folder.
  size_t nextPack = 0;
  // Folders take packed streams consecutively; e.g. folders needing 1 and 2 get first streams 0
  // and 1. MainOutStream is called only for its check, so a folder with every output bound fails
  // here rather than at extraction.
  for (Folder& f : folders) {
    f.firstPackStream = nextPack;
    nextPack += f.packedInStreams.size();
    if (nextPack > packSizes.size()) ThrowCorrupt("folders need more packed streams than there are");
    f.MainOutStream();
  }
  // Without a substream count, each folder holds the data of one item.
  for (Folder& f : folders) f.numSubstreams = 1;
  bool haveSubSizes = false;
  size_t numDigests = 0;
  std::vector<bool> dDefined;
  std::vector<uint32_t> dCrcs;
  if (id == kSubStreamsInfo) {
    id = r.Byte();
    if (id == kNumUnpackStream) {
      uint64_t total = 0;
      for (Folder& f : folders) {
        f.numSubstreams = r.Number();
        total += f.numSubstreams;
        // No header can list more substreams than it has bytes, and checking the running total
        // also keeps it from overflowing.
        if (f.numSubstreams > headerSize || total > headerSize) ThrowCorrupt("impossible number of substreams");
      }
      // Every substream is the data of one item.
      if (total > limits.maxItems) ThrowTooMany("data streams", total, limits.maxItems);
      // A size, a CRC and its flag each, twice while they are read.
      budget.Charge(total, 2 * (sizeof(uint64_t) + sizeof(uint32_t) + 1));
      id = r.Byte();
    }
    if (id == kSize) {
      for (Folder& f : folders) {
        if (f.numSubstreams == 0) continue;
        uint64_t sum = 0;
        // Only numSubstreams - 1 sizes are stored, and the last is the remainder: a 100-byte
        // folder with sizes 30 and 50 gets 20. The check keeps sum at or below the unpack size, so
        // the remainder never wraps.
        for (uint64_t k = 1; k < f.numSubstreams; ++k) {
          const uint64_t s = r.Number();
          if (s > f.UnpackSize() - sum) ThrowCorrupt("substream sizes exceed their folder");
          sum += s;
          subSizes.push_back(s);
        }
        subSizes.push_back(f.UnpackSize() - sum);
      }
      haveSubSizes = true;
      id = r.Byte();
    }
    // Digests: a folder with one substream and its own CRC needs none.
    for (Folder& f : folders)
      if (!(f.numSubstreams == 1 && f.hasCrc)) numDigests += size_t(f.numSubstreams);
    // A folder with one substream and its own CRC reuses that CRC. E.g. folders of (1, own CRC)
    // and (3) need 3 digests, and the 3 come first in this list.
    dDefined.assign(numDigests, false);
    dCrcs.assign(numDigests, 0);
    while (id != kEnd) {
      if (id != kCrc) ThrowCorrupt("bad substreams info");
      ReadDigests(r, numDigests, &dDefined, &dCrcs);
      id = r.Byte();
    }
    // This reads the byte after the substreams' kEnd; the whole streams info must end there too.
    id = r.Byte();
  } else {
    for (Folder& f : folders)
      if (!(f.numSubstreams == 1 && f.hasCrc)) numDigests += size_t(f.numSubstreams);
    dDefined.assign(numDigests, false);
    dCrcs.assign(numDigests, 0);
  }
  if (id != kEnd) ThrowCorrupt("bad streams info");
  // Each one-substream folder gets its whole unpack size; folders with zero substreams add
  // nothing.
  if (!haveSubSizes) {
    for (Folder& f : folders) {
      if (f.numSubstreams > 1) ThrowCorrupt("substreams without sizes");
      if (f.numSubstreams == 1) subSizes.push_back(f.UnpackSize());
    }
  }
  // k walks the digest list only for folders without their own CRC. This keeps subHasCrc and
  // subCrcs at one entry per substream, aligned with subSizes.
  size_t k = 0;
  for (Folder& f : folders) {
    if (f.numSubstreams == 1 && f.hasCrc) {
      subHasCrc.push_back(true);
      subCrcs.push_back(f.crc);
    } else {
      for (uint64_t j = 0; j < f.numSubstreams; ++j, ++k) {
        subHasCrc.push_back(dDefined[k]);
        subCrcs.push_back(dCrcs[k]);
      }
    }
  }
}

}  // namespace

void Archive::Open(ReadOnlyFile& file, const OpenOptions& options) {
  file_ = &file;
  options_ = options;
  const uint64_t fileSize = file.Size();
  // The signature header, at the start or (for archives inside other data) a little later.
  uint8_t head[kSignatureHeaderSize] = {};
  bool found = false;
  std::vector<uint8_t> window;
  const uint64_t searchEnd = std::min<uint64_t>(fileSize, options.searchLimit);
  constexpr size_t kStep = 1 << 16;
  // Each window reads 32 bytes past its 64 KiB step, so a header straddling a step boundary is
  // seen whole. Only start offsets below searchEnd are tried.
  for (uint64_t base = 0; base < searchEnd && !found; base += kStep) {
    window.resize(kStep + kSignatureHeaderSize);
    size_t got = 0;
    while (got < window.size()) {
      const size_t n = file.ReadAt(base + got, window.data() + got, window.size() - got);
      if (n == 0) break;
      got += n;
    }
    for (size_t i = 0; i < kStep && i + kSignatureHeaderSize <= got && base + i < searchEnd; ++i) {
      const uint8_t* p = window.data() + i;
      if (p[0] != '7' || std::memcmp(p, kSignature, 6) != 0) continue;
      // A match counts only if the CRC of bytes 12..31 equals the one stored at 8, so stray
      // signature bytes inside other data are passed over.
      if (Crc32(p + 12, 20) != Le32(p + 8)) continue;
      std::memcpy(head, p, kSignatureHeaderSize);
      offset_ = base + i;
      found = true;
      break;
    }
  }
  if (!found) throw ArchiveError(ErrorKind::kNotArchive, "not a 7z archive");
  if (head[6] != 0) throw ArchiveError(ErrorKind::kUnsupported, "unsupported 7z version");
  const uint64_t nextOffset = Le64(head + 12);
  const uint64_t nextSize = Le64(head + 20);
  const uint32_t nextCrc = Le32(head + 28);
  const uint64_t dataStart = offset_ + kSignatureHeaderSize;
  // The first two checks let fileSize - nextSize be computed without wrapping; together they
  // require the next header to lie within the file.
  if (nextOffset > fileSize || nextSize > fileSize || dataStart + nextOffset > fileSize - nextSize)
    ThrowCorrupt("archive is truncated");
  // With no next header, nothing is parsed, and the tables remain as they were.
  if (nextSize == 0) return;  // an empty archive
  // The size limit is checked before the header buffer is allocated.
  if (nextSize > options.maxHeaderSize) ThrowCorrupt("archive header is too large");
  std::vector<uint8_t> header(static_cast<size_t>(nextSize));
  size_t got = 0;
  while (got < header.size()) {
    const size_t n = file.ReadAt(dataStart + nextOffset + got, header.data() + got, header.size() - got);
    if (n == 0) ThrowCorrupt("archive is truncated");
    got += n;
  }
  if (Crc32(header.data(), header.size()) != nextCrc) throw ArchiveError(ErrorKind::kCrc, "archive header CRC error");
  // A fresh budget for each Open; packed headers at deeper levels charge this same one.
  TableBudget budget(options.maxTableMemory);
  ReadDatabase(header.data(), header.size(), 0, budget);
}

void Archive::ParseHeaderForTest(const uint8_t* data, size_t size) {
  file_ = nullptr;
  TableBudget budget(options_.maxTableMemory);
  ReadDatabase(data, size, 0, budget);
}

std::vector<uint8_t> Archive::DecodePackedHeader(const StreamsInfo& info) {
  if (info.folders.empty()) ThrowCorrupt("packed header without folders");
  // Only the first folder is decoded; it holds the header.
  const Folder& f = info.folders[0];
  const uint64_t size = f.UnpackSize();
  if (size > options_.maxHeaderSize) ThrowCorrupt("archive header is too large");
  if (!file_) throw ArchiveError(ErrorKind::kUnsupported, "packed header without a file");
  // This is set before decoding so the handler below can use it; it stays set afterwards.
  if (f.IsEncrypted()) headerEncrypted_ = true;
  std::vector<uint8_t> out(static_cast<size_t>(size));
  try {
    auto stream = OpenFolderOf(info.folders, info.packSizes, info.packOffsets, 0, options_.password);
    if (ReadFull(*stream, out.data(), out.size()) != out.size()) ThrowCorrupt("archive header is truncated");
    if (f.hasCrc && Crc32(out.data(), out.size()) != f.crc)
      throw ArchiveError(ErrorKind::kCrc, "archive header CRC error");
  } catch (const ArchiveError& e) {
    // A wrong key produces garbage that the decoders or the CRC then reject, so those errors are
    // reported as a wrong password.
    if (headerEncrypted_ && (e.kind() == ErrorKind::kCorrupt || e.kind() == ErrorKind::kCrc))
      throw ArchiveError(ErrorKind::kPassword, "cannot open the encrypted archive: wrong password");
    throw;
  }
  return out;
}

void Archive::ReadDatabase(const uint8_t* data, size_t size, int depth, TableBudget& budget) {
  ByteReader r(data, size);
  const uint8_t kind = r.Byte();
  if (kind == kEncodedHeader) {
    // Depths 0 to 3 may hold packed headers; a fifth level is refused.
    if (depth >= 4) ThrowCorrupt("packed header nested too deep");
    StreamsInfo info;
    ParseStreamsInfo(r, size, options_, budget, info.packSizes, info.packPos, info.folders, info.subSizes,
                     info.subHasCrc, info.subCrcs);
    // Pack positions count from the end of the signature header.
    uint64_t at = offset_ + kSignatureHeaderSize + info.packPos;
    for (uint64_t s : info.packSizes) {
      info.packOffsets.push_back(at);
      at += s;
      // A sum smaller than its addend means the offsets wrapped.
      if (at < s) ThrowCorrupt("bad pack sizes");
    }
    const std::vector<uint8_t> plain = DecodePackedHeader(info);
    // The decoded header is parsed as a whole database with the same budget.
    ReadDatabase(plain.data(), plain.size(), depth + 1, budget);
    return;
  }
  if (kind != kHeader) ThrowCorrupt("unknown archive header");
  uint8_t id = r.Byte();
  if (id == kArchiveProperties) {
    // Each archive property is a nonzero type byte followed by a sized block that is skipped; a 0
    // byte ends the list.
    for (;;) {
      if (r.Byte() == 0) break;
      r.Take(r.Count(r.Left()));
    }
    id = r.Byte();
  }
  if (id == kAdditionalStreamsInfo) throw ArchiveError(ErrorKind::kUnsupported, "additional streams are not supported");
  std::vector<uint64_t> subSizes;
  std::vector<bool> subHasCrc;
  std::vector<uint32_t> subCrcs;
  uint64_t packPos = 0;
  if (id == kMainStreamsInfo) {
    ParseStreamsInfo(r, size, options_, budget, packSizes_, packPos, folders_, subSizes, subHasCrc, subCrcs);
    id = r.Byte();
  }
  // Without a file (header-only parsing), the range checks below cannot fail.
  const uint64_t fileSize = file_ ? file_->Size() : UINT64_MAX;
  uint64_t at = offset_ + kSignatureHeaderSize + packPos;
  if (at < packPos) ThrowCorrupt("bad pack position");
  packOffsets_.clear();
  for (uint64_t s : packSizes_) {
    packOffsets_.push_back(at);
    // Comparing at with fileSize - s keeps every packed range inside the file without overflowing
    // at + s.
    if (s > fileSize || at > fileSize - s) ThrowCorrupt("archive is truncated");
    at += s;
  }

  items_.clear();
  if (id == kFilesInfo) {
    // A file holds a data stream or is marked in the empty-stream bits: a count beyond that is
    // impossible. The items themselves (about 100 bytes each) are made only once the header has
    // shown that it describes that many, so that a small header cannot claim gigabytes.
    const size_t numFiles = r.Count(subSizes.size() + 8 * r.Left());
    if (numFiles > options_.maxItems) ThrowTooMany("items", numFiles, options_.maxItems);
    budget.Charge(numFiles, sizeof(Item) + 1);  // the items and their bits
    std::vector<bool> emptyStream(numFiles, false), emptyFile, anti;
    size_t numEmpty = 0;
    // Items are created lazily by the first property that needs them. The count must be backed
    // either by data streams plus empty-stream bits, or by the property's size at 2 bytes per
    // item. E.g. 1000 files with 10 streams and a 100-byte name block fail because 1000 > 50.
    auto makeItems = [&](size_t propertyBytes) {
      if (!items_.empty() || numFiles == 0) return;
      if (numFiles > subSizes.size() + numEmpty && numFiles > propertyBytes / 2)
        ThrowCorrupt("archive header has an impossible count");
      items_.resize(numFiles);
    };
    for (;;) {
      const uint8_t type = r.Byte();
      if (type == kEnd) break;
      const size_t propSize = r.Count(r.Left());
      // Each property gets its own reader over exactly propSize bytes, so an overrun throws inside
      // it and unknown types are skipped whole.
      ByteReader p(r.Take(propSize), propSize);
      switch (type) {
        case kEmptyStream:
          // The empty-file and anti bits that follow are indexed among the empty-stream items, so
          // this record sets their length and resets them to false.
          emptyStream = ReadBits(p, numFiles);
          numEmpty = size_t(std::count(emptyStream.begin(), emptyStream.end(), true));
          emptyFile.assign(numEmpty, false);
          anti.assign(numEmpty, false);
          break;
        case kEmptyFile:
          emptyFile = ReadBits(p, numEmpty);
          break;
        case kAnti:
          anti = ReadBits(p, numEmpty);
          break;
        case kName: {
          // The first byte is the external flag, which must be 0 for the names to be inline.
          if (p.Byte() != 0) throw ArchiveError(ErrorKind::kUnsupported, "external names are not supported");
          if (propSize - 1 > options_.maxNamesSize)
            throw ArchiveError(ErrorKind::kUnsupported, "archive names take " + std::to_string(propSize - 1) +
                                                            " bytes, more than the limit of " +
                                                            std::to_string(options_.maxNamesSize));
          makeItems(propSize);  // every name ends in a 2-byte terminator
          for (Item& item : items_) {
            // Take(0) marks the start of a name without moving.
            const uint8_t* start = p.Take(0);
            size_t units = 0;
            for (;;) {
              // Two bytes are read at a time until a zero unit; a name missing its terminator runs
              // past the property and throws.
              const uint8_t* u = p.Take(2);
              if (u[0] == 0 && u[1] == 0) break;
              ++units;
            }
            item.name = Utf16LeToUtf8(start, units);
            // The converted name's UTF-8 size is charged as it is made.
            budget.Charge(item.name.size(), 1);
          }
          break;
        }
        case kMTime: {
          // Defined flags come before the external byte, and 8-byte times follow only for defined
          // items, in order.
          const std::vector<bool> defined = ReadDefined(p, numFiles);
          if (p.Byte() != 0) throw ArchiveError(ErrorKind::kUnsupported, "external times are not supported");
          makeItems(propSize);
          for (size_t i = 0; i < numFiles; ++i) {
            if (!defined[i]) continue;
            items_[i].hasMtime = true;
            items_[i].mtime = p.U64();
          }
          break;
        }
        case kWinAttributes: {
          const std::vector<bool> defined = ReadDefined(p, numFiles);
          if (p.Byte() != 0) throw ArchiveError(ErrorKind::kUnsupported, "external attributes are not supported");
          makeItems(propSize);
          for (size_t i = 0; i < numFiles; ++i) {
            if (!defined[i]) continue;
            items_[i].hasAttributes = true;
            items_[i].attributes = p.U32();
          }
          break;
        }
        default:
          break;  // creation and access times, start positions, padding: not needed
      }
    }
    // This makes sure items exist even when no name, time or attribute property made them, using
    // only the stream-or-empty rule.
    makeItems(0);
    // Items with data take the folders' substreams in order.
    size_t emptyIndex = 0, sub = 0, folder = 0;
    // leftInFolder counts the substreams the current folder still has to hand out.
    uint64_t leftInFolder = folders_.empty() ? 0 : folders_[0].numSubstreams;
    for (size_t i = 0; i < numFiles; ++i) {
      Item& item = items_[i];
      if (emptyStream[i]) {
        // Empty-stream items take entries from the empty-file and anti bits in order; one that is
        // not an empty file is a directory.
        item.isDirectory = !emptyFile[emptyIndex];
        item.isAnti = anti[emptyIndex];
        ++emptyIndex;
        continue;
      }
      // Folders with zero substreams are skipped.
      while (folder < folders_.size() && leftInFolder == 0) {
        ++folder;
        if (folder < folders_.size()) leftInFolder = folders_[folder].numSubstreams;
      }
      if (folder >= folders_.size() || sub >= subSizes.size()) ThrowCorrupt("more files than data streams");
      // Only the first item of a folder gets the folder's packed streams added to packedSize, so
      // the total is counted once.
      if (leftInFolder == folders_[folder].numSubstreams) {
        const Folder& f = folders_[folder];
        for (size_t k = 0; k < f.packedInStreams.size(); ++k) item.packedSize += packSizes_[f.firstPackStream + k];
      }
      item.hasStream = true;
      item.folder = folder;
      item.size = subSizes[sub];
      item.hasCrc = subHasCrc[sub];
      item.crc = subCrcs[sub];
      ++sub;
      --leftInFolder;
    }
    // Every substream must belong to an item.
    if (sub != subSizes.size()) ThrowCorrupt("fewer files than data streams");
    for (Item& item : items_)
      if (item.hasAttributes && (item.attributes & 0x10)) item.isDirectory = item.isDirectory || !item.hasStream;
    id = r.Byte();
  } else if (!subSizes.empty()) {
    ThrowCorrupt("data streams without files");
  }
  if (id != kEnd) ThrowCorrupt("bad archive header");
}

std::unique_ptr<InStream> Archive::OpenFolder(size_t folder, const std::optional<std::string>& password) {
  return OpenFolderOf(folders_, packSizes_, packOffsets_, folder, password);
}

// The tables are passed by reference: copying them for every folder made extracting an archive
// of many folders (a non-solid one) take time quadratic in their number.
std::unique_ptr<InStream> Archive::OpenFolderOf(const std::vector<Folder>& folders,
                                                const std::vector<uint64_t>& packSizes,
                                                const std::vector<uint64_t>& packOffsets,
                                                size_t folderIndex,
                                                const std::optional<std::string>& password) {
  const Folder& f = folders.at(folderIndex);
  auto chain = std::make_unique<ChainStream>();
  // Where each coder's first in and out streams are numbered.
  std::vector<uint32_t> firstIn, firstOut;
  uint32_t in = 0, out = 0;
  for (const Coder& c : f.coders) {
    // With only one-in one-out coders allowed, coder ci's input and output are both numbered ci.
    if (c.numInStreams != 1 || c.numOutStreams != 1)
      throw ArchiveError(ErrorKind::kUnsupported, "unsupported method (multi-stream coder)");
    firstIn.push_back(in);
    firstOut.push_back(out);
    in += c.numInStreams;
    out += c.numOutStreams;
  }
  // Build from the packed end towards the output: the coder producing out stream o.
  std::vector<bool> visiting(f.coders.size(), false);
  // This walks from the output back toward the packed data. Each call adds the coder producing
  // outStream after its sources, so the newest part is always that coder's stream.
  auto build = [&](auto& self, uint32_t outStream) -> InStream& {
    size_t ci = 0;
    while (ci < f.coders.size() && firstOut[ci] != outStream) ++ci;
    // Marking visited coders stops a bind-pair cycle or a coder used twice.
    if (ci == f.coders.size() || visiting[ci]) ThrowCorrupt("bad folder graph");
    visiting[ci] = true;
    const Coder& c = f.coders[ci];
    const uint32_t inStream = firstIn[ci];
    InStream* source = nullptr;
    // An input fed by a bind pair reads from the stream that builds the bound output.
    for (auto& bp : f.bindPairs)
      if (bp.first == inStream) source = &self(self, bp.second);
    // Otherwise the input must be one of the folder's packed streams, read as a byte range of the
    // file.
    if (!source) {
      size_t k = 0;
      while (k < f.packedInStreams.size() && f.packedInStreams[k] != inStream) ++k;
      if (k == f.packedInStreams.size()) ThrowCorrupt("bad folder graph");
      const size_t pack = f.firstPackStream + k;
      if (pack >= packSizes.size() || pack >= packOffsets.size()) ThrowCorrupt("bad folder graph");
      source = &chain->Add(std::make_unique<FileRangeStream>(*file_, packOffsets[pack], packSizes[pack]));
    }
    const uint64_t size = f.unpackSizes[outStream];
    std::unique_ptr<InStream> coder;
    switch (c.method) {
      case kMethodCopy:
        coder = std::make_unique<LimitStream>(*source, size);
        break;
      case kMethodLzma:
        coder = std::make_unique<LzmaStream>(*source, c.props.data(), c.props.size(), size, options_.maxWindow);
        break;
      case kMethodLzma2:
        coder = std::make_unique<Lzma2Stream>(*source, c.props.data(), c.props.size(), size, options_.maxWindow);
        break;
      case kMethodBcjX86:
        if (!c.props.empty()) throw ArchiveError(ErrorKind::kUnsupported, "BCJ with a start offset is not supported");
        // The BCJ filter reads through a LimitStream, so it sees exactly the declared size.
        coder = std::make_unique<BcjStream>(chain->Add(std::make_unique<LimitStream>(*source, size)));
        break;
      case kMethodAes: {
        if (!password) throw ArchiveError(ErrorKind::kPassword, "the data is encrypted and no password was given");
        const AesProps props = ParseAesProps(c.props);
        // The password is hashed as UTF-16LE; cached keys avoid a new derivation for folders with
        // the same salt and exponent.
        const auto key = keys_->Get(props, Utf8ToUtf16Le(*password));
        coder = std::make_unique<AesStream>(*source, key, props.iv);
        // AES yields whole blocks, so its output is cut to the coder's declared size.
        coder = std::make_unique<LimitStream>(chain->Add(std::move(coder)), size);
        break;
      }
      default: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "unsupported method %llX", static_cast<unsigned long long>(c.method));
        throw ArchiveError(ErrorKind::kUnsupported, buf);
      }
    }
    return chain->Add(std::move(coder));
  };
  // This is checked before building because packed streams read through *file_.
  if (!file_) throw ArchiveError(ErrorKind::kUnsupported, "no archive file");
  InStream& last = build(build, f.MainOutStream());
  // The final LimitStream becomes the chain's last part, so reading the chain returns at most
  // f.UnpackSize() bytes.
  chain->Add(std::make_unique<LimitStream>(last, f.UnpackSize()));
  return chain;
}

}  // namespace sevenzip
