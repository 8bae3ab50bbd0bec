// Crafted archives: names that try to leave the destination, headers cut at every byte or with
// fields overwritten (CRCs recomputed so the parser sees them), impossible counts and sizes.
// Each must fail cleanly, write nothing outside the destination, and never crash.
#include <gtest/gtest.h>

#include "standins/sevenzip/tests/declared_items_archive.h"
#include "standins/sevenzip/tests/test_archive_writer.h"
#include "standins/sevenzip/tests/test_util.h"

namespace sevenzip::testing {
namespace {

std::vector<TestEntry> SampleEntries() {
  return {{"dir", "", true}, {"dir/a.txt", "alpha"}, {"空.txt", ""}, {"b.bin", std::string(300, 'b')}};
}

// Splits a writer archive into its packed data and header database.
void Parts(const std::vector<uint8_t>& archive, std::vector<uint8_t>* packed, std::vector<uint8_t>* header) {
  uint64_t packedSize = 0;
  for (int k = 0; k < 8; ++k) packedSize |= uint64_t(archive[12 + k]) << (8 * k);
  packed->assign(archive.begin() + 32, archive.begin() + 32 + long(packedSize));
  header->assign(archive.begin() + 32 + long(packedSize), archive.end());
}

ExtractResult TryExtract(const ScratchDir& dir, const std::vector<uint8_t>& archive) {
  WriteAll(dir / "a.7z", archive);
  ExtractOptions o;
  o.destination = dir / "out";
  o.overwrite = true;
  o.limits.maxWindow = 64u << 20;
  return RunExtract(dir / "a.7z", o);
}

TEST(Hostile, TraversalNamesAreRefusedAndReported) {
  const std::vector<TestEntry> entries = {
      {"../evil1.txt", "x"},   {"..\\evil2.txt", "x"}, {"/tmp/evil3.txt", "x"}, {"\\evil4.txt", "x"},
      {"C:\\evil5.txt", "x"}, {"a/../../evil6.txt", "x"}, {"x:stream", "x"},     {"aux.c", "x"},
      {"ok/fine.txt", "fine"},
  };
  ScratchDir dir;
  WriteAll(dir / "a.7z", TestArchiveWriter::Build(entries));
  ExtractOptions o;
  o.destination = dir / "out/deep";
  RecordingCallback cb;
  const ExtractResult r = RunExtract(dir / "a.7z", o, &cb);
  EXPECT_EQ(r.errors, 8);
  EXPECT_EQ(ExitCodeOf(r), 1);
  EXPECT_EQ(r.files, 1u);
  EXPECT_EQ(cb.messages.size(), 8u);
  const auto tree = Snapshot(dir.path(), false);
  std::vector<std::string> files;
  for (auto& [k, v] : tree)
    if (v[0] == 'F') files.push_back(k);
  EXPECT_EQ(files, (std::vector<std::string>{"a.7z", "out/deep/ok/fine.txt"}));
}

// Names Windows would resolve to another file (trailing dots and blanks are dropped there) are
// refused; names of 249-255 bytes, which a suffix on the temporary file pushed past the limit,
// are extracted.
TEST(Hostile, NamesEndingInDotsOrBlanksAreRefusedLongNamesExtracted) {
  std::string chinese84;
  for (int i = 0; i < 84; ++i) chinese84 += "中";
  const std::string ascii250 = std::string(246, 'n') + ".txt";
  struct Name {
    std::string name;
    bool refused;
  };
  const Name names[] = {
      {"ok.txt.", true},  {"ok.txt ", true},     {"...", true},          {".. ", true},
      {"dir./a.txt", true}, {"dir /a.txt", true}, {ascii250, false},      {chinese84, false},
      {std::string(255, 'm'), false},
  };
  std::vector<TestEntry> entries = {{"ok.txt", "original"}};
  for (const Name& n : names) entries.push_back({n.name, "from " + n.name});
  ScratchDir dir;
  WriteAll(dir / "a.7z", TestArchiveWriter::Build(entries));
  ExtractOptions o;
  o.destination = dir / "out";
  o.overwrite = true;
  RecordingCallback cb;
  const ExtractResult r = RunExtract(dir / "a.7z", o, &cb);
  int refused = 0;
  for (const Name& n : names) {
    if (n.refused) {
      ++refused;
    } else {
      EXPECT_EQ(ReadAll(dir / ("out/" + n.name)), "from " + n.name) << n.name.size() << " bytes";
    }
  }
  EXPECT_EQ(ReadAll(dir / "out/ok.txt"), "original");
  EXPECT_EQ(r.errors, refused);
  EXPECT_EQ(r.warnings, refused);
  EXPECT_EQ(r.files, 1u + std::size(names) - size_t(refused));
  for (const std::string& m : cb.messages) {
    if (m.find("skipped") != std::string::npos)
      EXPECT_NE(m.find("ends in a dot or a blank"), std::string::npos) << m;
  }
  for (const auto& [path, kind] : Snapshot(dir.path(), false))
    EXPECT_EQ(path.find("~un7z"), std::string::npos) << "temporary file left: " << path;
}

TEST(Hostile, ADataErrorOutweighsASkippedName) {
  auto bytes = TestArchiveWriter::Build({{"../x", "a"}, {"ok.txt", "hello"}, {"good.txt", "fine"}});
  bytes[33] ^= 0x20;  // the first byte of ok.txt's data
  ScratchDir dir;
  const ExtractResult r = TryExtract(dir, bytes);
  EXPECT_EQ(r.errors, 2);
  EXPECT_EQ(r.warnings, 1);
  EXPECT_EQ(ExitCodeOf(r), 2);
  EXPECT_EQ(r.files, 1u);
  EXPECT_FALSE(fs::exists(dir / "out/ok.txt"));
  EXPECT_EQ(ReadAll(dir / "out/good.txt"), "fine");
}

TEST(Hostile, EveryTruncationFailsCleanly) {
  const auto whole = TestArchiveWriter::Build(SampleEntries());
  ScratchDir dir;
  ASSERT_TRUE(TryExtract(dir, whole).ok());
  for (size_t n = 0; n < whole.size(); ++n) {
    const ExtractResult r = TryExtract(dir, std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)));
    EXPECT_FALSE(r.ok()) << n;
  }
}

