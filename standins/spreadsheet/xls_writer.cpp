#include "standins/spreadsheet/xls_writer.h"

#include <algorithm>
#include <cstdint>

#include "standins/spreadsheet/compound_file.h"

namespace yy::spreadsheet {
namespace {

// Record types.
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kDateMode = 0x0022,
                   kWindow1 = 0x003D, kFont = 0x0031, kXf = 0x00E0, kStyle = 0x0293,
                   kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kExtSst = 0x00FF,
                   kDimensions = 0x0200, kDefColWidth = 0x0055, kColInfo = 0x007D,
                   kLabelSst = 0x00FD, kWindow2 = 0x023E;
constexpr size_t kMaxRecordData = 8224;
// Cell formats: 15 is the default cell format every reader expects; 16 is ours, the built-in
// number format 49 ("@", text), so a value typed over a cell later stays text as well.
constexpr uint16_t kTextXf = 16;
constexpr uint16_t kTextFormat = 49;

class Out {
 public:
  std::string bytes;

  void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Patch16(size_t at, uint16_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
  }
  void Patch32(size_t at, uint32_t v) {
    Patch16(at, static_cast<uint16_t>(v & 0xFFFF));
    Patch16(at + 2, static_cast<uint16_t>(v >> 16));
  }
  // Characters as one byte each (all below U+0100) or as UTF-16.
  void Chars(std::u16string_view text, bool wide) {
    const size_t at = bytes.size();
    bytes.resize(at + text.size() * (wide ? 2 : 1));
    char* p = &bytes[at];
    for (char16_t c : text) {
      *p++ = static_cast<char>(c & 0xFF);
      if (wide) *p++ = static_cast<char>(c >> 8);
    }
  }

  // A record is opened with its type and closed once its data is written (the length is patched).
  size_t Open(uint16_t type) {
    const size_t at = bytes.size();
    U16(type);
    U16(0);
    return at;
  }
  void Close(size_t at) { Patch16(at + 2, static_cast<uint16_t>(bytes.size() - at - 4)); }
};

bool NeedsWide(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
}

// An 8-bit-length string with its flags byte (sheet and font names).
void ShortString(Out& out, std::u16string_view text) {
  const bool wide = NeedsWide(text);
  out.U8(static_cast<uint8_t>(text.size()));
  out.U8(wide ? 1 : 0);
  out.Chars(text, wide);
}

void Bof(Out& out, uint16_t kind) {
  const size_t r = out.Open(kBof);
  out.U16(0x0600);  // BIFF8
  out.U16(kind);    // 0x0005 workbook globals, 0x0010 worksheet
  out.U16(0x0DBB);  // build
  out.U16(0x07CC);  // year
  out.U32(0);       // file history
  out.U32(0x0006);  // lowest version that can read the file
  out.Close(r);
}

void Font(Out& out) {
  const size_t r = out.Open(kFont);
  out.U16(220);     // 11 points, in twentieths
  out.U16(0);       // no attributes
  out.U16(0x7FFF);  // automatic colour
  out.U16(400);     // normal weight
  out.U16(0);       // no escapement
  out.U8(0);        // no underline
  out.U8(0);        // family unknown
  out.U8(134);      // GB2312 character set: the Chinese texts the sheet mostly holds
  out.U8(0);
  ShortString(out, u"宋体");
  out.Close(r);
}

void Xf(Out& out, uint16_t format, bool style, uint8_t changed) {
  const size_t r = out.Open(kXf);
  out.U16(0);                          // font
  out.U16(format);
  out.U16(style ? 0xFFF5 : 0x0001);    // locked; a style format has no parent
  out.U8(0x20);                        // bottom aligned
  out.U8(0);                           // no rotation
  out.U8(0);                           // no indent
  out.U8(changed);                     // which attribute groups this format sets
  out.U32(0);                          // no borders
  out.U32(0);
  out.U16(0x20C0);                     // automatic pattern colours
  out.Close(r);
}

// The shared string table, cut into CONTINUE records at the record size limit. A string's
// header and first character never part; a string cut inside its characters repeats its flags
// byte at the start of the continuation. Every `bucket`-th string is indexed for EXTSST.
class SstWriter {
 public:
  SstWriter(Out& out, uint32_t total, uint32_t unique, uint32_t bucket) : out_(out), bucket_(bucket) {
    record_ = out_.Open(kSst);
    out_.U32(total);
    out_.U32(unique);
  }

