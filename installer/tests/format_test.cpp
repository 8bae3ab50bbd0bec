#include <gtest/gtest.h>

#include "installer/package_format.h"

namespace installer {
namespace {

std::string Package(std::string prefix) {
  prefix += EncodeBlock(Marker::kModeStart, Marker::kModeEnd, kModeInstaller);
  prefix += EncodeBlock(Marker::kPayloadStart, Marker::kPayloadEnd, "PAYLOAD-BYTES");
  prefix += EncodeBlock(Marker::kConfigStart, Marker::kConfigEnd, "CONFIG");
  return prefix;
}

TEST(Blocks, RoundTripAcrossEveryWindowBoundary) {
  const std::string engine(300, 'E');
  const std::string file = Package(engine);
  // Every window size from tiny to larger than the file: markers straddle every boundary. The
  // file in memory as a whole (mapped) must give the same answers.
  for (size_t window = 1; window < file.size() + 8; ++window) {
    MemorySource src(file, window == file.size() + 7);
    const auto mode = FindBlockForward(src, Marker::kModeStart, Marker::kModeEnd, window);
    ASSERT_TRUE(mode) << window;
    EXPECT_EQ(*ReadSpan(src, mode->content, mode->contentSize), "sha-1");
    EXPECT_EQ(mode->gap, engine.size());
    const auto payload = FindBlockForward(src, Marker::kPayloadStart, Marker::kPayloadEnd, window);
    ASSERT_TRUE(payload) << window;
    EXPECT_EQ(*ReadSpan(src, payload->content, payload->contentSize), "PAYLOAD-BYTES");
    const auto config = FindBlockBackward(src, Marker::kConfigStart, Marker::kConfigEnd, window);
    ASSERT_TRUE(config) << window;
    EXPECT_EQ(*ReadSpan(src, config->content, config->contentSize), "CONFIG");
  }
}

TEST(Blocks, MarkerTextInsideThePrefixIsNotABlock) {
  // An engine image that mentions the marker texts (without the separator, or split) is skipped.
  std::string engine = "code " + MarkerText(Marker::kModeStart) + " more " + MarkerText(Marker::kPayloadStart) +
                       "\x02" + MarkerText(Marker::kConfigEnd) + "\x00 tail";
  const std::string file = Package(engine);
  for (bool whole : {false, true}) {
    MemorySource src(file, whole);
    const auto mode = FindBlockForward(src, Marker::kModeStart, Marker::kModeEnd, 7);
    ASSERT_TRUE(mode) << whole;
    EXPECT_EQ(mode->gap, engine.size());
    EXPECT_EQ(*ReadSpan(src, mode->content, mode->contentSize), "sha-1");
  }
}

TEST(Blocks, ForwardSearchStartsWhereAsked) {
  const std::string engine(50, 'E');
  const std::string file = Package(engine);
  for (bool whole : {false, true}) {
    MemorySource src(file, whole);
    const auto mode = FindBlockForward(src, Marker::kModeStart, Marker::kModeEnd);
    ASSERT_TRUE(mode);
    // From the mode block's gap, from its content and from the payload's own gap: the same block.
    for (uint64_t from : {mode->gap, mode->content, mode->content + mode->contentSize}) {
      const auto payload = FindBlockForward(src, Marker::kPayloadStart, Marker::kPayloadEnd, 16, from);
      ASSERT_TRUE(payload) << from;
      EXPECT_EQ(*ReadSpan(src, payload->content, payload->contentSize), "PAYLOAD-BYTES");
    }
    // Past the payload's start marker, or past the end of the file: nothing.
    const auto payload = FindBlockForward(src, Marker::kPayloadStart, Marker::kPayloadEnd);
    EXPECT_FALSE(FindBlockForward(src, Marker::kPayloadStart, Marker::kPayloadEnd, 16, payload->startMarker + 1));
    EXPECT_FALSE(FindBlockForward(src, Marker::kModeStart, Marker::kModeEnd, 16, file.size() + 5));
  }
}

TEST(Blocks, MissingOrTruncatedBlocksAreNotFound) {
  MemorySource empty("");
  EXPECT_FALSE(FindBlockForward(empty, Marker::kModeStart, Marker::kModeEnd));
  EXPECT_FALSE(FindBlockBackward(empty, Marker::kConfigStart, Marker::kConfigEnd));
  const std::string file = Package("E");
  for (size_t cut = 0; cut < file.size(); ++cut) {
    for (bool whole : {false, true}) {
      MemorySource src(std::string_view(file).substr(0, cut), whole);
      // A cut file never yields a block with content past its end.
      if (auto c = FindBlockBackward(src, Marker::kConfigStart, Marker::kConfigEnd, 5)) {
        EXPECT_LE(c->content + c->contentSize, cut);
      }
      if (auto p = FindBlockForward(src, Marker::kPayloadStart, Marker::kPayloadEnd, 5)) {
        EXPECT_LE(p->content + p->contentSize, cut);
      }
    }
  }
}

TEST(Blocks, MarkersAreGbkTexts) {
  EXPECT_EQ(MarkerText(Marker::kModeStart), "SHA-mark=\xC5\xE4\xD6\xC3\xB0\xFC" "A");
  EXPECT_EQ(MarkerText(Marker::kConfigEnd), "SHA-mark=\xC5\xE4\xD6\xC3\xB0\xFCsB");
  EXPECT_EQ(MarkerText(Marker::kPayloadStart).size() + 1, 19u);  // the staged archive starts at 19
  EXPECT_EQ(MarkerText(Marker::kUninstIniStart), "uninst_iniA");
}

TEST(Blocks, CopySpanStreamsInWindowsWithProgress) {
  const std::string file = Package(std::string(1000, 'x'));
  for (bool whole : {false, true}) {
    MemorySource src(file, whole);
    std::string copied;
    int last = -1;
    ASSERT_TRUE(CopySpan(src, 10, 900, [&](const void* p, size_t n) { copied.append(static_cast<const char*>(p), n); return true; },
                         [&](int pct) { EXPECT_GE(pct, last); last = pct; }, 64));
    EXPECT_EQ(copied, file.substr(10, 900));
    EXPECT_FALSE(CopySpan(src, 10, file.size(), [](const void*, size_t) { return true; }, nullptr));
  }
}

TEST(Signature, RepairRule) {
  std::string good(reinterpret_cast<const char*>(kSevenZipHeader), 6);
  good += std::string("\0\x04rest", 6);  // the version current 7-Zip writes
  EXPECT_FALSE(SignatureNeedsRepair(good));
  EXPECT_FALSE(SignatureNeedsRepair("X" + good));
  std::string damaged = good;
  DamageSignature(damaged);
  EXPECT_TRUE(SignatureNeedsRepair(damaged));
  EXPECT_TRUE(SignatureNeedsRepair(""));
}

TEST(Records, FindReplaceAppendAndSuffixNames) {
  std::string data = "[ini]\r\nkey=value\r\n";
  WriteRecord(data, "REGpath1", "HKEY_CURRENT_USER\\A");
  WriteRecord(data, "path1", "other");
  WriteRecord(data, "REGpath11", "eleven");
  EXPECT_EQ(FindRecord(data, "path1"), "other");
  EXPECT_EQ(FindRecord(data, "REGpath1"), "HKEY_CURRENT_USER\\A");
  EXPECT_EQ(FindRecord(data, "REGpath11"), "eleven");
  EXPECT_EQ(FindRecord(data, "ath1"), std::nullopt);
  WriteRecord(data, "REGpath1", "multi\r\nline\x01value");
  EXPECT_EQ(FindRecord(data, "REGpath1"), "multi\r\nline\x01value");
  EXPECT_EQ(FindRecord(data, "REGpath11"), "eleven");
  WriteRecord(data, "empty", "");
  EXPECT_NE(data.find(kEmptyValueFiller), std::string::npos);
  EXPECT_EQ(FindRecord(data, "empty"), "");
  EXPECT_EQ(FindRecord(data, "missing"), std::nullopt);
}

TEST(Records, LargeTablesWithoutLineBreaksAreReadInOnePass) {
  // A record table of 150,000 records and no line break (a big SHAREG.db, a hostile block):
  // looking up its last record and a missing one must walk it once, not once per record.
  std::string data;
  constexpr int kRecords = 150000;
  for (int i = 0; i < kRecords; ++i) data.append("r").append(std::to_string(i)).append("\x01vvvvr").append(std::to_string(i)).append("end");
  EXPECT_EQ(FindRecord(data, "r" + std::to_string(kRecords - 1)), "vvvv");
  EXPECT_EQ(FindRecord(data, "missing"), std::nullopt);
}

TEST(Records, WritabilityRules) {
  EXPECT_TRUE(RecordWritable("num", "3"));
  EXPECT_FALSE(RecordWritable("num", "3numend"));
  EXPECT_FALSE(RecordWritable("", "x"));
  EXPECT_FALSE(RecordWritable("a\x01", "x"));
  EXPECT_FALSE(RecordWritable("a", kEmptyValueFiller));
}

// A value is writable exactly when it reads back: alone, after other records (names that are
// suffixes of each other among them) and after INI text, as the uninstaller's block holds them.
TEST(Records, WritableExactlyWhenTheValueReadsBack) {
  struct Case {
    const char* name;
    std::string value;
    bool writable;
  };
  const Case cases[] = {
      {"num", "3", true},
      {"num", "", true},
      {"num", "3numend", false},
      {"num", "numen", true},     // "numennumend": the terminator only at the end
      {"d", "id=den", false},     // "id=den" + "dend": the terminator starts inside the value
      {"d", "de", true},
      {"d", "den", false},
      {"d", "x\ndend", false},
      {"dd", "xdden", false},     // "xdden" + "ddend"
      {"nd", "xnde", false},      // "xnde" + "ndend" holds "ndend" at 1
      {"nd", "xn", true},
      {"end", "xen", true},       // "xen" + "endend": "endend" only at the end
      {"end", "xend", false},     // "xend" + "endend" holds "endend" at 1
      {"dend", "den", false},     // "den" + "dendend" holds "dendend" at 0
      {"\xd0\xb6\xd4\xd8\xc2\xb7\xbe\xb6", "C:\\a\\b.exe\r\n", true},  // 卸载路径 in GBK
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordWritable(c.name, c.value), c.writable) << c.name << " = " << c.value;
    for (const std::string& before : {std::string(), std::string("[uninst]\nx=1\n"), std::string("d\x01" "1dend" "ad\x01" "2adend")}) {
      std::string data = before;
      WriteRecord(data, c.name, c.value);
      EXPECT_EQ(FindRecord(data, c.name) == c.value, c.writable) << c.name << " = " << c.value << " after " << before;
    }
  }
}

}  // namespace
}  // namespace installer