TEST(Hostile, OverwrittenHeaderFieldsNeverCrashNorWriteOutside) {
  std::vector<uint8_t> packed, header;
  Parts(TestArchiveWriter::Build(SampleEntries()), &packed, &header);
  ScratchDir dir;
  for (size_t i = 0; i < header.size(); ++i) {
    for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(header[i] + 1), uint8_t(0x80)}) {
      std::vector<uint8_t> h = header;
      h[i] = v;
      const ExtractResult r = TryExtract(dir, TestArchiveWriter::Wrap(packed, h));
      // Whatever the result, it is a result: reported, and nothing lands outside "out".
      ASSERT_TRUE(r.ok() || r.fatal || r.errors > 0) << "byte " << i;
      for (const auto& [path, kind] : Snapshot(dir.path(), false))
        ASSERT_TRUE(path == "a.7z" || path == "out" || path.rfind("out/", 0) == 0) << "byte " << i << ": " << path;
    }
  }
}

TEST(Hostile, WrongCrcsAndImpossibleSizes) {
  ScratchDir dir;
  auto whole = TestArchiveWriter::Build(SampleEntries());
  // Start header CRC wrong: not an archive.
  auto bad = whole;
  bad[8] ^= 1;
  EXPECT_EQ(TryExtract(dir, bad).firstError, ErrorKind::kNotArchive);
  // Header database CRC wrong.
  bad = whole;
  bad.back() ^= 1;
  EXPECT_EQ(TryExtract(dir, bad).firstError, ErrorKind::kCrc);
  // A file count in the billions, a pack size beyond the file, an unpack size far beyond the data.
  std::vector<uint8_t> packed, header;
  Parts(whole, &packed, &header);
  struct Case {
    const char* what;
    std::vector<uint8_t> header;
    const char* reason;
  };
  std::vector<uint8_t> hugeFiles = {0x01, 0x05};
  TestArchiveWriter::Number(hugeFiles, uint64_t(1) << 40);
  hugeFiles.push_back(0x00);
  hugeFiles.push_back(0x00);
  std::vector<uint8_t> hugePack = {0x01, 0x04, 0x06, 0x00, 0x01, 0x09};
  TestArchiveWriter::Number(hugePack, uint64_t(1) << 50);
  hugePack.insert(hugePack.end(), {0x00, 0x00, 0x00});
  // One LZMA folder claiming 2^40 output bytes from 8 packed bytes, 64 KiB dictionary (a
  // small one, so that the size itself is what fails).
  std::vector<uint8_t> hugeUnpack = {0x01, 0x04, 0x06, 0x00, 0x01, 0x09, 0x08, 0x00, 0x07, 0x0B, 0x01, 0x00,
                                     0x01, 0x23, 0x03, 0x01, 0x01, 0x05, 0x5D, 0x00, 0x00, 0x01, 0x00, 0x0C};
  TestArchiveWriter::Number(hugeUnpack, uint64_t(1) << 40);
  hugeUnpack.insert(hugeUnpack.end(), {0x00, 0x00, 0x05, 0x01, 0x11, 0x05, 0x00, 'a', 0, 0, 0, 0x00, 0x00});
  // 100,000 files declared, with as many padding bytes but not a property that describes them:
  // refused before any item is made (the items were sized from the count alone).
  std::vector<uint8_t> countOnly = {0x01, 0x05};
  TestArchiveWriter::Number(countOnly, 100000);
  countOnly.push_back(0x19);  // padding
  TestArchiveWriter::Number(countOnly, 100000);
  countOnly.resize(countOnly.size() + 100000, 0);
  countOnly.insert(countOnly.end(), {0x00, 0x00});
  for (const Case& c : {Case{"huge file count", hugeFiles, "impossible count"},
                        Case{"file count without files", countOnly, "impossible count"},
                        Case{"huge pack size", hugePack, "archive is truncated"},
                        Case{"huge unpack size", hugeUnpack, "LZMA data is truncated"}}) {
    const std::vector<uint8_t> eight(8, 0);
    WriteAll(dir / "a.7z", TestArchiveWriter::Wrap(eight, c.header));
    ExtractOptions o;
    o.destination = dir / "out";
    o.overwrite = true;
    o.limits.maxWindow = 64u << 20;
    RecordingCallback cb;
    const ExtractResult r = RunExtract(dir / "a.7z", o, &cb);
    EXPECT_FALSE(r.ok()) << c.what;
    ASSERT_EQ(cb.messages.size(), 1u) << c.what;
    EXPECT_NE(cb.messages[0].find(c.reason), std::string::npos) << c.what << ": " << cb.messages[0];
  }
}