  void Add(std::u16string_view text) {
    const bool wide = NeedsWide(text);
    const size_t charSize = wide ? 2 : 1;
    if (Room() < 3 + (text.empty() ? 0 : charSize)) Continue();
    if (count_++ % bucket_ == 0) {
      index_.push_back({static_cast<uint32_t>(out_.bytes.size()), static_cast<uint16_t>(out_.bytes.size() - record_)});
    }
    out_.U16(static_cast<uint16_t>(text.size()));
    out_.U8(wide ? 1 : 0);
    while (!text.empty()) {
      size_t n = std::min(text.size(), Room() / charSize);
      if (n == 0) {
        Continue();
        out_.U8(wide ? 1 : 0);
        continue;
      }
      out_.Chars(text.substr(0, n), wide);
      text.remove_prefix(n);
    }
  }

  void Finish(uint32_t bucket) {
    out_.Close(record_);
    const size_t r = out_.Open(kExtSst);
    out_.U16(static_cast<uint16_t>(bucket));
    for (const Entry& e : index_) {
      out_.U32(e.position);
      out_.U16(e.offset);
      out_.U16(0);
    }
    out_.Close(r);
  }

 private:
  struct Entry {
    uint32_t position;  // of the string in the stream
    uint16_t offset;    // from its record's header
  };
  size_t Room() const { return kMaxRecordData - (out_.bytes.size() - record_ - 4); }
  void Continue() {
    out_.Close(record_);
    record_ = out_.Open(kContinue);
  }

  Out& out_;
  size_t record_;
  uint32_t bucket_;
  uint32_t count_ = 0;
  std::vector<Entry> index_;
};

// Column width in characters of the sheet's default font: East Asian characters take two.
size_t DisplayWidth(std::u16string_view text) {
  size_t width = 0;
  for (char16_t c : text) {
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a pair
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xD7A3) ||
                      (c >= 0xD800 && c <= 0xDBFF) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6);
    width += wide ? 2 : 1;
  }
  return width;
}

// Unique strings in first-use order, found again through an open-addressing table of their
// indices (no allocation per string: the sheet holds the text).
class StringTable {
 public:
  explicit StringTable(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity <<= 1;
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
  }
  uint32_t IdOf(std::u16string_view text) {
    for (size_t at = Hash(text) & mask_;; at = (at + 1) & mask_) {
      const uint32_t slot = slots_[at];
      if (slot == 0) {
        strings_.push_back(text);
        slots_[at] = static_cast<uint32_t>(strings_.size());
        return static_cast<uint32_t>(strings_.size() - 1);
      }
      if (strings_[slot - 1] == text) return slot - 1;
    }
  }
  const std::vector<std::u16string_view>& strings() const { return strings_; }

