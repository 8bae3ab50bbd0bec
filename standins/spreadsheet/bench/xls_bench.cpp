// Writing the shipping list: 10,000 rows x 11 columns with our workbook writer against the same
// cells as CSV text (UTF-8, quoted where needed), both into memory.
//   spreadsheet_bench --benchmark_counters_tabular=true
// The ratio of the two times is the figure to watch (goal: the workbook at most 3x the CSV).
#include <benchmark/benchmark.h>

#include <string>

#include "standins/spreadsheet/xls_writer.h"

namespace {

using yy::spreadsheet::TextSheet;

// Built once on first use, so building it stays outside the timed loops: one header row plus
// 10,000 rows of 11 cells, some of them varying with i.
const TextSheet& Sheet() {
  static const TextSheet sheet = [] {
    TextSheet s{u"鹬鹬平台", {}};
    s.rows.push_back({u"序号", u"任务ID", u"操作", u"卖家ID", u"小号名称", u"状态", u"结束日期", u"快递公司",
                      u"快递单号", u"发货时间", u"催收"});
    for (int i = 0; i < 10000; ++i) {
      const std::string n = std::to_string(i);
      auto u = [](const std::string& a) { return yy::spreadsheet::Utf16FromUtf8(a); };
      // The tracking number is "7", then zeros, then i, always 20 characters; i = 42 gives "7", 17
      // zeros and "42". Every third row has an empty last cell.
      s.rows.push_back({u(n), u(std::to_string(3000000 + i)), u"选择", u("鹬鹬旗舰店" + n), u("tb_buyer_" + n),
                        i % 2 ? u"已付款" : u"已评价", u"2026-12-14", u"圆通速递",
                        u("7" + std::string(19 - n.size(), '0') + n), u"2026-12-14 19:30:00", i % 3 ? u"" : u"催"});
    }
    return s;
  }();
  return sheet;
}

// Encodes one UTF-16 unit as 1 to 3 UTF-8 bytes by its range; for example 0x4E2D becomes E4 B8 AD.
void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Quotes a cell only when it holds a comma, quote, CR or LF, doubles any quote inside, and ends
// each row with CRLF. The 2 MiB reservation avoids most regrowth during the run.
std::string Csv(const TextSheet& sheet) {
  std::string out;
  out.reserve(2 << 20);
  for (const auto& row : sheet.rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c) out.push_back(',');
      const bool quote = row[c].find_first_of(u",\"\n\r") != std::u16string::npos;
      if (quote) out.push_back('"');
      for (char16_t ch : row[c]) {
        if (ch == u'"') out.push_back('"');
        AppendUtf8(out, ch);
      }
      if (quote) out.push_back('"');
    }
    out += "\r\n";
  }
  return out;
}

// Reports the size of the file from the last iteration as a counter beside the time; DoNotOptimize
// keeps the result from being optimised away.
void BM_Xls(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    auto file = yy::spreadsheet::WriteXls(Sheet());
    bytes = file->size();
    benchmark::DoNotOptimize(file);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Xls)->Unit(benchmark::kMillisecond);

// Measured the same way as BM_Xls, so the two times and sizes can be compared directly.
void BM_Csv(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = Csv(Sheet());
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