// A header of n empty folders without names: one empty-stream bit each.
std::vector<uint8_t> EmptyFoldersHeader(size_t n) {
  std::vector<uint8_t> h = {0x01, 0x05};
  TestArchiveWriter::Number(h, n);
  h.push_back(0x0E);
  TestArchiveWriter::Number(h, (n + 7) / 8);
  h.resize(h.size() + (n + 7) / 8, 0xFF);
  h.insert(h.end(), {0x00, 0x00});
  return h;
}

// An archive may declare only so many items, names and table memory, however well its header
// packs: 303 bytes once declared 8,388,608 items and took 1.13 GB to list.
TEST(Hostile, DeclaredItemsBeyondTheLimitAreRefused) {
  ScratchDir dir;
  struct Case {
    const char* what;
    std::vector<uint8_t> archive;
    std::string reason;
  };
  const Case cases[] = {
      {"packed header of 8,388,608 folders",
       std::vector<uint8_t>(std::begin(kDeclaredItemsArchive), std::end(kDeclaredItemsArchive)),
       "archive declares 8388608 items, more than the limit of 1048576"},
      {"plain header of one folder too many", TestArchiveWriter::Wrap({}, EmptyFoldersHeader(1048577)),
       "archive declares 1048577 items, more than the limit of 1048576"},
  };
  for (const Case& c : cases) {
    for (const auto mode : {ExtractOptions::Mode::kTest, ExtractOptions::Mode::kExtract}) {
      WriteAll(dir / "a.7z", c.archive);
      ExtractOptions o;
      o.mode = mode;
      o.destination = dir / "out";
      o.include = {"*"};
      RecordingCallback cb;
      const ExtractResult r = RunExtract(dir / "a.7z", o, &cb);
      EXPECT_TRUE(r.fatal) << c.what;
      EXPECT_EQ(ExitCodeOf(r), 2) << c.what;
      ASSERT_EQ(cb.messages.size(), 1u) << c.what;
      EXPECT_EQ(cb.messages[0], "ERROR: " + c.reason) << c.what;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "out"));
}