 private:
  static size_t Hash(std::u16string_view text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char16_t c : text) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  std::vector<uint32_t> slots_;  // index + 1 of a string, 0 = free
  size_t mask_ = 0;
  std::vector<std::u16string_view> strings_;
};

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool Check(const TextSheet& sheet, std::string* error) {
  if (sheet.name.empty() || sheet.name.size() > 31) return Fail(error, "sheet name must have 1 to 31 characters");
  if (sheet.name.find_first_of(u"[]:*?/\\") != std::u16string::npos) return Fail(error, "sheet name holds a reserved character");
  if (sheet.rows.size() > kMaxRows) return Fail(error, "more rows than the format holds");
  for (const auto& row : sheet.rows) {
    if (row.size() > kMaxColumns) return Fail(error, "more columns than the format holds");
    for (const auto& cell : row) {
      if (cell.size() > kMaxCellChars) return Fail(error, "a cell longer than the format holds");
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> WriteXls(const TextSheet& sheet, std::string* error) {
  if (!Check(sheet, error)) return std::nullopt;

  // Cells refer to the unique strings by index, in cell order.
  size_t cellsAtMost = 0;
  for (const auto& row : sheet.rows) cellsAtMost += row.size();
  StringTable table(cellsAtMost);
  std::vector<uint32_t> cellIds;
  cellIds.reserve(cellsAtMost);
  size_t columns = 0;
  std::vector<size_t> widths;
  for (const auto& row : sheet.rows) {
    columns = std::max(columns, row.size());
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t c = 0; c < row.size(); ++c) {
      if (row[c].empty()) continue;
      cellIds.push_back(table.IdOf(row[c]));
      widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
  }
  const std::vector<std::u16string_view>& strings = table.strings();
  const uint32_t cellCount = static_cast<uint32_t>(cellIds.size());

  Out out;
  out.bytes.reserve(64 * 1024 + cellCount * 14 + strings.size() * 24);

  // ---- Workbook globals ----
  Bof(out, 0x0005);
  size_t r = out.Open(kCodePage);
  out.U16(1200);  // strings are UTF-16
  out.Close(r);
  r = out.Open(kDateMode);
  out.U16(0);
  out.Close(r);
  r = out.Open(kWindow1);
  for (uint16_t v : {0, 0, 0x3A5C, 0x1E5E, 0x0038, 0, 0, 1, 600}) out.U16(v);
  out.Close(r);
  for (int i = 0; i < 4; ++i) Font(out);
  Xf(out, 0, true, 0);
  for (int i = 1; i < 15; ++i) Xf(out, 0, true, 0xF4);
  Xf(out, 0, false, 0);
  Xf(out, kTextFormat, false, 0x04);
  r = out.Open(kStyle);
  out.U16(0x8000);  // built-in style on format 0
  out.U8(0);        // "Normal"
  out.U8(0xFF);
  out.Close(r);
  r = out.Open(kBoundSheet);
  const size_t sheetOffsetAt = out.bytes.size();
  out.U32(0);  // patched below
  out.U8(0);   // visible
  out.U8(0);   // worksheet
  ShortString(out, sheet.name);
  out.Close(r);
  const uint32_t bucket = std::max<uint32_t>(8, static_cast<uint32_t>((strings.size() + 127) / 128));
  SstWriter sst(out, cellCount, static_cast<uint32_t>(strings.size()), bucket);
  for (std::u16string_view s : strings) sst.Add(s);
  sst.Finish(bucket);
  r = out.Open(kEof);
  out.Close(r);

  // ---- The sheet ----
  out.Patch32(sheetOffsetAt, static_cast<uint32_t>(out.bytes.size()));
  Bof(out, 0x0010);
  r = out.Open(kDimensions);
  out.U32(0);
  out.U32(static_cast<uint32_t>(sheet.rows.size()));
  out.U16(0);
  out.U16(static_cast<uint16_t>(columns));
  out.U16(0);
  out.Close(r);
  r = out.Open(kDefColWidth);
  out.U16(8);
  out.Close(r);
  for (size_t c = 0; c < columns; ++c) {
    r = out.Open(kColInfo);
    out.U16(static_cast<uint16_t>(c));
    out.U16(static_cast<uint16_t>(c));
    out.U16(static_cast<uint16_t>(std::clamp<size_t>(widths[c] + 2, 8, 255) * 256));
    out.U16(kTextXf);  // the column's empty cells are text too
    out.U16(0);
    out.U16(0);
    out.Close(r);
  }
  size_t nextCell = 0;
  for (size_t row = 0; row < sheet.rows.size(); ++row) {
    const auto& cells = sheet.rows[row];
    for (size_t c = 0; c < cells.size(); ++c) {
      if (cells[c].empty()) continue;
      const uint32_t id = cellIds[nextCell++];
      const char record[14] = {
          static_cast<char>(kLabelSst & 0xFF), static_cast<char>(kLabelSst >> 8), 10, 0,
          static_cast<char>(row & 0xFF), static_cast<char>(row >> 8),
          static_cast<char>(c & 0xFF), static_cast<char>(c >> 8),
          static_cast<char>(kTextXf & 0xFF), static_cast<char>(kTextXf >> 8),
          static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF),
          static_cast<char>((id >> 16) & 0xFF), static_cast<char>(id >> 24)};
      out.bytes.append(record, sizeof record);
    }
  }
  r = out.Open(kWindow2);
  out.U16(0x06B6);  // grid, headers, zeros, outline symbols; selected and shown sheet
  out.U16(0);
  out.U16(0);
  out.U32(0x40);    // automatic grid colour
  out.U16(0);
  out.U16(0);
  out.U32(0);
  out.Close(r);
  r = out.Open(kEof);
  out.Close(r);

  // Streams below 4,096 bytes belong in the mini stream; readers stop at the last EOF record,
  // so zeros after it keep the file to one layout.
  if (out.bytes.size() < 4096) out.bytes.resize(4096, '\0');
  std::string file = BuildCompoundFile("Workbook", out.bytes);
  if (file.empty()) {
    Fail(error, "workbook too large for the container");
    return std::nullopt;
  }
  return file;
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = 0xFFFD;
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > utf8.size()) {
      len = 1;
    } else if (len == 1) {
      cp = b;
    } else {
      uint32_t v = b & (0x7F >> len);
      bool ok = true;
      for (size_t k = 1; k < len; ++k) {
        const unsigned char t = static_cast<unsigned char>(utf8[i + k]);
        ok = ok && (t & 0xC0) == 0x80;
        v = (v << 6) | (t & 0x3F);
      }
      static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[len] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) cp = v;
      else len = 1;
    }
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

}  // namespace yy::spreadsheet
