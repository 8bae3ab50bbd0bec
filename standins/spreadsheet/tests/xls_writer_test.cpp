// The writer's files read back by LibreOffice (converted to CSV) and by a small compound-file
// reader of our own for the container's structure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "standins/spreadsheet/compound_file.h"
#include "standins/spreadsheet/tests/libreoffice.h"
#include "standins/spreadsheet/xls_writer.h"

namespace yy::spreadsheet {
namespace {

namespace fs = std::filesystem;
using Cells = std::vector<std::vector<std::string>>;  // UTF-8

// Every test sheet gets the same fixed name; row widths are kept exactly as given, empty cells
// included.
TextSheet SheetOf(const Cells& cells) {
  TextSheet sheet{u"鹬鹬平台", {}};
  for (const auto& row : cells) {
    sheet.rows.emplace_back();
    for (const auto& cell : row) sheet.rows.back().push_back(Utf16FromUtf8(cell));
  }
  return sheet;
}

// CSV rows end at their last non-empty field (LibreOffice pads rows to the used width).
Cells Trimmed(Cells rows) {
  // Applied to both the expected cells and what is read back, so trailing empty cells in a case
  // compare equal to their absence in the CSV.
  for (auto& row : rows) {
    while (!row.empty() && row.back().empty()) row.pop_back();
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// Seven header columns shared by most cases below.
const std::vector<std::string> kHeader = {"任务ID", "店铺名称", "小号名称", "结束日期", "快递公司", "快递单号", "发货时间"};

Cells TenThousandRows() {
  Cells cells = {{"序号", "任务ID", "操作", "卖家ID", "小号名称", "状态", "结束日期", "快递公司", "快递单号", "发货时间", "催收"}};
  for (int i = 0; i < 10000; ++i) {
    const std::string n = std::to_string(i);
    // The waybill is always 20 characters: for i = 42 it is 0, seventeen 7s, then 42. The leading
    // zero tests that zeros survive, and the last cell is filled only when i is a multiple of 3.
    cells.push_back({n, std::to_string(100000 + i), "选择", "店铺" + n, "小号_" + n, i % 2 ? "已付款" : "已评价",
                     "2026-12-14", "圆通", "0" + std::string(19 - n.size(), '7') + n, "2026-12-14 19:30:00",
                     i % 3 ? "" : "催"});
  }
  return cells;
}

// name becomes both the .xls file name and the stem of the .csv that LibreOffice writes for it.
struct Case {
  const char* name;
  Cells cells;
};

std::vector<Case> Cases() {
  std::string longText;
  // 643 of the 4,500 characters are 'a' and the rest are wide, so the whole string is stored as
  // UTF-16: 9,000 bytes, which exceeds 8,224 and forces SstWriter into a CONTINUE record.
  for (int i = 0; i < 4500; ++i) longText += i % 7 ? "鹬" : "a";  // wider than one record
  return {
      {"chinese", {kHeader, {"123", "鹬鹬旗舰店", "小号甲", "2026-12-01", "顺丰速运", "SF1234567890", "2026-12-02 08:00:00"}}},
      {"formula_like", {kHeader, {"=1+1", "+86", "-5", "@home", "\"quoted\", comma", "line\nbreak", "  spaced  "}}},
      {"waybill", {kHeader, {"1", "", "", "", "", "00123456789012345678", ""}, {"2", "", "", "", "", "98765432109876543210", ""}}},
      {"header_only", {kHeader}},
      {"long_cell", {{"x", longText, "y"}}},
      {"ten_thousand", TenThousandRows()},
  };
}

class LibreOfficeRead : public ::testing::Test {
 protected:
  void SetUp() override {
    soffice_ = testing::FindLibreOffice();
    if (soffice_.empty()) GTEST_SKIP() << "LibreOffice (package libreoffice-calc-nogui) is not installed";
    // The folder name includes the process id, so test processes running in parallel never share
    // files.
    dir_ = fs::temp_directory_path() / ("xls_writer_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // dir_ stays empty when SetUp skipped before setting it, so nothing is removed in that case.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string soffice_;
  fs::path dir_;
};

TEST_F(LibreOfficeRead, EveryCellComesBackAsWritten) {
  const std::vector<Case> cases = Cases();
  std::vector<std::string> files;
  // All files are written first so that one ConvertToCsv call converts every case in a single
  // LibreOffice run.
  for (const Case& c : cases) {
    std::string error;
    const auto bytes = WriteXls(SheetOf(c.cells), &error);
    // ASSERT stops the test on the first case that fails to write, so bytes is never dereferenced
    // empty.
    ASSERT_TRUE(bytes) << c.name << ": " << error;
    const fs::path file = dir_ / (std::string(c.name) + ".xls");
    std::ofstream(file, std::ios::binary).write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    files.push_back(file.string());
  }
  ASSERT_TRUE(testing::ConvertToCsv(soffice_, files, dir_.string()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // LibreOffice names each output after its input, which pairs name.csv with name.xls.
    const Cells read = Trimmed(testing::ReadCsv((dir_ / (std::string(c.name) + ".csv")).string()));
    const Cells expected = Trimmed(c.cells);
    // Sizes are compared first, so the per-row check below never indexes past read.
    ASSERT_EQ(read.size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r) ASSERT_EQ(read[r], expected[r]) << "row " << r;
  }
}

TEST(XlsWriter, RefusesWhatTheFormatCannotHold) {
  struct Bad {
    const char* why;
    TextSheet sheet;
  };
  // Each entry breaks exactly one limit by exactly one, such as a 32-character name or kMaxRows +
  // 1 rows; the last check shows a sheet with no rows is accepted.
  const std::vector<Bad> bad = {
      {"empty name", {u"", {{u"a"}}}},
      {"long name", {std::u16string(32, u'x'), {{u"a"}}}},
      {"reserved character", {u"a/b", {{u"a"}}}},
      {"too many rows", {u"s", std::vector<std::vector<std::u16string>>(kMaxRows + 1, {u"a"})}},
      {"too many columns", {u"s", {std::vector<std::u16string>(kMaxColumns + 1, u"a")}}},
      {"cell too long", {u"s", {{std::u16string(kMaxCellChars + 1, u'a')}}}},
  };
  for (const Bad& b : bad) {
    std::string error;
    EXPECT_FALSE(WriteXls(b.sheet, &error)) << b.why;
    EXPECT_FALSE(error.empty()) << b.why;
  }
  EXPECT_TRUE(WriteXls({u"鹬鹬平台", {}}));
}

// ---- The container, read back by a reader of our own ----

uint32_t Get32(const std::string& f, size_t at) {
  // Little-endian; the top byte is widened to uint32_t before the 24-bit shift so it is never
  // shifted as an int into the sign bit.
  return static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8 | static_cast<uint8_t>(f[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(f[at + 3])) << 24;
}

// Follows the header's and the DIFAT sectors' FAT list, then the stream's chain.
std::string ReadOnlyStream(const std::string& f) {
  // The 512-byte header fills the first slot, so sector s begins at (s + 1) * 512: sector 0 at
  // 512, sector 3 at 2,048.
  auto sector = [](uint32_t s) { return (static_cast<size_t>(s) + 1) * 512; };
  std::vector<uint32_t> fatSectors;
  // The header holds 109 FAT sector numbers from offset 76; offset 68 names the first DIFAT
  // sector. Each DIFAT sector holds 127 more numbers, and its last slot links to the next one
  // until the end-of-chain value.
  for (int i = 0; i < 109; ++i) fatSectors.push_back(Get32(f, 76 + 4 * i));
  for (uint32_t d = Get32(f, 68); d != 0xFFFFFFFE;) {
    for (int i = 0; i < 127; ++i) fatSectors.push_back(Get32(f, sector(d) + 4 * i));
    d = Get32(f, sector(d) + 4 * 127);
  }
  // Header offset 44 is the FAT sector count, which cuts the collected list down to the slots
  // actually used.
  fatSectors.resize(Get32(f, 44));
  // A FAT sector holds 128 four-byte entries, so sector s's successor is entry s % 128 of FAT
  // sector s / 128; at() throws if a chain points past the FAT.
  auto next = [&](uint32_t s) { return Get32(f, sector(fatSectors.at(s / 128)) + 4 * (s % 128)); };
  // Offset 48 is the first directory sector; entry 1 (128 bytes each) is the stream, with its
  // start sector at 116 and its size at 120.
  const size_t dir = sector(Get32(f, 48));
  const uint32_t size = Get32(f, dir + 128 + 120);
  std::string data;
  // Whole sectors are copied, then cut to the stream's size.
  for (uint32_t s = Get32(f, dir + 128 + 116); s != 0xFFFFFFFE; s = next(s)) data += f.substr(sector(s), 512);
  data.resize(size);
  return data;
}

TEST(CompoundFile, StreamReadsBackAcrossSizes) {
  // 7 MB and more need DIFAT sectors beyond the header's 109 FAT sector slots.
  for (size_t size : {size_t{4096}, size_t{4097}, size_t{65536 * 7}, size_t{8u << 20}, size_t{20u << 20}}) {
    std::string data(size, '\0');
    // The multiplicative pattern varies across bytes, so a sector read out of order or read twice
    // shows as a mismatch instead of matching by chance.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string file = BuildCompoundFile("Workbook", data);
    ASSERT_FALSE(file.empty()) << size;
    EXPECT_EQ(file.size() % 512, 0u);
    EXPECT_EQ(ReadOnlyStream(file), data) << size;
  }
  // One byte under the 4,096-byte minimum, and a 32-character name, must both be refused.
  EXPECT_TRUE(BuildCompoundFile("Workbook", std::string(4095, 'x')).empty());
  EXPECT_TRUE(BuildCompoundFile(std::string(32, 'n'), std::string(4096, 'x')).empty());
}

// Every cell, the 1,001st row and beyond included, carries the one text format; every column's
// default format is that one too.
TEST(XlsWriter, EveryCellAndColumnIsText) {
  TextSheet sheet{u"s", {}};
  // The empty middle cell gets no record, so each row yields 2 cells: 3,000 in all, across 3
  // columns.
  for (int r = 0; r < 1500; ++r) sheet.rows.push_back({u"a", u"", u"00123456789012345678"});
  const std::string stream = ReadOnlyStream(*WriteXls(sheet));
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(static_cast<uint8_t>(stream[at]) | static_cast<uint8_t>(stream[at + 1]) << 8); };
  size_t cells = 0, columns = 0;
  std::vector<uint16_t> formats;
  // Each record is a 2-byte type and a 2-byte length, followed by that many data bytes.
  for (size_t at = 0; at + 4 <= stream.size();) {
    const uint16_t type = u16(at), length = u16(at + 2);
    if (type == 0x00E0) formats.push_back(u16(at + 4 + 2));  // XF: its number format
    if (type == 0x00FD) {
      ++cells;
      // LABELSST data holds the row at +0, the column at +2 and the XF index at +4.
      EXPECT_EQ(u16(at + 4 + 4), 16) << "row " << u16(at + 4);
    }
    if (type == 0x007D) {
      ++columns;
      // COLINFO data holds the first and last column, then the width, then the XF index at +6.
      EXPECT_EQ(u16(at + 4 + 6), 16);
    }
    if (type == 0 && length == 0) break;  // the padding after the last record
    at += 4 + length;
  }
  EXPECT_EQ(cells, 3000u);
  EXPECT_EQ(columns, 3u);
  // 15 style XFs, the default cell XF 15 and the text XF 16 give 17 records, with the text format
  // last.
  ASSERT_EQ(formats.size(), 17u);
  EXPECT_EQ(formats[16], 49);  // "@"
}

}  // namespace
}  // namespace yy::spreadsheet
