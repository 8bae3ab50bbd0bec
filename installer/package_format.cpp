#include "installer/package_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "base/text.h"

namespace installer {
namespace {

// Each marker is assembled from a common prefix and its own parts at run time, so its complete
// text (let alone text + 0x01) never lies in the engine's image.
struct MarkerParts {
  const char* body;  // UTF-8
  const char* side;
  bool prefixed;
};
constexpr MarkerParts kParts[] = {
    {"配置包", "A", true},    {"配置包", "B", true},     {"7zipdata", "A", true},
    {"7zipdata", "B", true},  {"配置包s", "A", true},    {"配置包s", "B", true},
    {"uninst_dat", "A", false}, {"uninst_dat", "B", false}, {"uninst_ini", "A", false},
    {"uninst_ini", "B", false}, {"skin", "A", false},      {"skin", "B", false},
};

std::string BuildMarker(const MarkerParts& parts) {
  std::string text = parts.prefixed ? std::string("SHA-mark") + "=" : std::string();
  text += yy::Utf8ToGbkLossy(parts.body);
  text += parts.side;
  return text;
}

std::string WithSeparator(Marker m) { return MarkerText(m) + '\x01'; }

// Reads a window; returns false on a short read before the end.
bool ReadWindow(const ByteSource& file, uint64_t offset, size_t size, std::string& out) {
  out.resize(size);
  size_t done = 0;
  while (done < size) {
    const size_t n = file.ReadAt(offset + done, &out[done], size - done);
    if (n == 0) return false;
    done += n;
  }
  return true;
}

// First occurrence of needle in hay at or after from. Horspool's skips: the markers are 10 to 20
// bytes long and the search crosses the whole engine image, where a plain scan stops at every
// byte equal to the marker's first.
size_t FindFirst(std::string_view hay, std::string_view needle, size_t from) {
  if (from > hay.size()) return std::string_view::npos;
  const auto at = std::search(hay.begin() + long(from), hay.end(),
                              std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
  return at == hay.end() ? std::string_view::npos : size_t(at - hay.begin());
}

// First occurrence of needle at or after from, windowed; consecutive windows overlap by
// needle.size() - 1 bytes so a match across a boundary is still seen.
std::optional<uint64_t> SearchForward(const ByteSource& file, std::string_view needle, uint64_t from,
                                      size_t window) {
  const uint64_t size = file.Size();
  if (const char* whole = file.Whole()) {
    if (from >= size) return std::nullopt;
    const size_t hit = FindFirst(std::string_view(whole, size_t(size)), needle, size_t(from));
    if (hit == std::string_view::npos) return std::nullopt;
    return hit;
  }
  window = std::max(window, needle.size() * 2);
  std::string buf;
  for (uint64_t at = from; at < size;) {
    const size_t n = size_t(std::min<uint64_t>(window, size - at));
    if (n < needle.size()) break;
    if (!ReadWindow(file, at, n, buf)) return std::nullopt;
    const size_t hit = FindFirst(buf, needle, 0);
    if (hit != std::string_view::npos) return at + hit;
    if (at + n >= size) break;
    at += n - (needle.size() - 1);
  }
  return std::nullopt;
}

// Last occurrence of needle that ends at or before limit, windowed from the end.
std::optional<uint64_t> SearchBackward(const ByteSource& file, std::string_view needle, uint64_t limit,
                                       size_t window) {
  if (const char* whole = file.Whole()) {
    const uint64_t end = std::min(limit, file.Size());
    if (end < needle.size()) return std::nullopt;
    const size_t hit = std::string_view(whole, size_t(end)).rfind(needle);
    if (hit == std::string_view::npos) return std::nullopt;
    return hit;
  }
  window = std::max(window, needle.size() * 2);
  std::string buf;
  for (uint64_t end = limit; end >= needle.size();) {
    const uint64_t begin = end > window ? end - window : 0;
    const size_t n = size_t(end - begin);
    if (!ReadWindow(file, begin, n, buf)) return std::nullopt;
    const size_t hit = buf.rfind(needle);
    if (hit != std::string::npos) return begin + hit;
    if (begin == 0) break;
    end = begin + needle.size() - 1;
  }
  return std::nullopt;
}

// The block whose start marker (with its separator, openSize bytes) is at start and whose end
// marker is at end.
BlockSpan SpanBetween(uint64_t start, size_t openSize, uint64_t end) {
  BlockSpan span;
  span.startMarker = start;
  span.gap = start > 0 ? start - 1 : 0;
  span.content = start + openSize;
  span.contentSize = end - span.content;
  return span;
}

}  // namespace

const std::string& MarkerText(Marker marker) {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    for (const auto& p : kParts) v.push_back(BuildMarker(p));
    return v;
  }();
  return texts[size_t(marker)];
}

size_t MemorySource::ReadAt(uint64_t offset, void* buffer, size_t size) const {
  if (offset >= bytes_.size()) return 0;
  const size_t n = size_t(std::min<uint64_t>(size, bytes_.size() - offset));
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

std::optional<BlockSpan> FindBlockForward(const ByteSource& file, Marker start, Marker end, size_t window,
                                          uint64_t from) {
  const std::string open = WithSeparator(start), close = WithSeparator(end);
  const auto s = SearchForward(file, open, from, window);
  if (!s) return std::nullopt;
  const auto e = SearchForward(file, close, *s + open.size(), window);
  if (!e) return std::nullopt;
  return SpanBetween(*s, open.size(), *e);
}

std::optional<BlockSpan> FindBlockBackward(const ByteSource& file, Marker start, Marker end, size_t window) {
  const std::string open = WithSeparator(start), close = WithSeparator(end);
  const auto e = SearchBackward(file, close, file.Size(), window);
  if (!e) return std::nullopt;
  const auto s = SearchBackward(file, open, *e, window);
  if (!s || *s + open.size() > *e) return std::nullopt;
  return SpanBetween(*s, open.size(), *e);
}

std::optional<std::string> ReadSpan(const ByteSource& file, uint64_t offset, uint64_t size) {
  if (offset > file.Size() || size > file.Size() - offset) return std::nullopt;
  if (const char* whole = file.Whole()) return std::string(whole + offset, size_t(size));
  std::string out;
  if (!ReadWindow(file, offset, size_t(size), out)) return std::nullopt;
  return out;
}

bool CopySpan(const ByteSource& file, uint64_t offset, uint64_t size,
              const std::function<bool(const void*, size_t)>& out,
              const std::function<void(int)>& progress, size_t window) {
  if (offset > file.Size() || size > file.Size() - offset) return false;
  std::string buf;
  const char* whole = file.Whole();
  const uint64_t total = file.Size();
  for (uint64_t done = 0; done < size;) {
    const size_t n = size_t(std::min<uint64_t>(window, size - done));
    if (whole) {
      if (!out(whole + offset + done, n)) return false;
    } else if (!ReadWindow(file, offset + done, n, buf) || !out(buf.data(), n)) {
      return false;
    }
    done += n;
    if (progress) progress(int((offset + done) * 100 / (total ? total : 1)));
  }
  return true;
}

std::string EncodeBlock(Marker start, Marker end, std::string_view content) {
  std::string out(1, '\0');
  out += WithSeparator(start);
  out += content;
  out += WithSeparator(end);
  return out;
}

bool SignatureNeedsRepair(std::string_view first) {
  const std::string_view header(reinterpret_cast<const char*>(kSevenZipHeader), sizeof kSevenZipHeader);
  return first.substr(0, header.size()) != header &&
         (first.size() < header.size() + 1 || first.substr(1, header.size()) != header);
}

void DamageSignature(std::string& archive) {
  if (archive.size() > 1) archive[1] = 'Z';
}

// --- keyed records ---

namespace {

// The record that starts at pos (or, when its name is empty, the next one), nullopt when no whole
// record follows.
std::optional<RecordSpan> NextRecord(std::string_view data, size_t pos) {
  while (pos < data.size()) {
    const size_t sep = data.find('\x01', pos);
    if (sep == std::string_view::npos) return std::nullopt;
    // A record's name starts at a record boundary or after a line break (the uninstaller's
    // records follow INI text). Only this record's own stretch is searched for the line break,
    // so a table is walked once.
    size_t nameBegin = pos;
    const size_t lineBreak = data.substr(pos, sep - pos).find_last_of('\n');
    if (lineBreak != std::string_view::npos) nameBegin = pos + lineBreak + 1;
    if (nameBegin == sep) {
      pos = sep + 1;
      continue;
    }
    const std::string closing = std::string(data.substr(nameBegin, sep - nameBegin)) + "end";
    const size_t close = data.find(closing, sep + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return RecordSpan{nameBegin, sep + 1, close - sep - 1, close + closing.size()};
  }
  return std::nullopt;
}

std::string StoredValue(std::string_view value) {
  return value == kEmptyValueFiller ? std::string() : std::string(value);
}

}  // namespace

std::optional<RecordSpan> FindRecordSpan(std::string_view data, std::string_view name) {
  for (auto span = NextRecord(data, 0); span; span = NextRecord(data, span->end))
    if (data.substr(span->begin, span->value - 1 - span->begin) == name) return span;
  return std::nullopt;
}

std::map<std::string, std::string, std::less<>> ReadRecords(std::string_view data) {
  std::map<std::string, std::string, std::less<>> records;
  for (auto span = NextRecord(data, 0); span; span = NextRecord(data, span->end))
    records.emplace(std::string(data.substr(span->begin, span->value - 1 - span->begin)),
                    StoredValue(data.substr(span->value, span->valueSize)));
  return records;
}

std::optional<std::string> FindRecord(std::string_view data, std::string_view name) {
  const auto span = FindRecordSpan(data, name);
  if (!span) return std::nullopt;
  return StoredValue(data.substr(span->value, span->valueSize));
}

void WriteRecord(std::string& data, std::string_view name, std::string_view value) {
  const std::string_view stored = value.empty() ? kEmptyValueFiller : value;
  if (const auto span = FindRecordSpan(data, name)) {
    data.replace(span->value, span->valueSize, stored);
    return;
  }
  data.append(name).append(1, '\x01').append(stored).append(name).append("end");
}

bool RecordWritable(std::string_view name, std::string_view value) {
  if (name.empty() || name.find('\x01') != std::string_view::npos || name.find('\n') != std::string_view::npos)
    return false;
  if (value == kEmptyValueFiller) return false;  // it would read back as the empty value
  // The reader takes the first terminator after the separator. It must be the one the writer
  // appends, also when the value's tail and the terminator together spell it earlier: name "d"
  // with the value "id=den" is stored as "id=den" + "dend", where "dend" starts inside the value.
  const std::string terminator = std::string(name) + "end";
  const std::string_view stored = value.empty() ? kEmptyValueFiller : value;
  return (std::string(stored) + terminator).find(terminator) == stored.size();
}

}  // namespace installer