// Each limit holds at its value and refuses one more; the limits are options, so small ones
// show it here.
TEST(Hostile, DeclaredTablesAreCheckedAgainstEachLimit) {
  ScratchDir dir;
  std::vector<TestEntry> named;  // ten empty files, 6 bytes of name each (2 units and the end)
  for (int i = 0; i < 10; ++i) named.push_back({"n" + std::to_string(i), ""});
  const std::vector<TestEntry> withData = {{"a", "1"}, {"b", "22"}, {"c", "333"}};
  struct Case {
    const char* what;
    std::vector<uint8_t> archive;
    void (*limit)(OpenOptions&);
    const char* reason;  // nullptr: the archive opens (nameless items are then skipped as unsafe)
  };
  const Case cases[] = {
      {"1,000 items, limit 1,000", TestArchiveWriter::Wrap({}, EmptyFoldersHeader(1000)),
       [](OpenOptions& o) { o.maxItems = 1000; }, nullptr},
      {"1,001 items, limit 1,000", TestArchiveWriter::Wrap({}, EmptyFoldersHeader(1001)),
       [](OpenOptions& o) { o.maxItems = 1000; }, "archive declares 1001 items, more than the limit of 1000"},
      {"3 data streams, limit 3", TestArchiveWriter::Build(withData), [](OpenOptions& o) { o.maxItems = 3; }, nullptr},
      {"3 data streams, limit 2", TestArchiveWriter::Build(withData), [](OpenOptions& o) { o.maxItems = 2; },
       "archive declares 3 data streams, more than the limit of 2"},
      {"60 bytes of names, limit 60", TestArchiveWriter::Build(named), [](OpenOptions& o) { o.maxNamesSize = 60; },
       nullptr},
      {"60 bytes of names, limit 59", TestArchiveWriter::Build(named), [](OpenOptions& o) { o.maxNamesSize = 59; },
       "archive names take 60 bytes, more than the limit of 59"},
      {"1,000 items in 1 MiB of tables", TestArchiveWriter::Wrap({}, EmptyFoldersHeader(1000)),
       [](OpenOptions& o) { o.maxTableMemory = 1 << 20; }, nullptr},
      {"1,000 items in 64 KiB of tables", TestArchiveWriter::Wrap({}, EmptyFoldersHeader(1000)),
       [](OpenOptions& o) { o.maxTableMemory = 64 << 10; },
       "archive tables would take more than 65536 bytes of memory (the limit)"},
  };
  for (const Case& c : cases) {
    WriteAll(dir / "a.7z", c.archive);
    ExtractOptions o;
    o.mode = ExtractOptions::Mode::kTest;
    c.limit(o.limits);
    RecordingCallback cb;
    const ExtractResult r = RunExtract(dir / "a.7z", o, &cb);
    if (!c.reason) {
      EXPECT_FALSE(r.fatal) << c.what << ": " << (cb.messages.empty() ? "" : cb.messages.back());
      continue;
    }
    EXPECT_TRUE(r.fatal) << c.what;
    ASSERT_EQ(cb.messages.size(), 1u) << c.what;
    EXPECT_EQ(cb.messages[0], std::string("ERROR: ") + c.reason) << c.what;
  }
}

}  // namespace
}  // namespace sevenzip::testing
