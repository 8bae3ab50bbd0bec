// Fills and paints a 10,000-row, 6-column list of the toolkit and a native ListView with the same
// rows, in one run, and prints the times (median of several rounds). Run under Wine or Windows:
//   duilib_list_bench.exe [rows] [rounds] [redraw]
// The native list is filled with redraw switched off (WM_SETREDRAW), its fastest way; "redraw"
// adds a run that leaves redraw on (very slow under Wine: every insert repaints).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "standins/duilib/bench/bench_clock_win.h"
#include "standins/duilib/duilib_win.h"

namespace {

using namespace DuiLib;

using duibench::Now;
using duibench::PumpPending;

// Invalidates the window and all its children and paints them before returning, so the time
// measured around this call covers the whole repaint and not just queuing it.
void PaintNow(HWND hwnd) { RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

// The texts of row i, column c: the kind of content the client's lists show.
std::wstring Cell(int i, int c, bool html) {
  // Every format below is written with the limit 96, so the text of a cell is bounded by this
  // buffer.
  wchar_t buf[96];
  switch (c) {
    case 0: swprintf(buf, 96, L"%d", i); break;
    case 1:
      // With html, the task id becomes a link whose target and text are both 100000 + i; for row 7
      // that is <a href="100007">100007</a>, and without html it is just 100007.
      if (html) swprintf(buf, 96, L"<a href=\"%d\">%d</a>", 100000 + i, 100000 + i);
      else swprintf(buf, 96, L"%d", 100000 + i);
      break;
    case 2: swprintf(buf, 96, L"tb_\u5c0f\u53f7%05d", i); break;
    // Rows where i % 3 is nonzero (two rows in three) get the first status text; rows 0, 3, 6 and
    // so on get the second.
    case 3: swprintf(buf, 96, L"%ls", (i % 3) ? L"\u8fdb\u884c\u4e2d" : L"\u5df2\u4ed8\u6b3e"); break;
    // The date and time cycle with i: row 30 gives day 3, hour 6, minute 30 and second 30, because
    // (30 * 7) % 60 = 30.
    case 4: swprintf(buf, 96, L"2016-04-%02d %02d:%02d:%02d", 1 + i % 28, i % 24, i % 60, (i * 7) % 60); break;
    // Column 5, and any higher index, holds an amount of i * 1.25 with two decimals; row 3 gives
    // 3.75.
    default: swprintf(buf, 96, L"%0.2f", i * 1.25); break;
  }
  return buf;
}

// Window that hosts the toolkit list. WM_CREATE builds the layout into pm, and pm sees every later
// message before the base class does.
class BenchWindow : public CWindowWnd {
 public:
  CPaintManagerUI pm;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIListBench"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    LRESULT lRes = 0;
    if (uMsg == WM_CREATE) {
      pm.Init(m_hWnd);
      CDialogBuilder builder;
      // Six header columns with the same widths as the native columns in RunListView, so both
      // lists lay out the same content.
      CControlUI* root = builder.CreateFromText(
          "<Window><VerticalLayout><List name=\"list\" itemheight=\"24\"><ListHeader>"
          "<ListHeaderItem text=\"序号\" width=\"60\"/><ListHeaderItem text=\"任务ID\" width=\"100\"/>"
          "<ListHeaderItem text=\"小号名称\" width=\"160\"/><ListHeaderItem text=\"状态\" width=\"80\"/>"
          "<ListHeaderItem text=\"创建时间\" width=\"180\"/><ListHeaderItem text=\"金额\" width=\"100\"/>"
          "</ListHeader></List></VerticalLayout></Window>",
          &pm, L"bench");
      pm.AttachDialog(root);
      return 0;
    }
    if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
};

// Milliseconds for one round: filling all rows, the first full paint, and 50 scroll steps across
// the list.
struct Times {
  double fill = 0, paint = 0, scroll = 0;
};

// One timed round of the toolkit list. html turns on HTML rendering in the list and also switches
// column 1 to link text.
Times RunToolkit(int rows, bool html) {
  BenchWindow w;
  w.Create(nullptr, L"toolkit list", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 760, 600);
  // Runs the creation and first sizing messages now, so they are not counted in the fill time.
  PumpPending();
  auto* list = static_cast<CListUI*>(w.pm.FindControl(L"list")->GetInterface(L"List"));
  list->SetItemShowHtml(html);
  Times t;
  double start = Now();
  for (int i = 0; i < rows; ++i) {
    auto* row = new CListTextElementUI;
    list->Add(row);
    row->SetTag(static_cast<UINT_PTR>(i));
    for (int c = 0; c < 6; ++c) row->SetText(c, Cell(i, c, html));
  }
  t.fill = Now() - start;
  start = Now();
  PaintNow(w.GetHWND());
  t.paint = Now() - start;
  start = Now();
  for (int k = 1; k <= 50; ++k) {
    // Steps from 1/50 of the scroll range up to the whole range. The product is taken before the
    // division, so with a range of 240,000, step k lands at k * 4,800.
    list->SetScrollPos(k * list->GetScrollRange() / 50);
    // Paints this step synchronously, so every step's repaint falls inside the scroll time.
    UpdateWindow(w.GetHWND());
  }
  t.scroll = Now() - start;
  // Destroying the window and pumping its remaining messages keeps them out of the next round's
  // times.
  DestroyWindow(w.GetHWND());
  PumpPending();
  return t;
}

// One timed round of a native report-mode ListView inside a plain STATIC frame. noRedraw wraps the
// fill in WM_SETREDRAW off and on.
Times RunListView(int rows, bool noRedraw) {
  HWND frame = CreateWindowExW(0, L"STATIC", L"ListView", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 760, 600, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  RECT rc;
  GetClientRect(frame, &rc);
  HWND lv = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                            rc.right, rc.bottom, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  const wchar_t* titles[] = {L"\u5e8f\u53f7", L"\u4efb\u52a1ID", L"\u5c0f\u53f7\u540d\u79f0", L"\u72b6\u6001",
                             L"\u521b\u5efa\u65f6\u95f4", L"\u91d1\u989d"};
  const int widths[] = {60, 100, 160, 80, 180, 100};
  for (int c = 0; c < 6; ++c) {
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<LPWSTR>(titles[c]);
    col.cx = widths[c];
    SendMessageW(lv, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
  }
  PumpPending();
  Times t;
  double start = Now();
  // Redraw stays off for the whole insert loop and is switched back on before the fill time is
  // taken, so re-enabling it counts as part of the fill.
  if (noRedraw) SendMessageW(lv, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < rows; ++i) {
    // Only column 0 goes in with the item; columns 1 to 5 are set afterwards as subitems. text
    // outlives the synchronous SendMessageW that reads it.
    std::wstring text = Cell(i, 0, false);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = &text[0];
    item.lParam = i;
    // The index that the insert returns is used for the subitems, rather than i.
    int index = static_cast<int>(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (int c = 1; c < 6; ++c) {
      std::wstring cell = Cell(i, c, false);
      LVITEMW sub = {};
      sub.iSubItem = c;
      sub.pszText = &cell[0];
      SendMessageW(lv, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&sub));
    }
  }
  if (noRedraw) SendMessageW(lv, WM_SETREDRAW, TRUE, 0);
  t.fill = Now() - start;
  start = Now();
  PaintNow(frame);
  t.paint = Now() - start;
  start = Now();
  // LVM_GETITEMRECT reads the LVIR_BOUNDS code from left on input and returns row 0's rectangle in
  // the same struct.
  RECT itemRc = {LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&itemRc));
  // Estimates the list's height as rows times the row height. With 20-pixel rows and 10,000 rows
  // this gives 200,000, so each of the 50 LVM_SCROLL calls is given 4,000.
  int total = rows * (itemRc.bottom - itemRc.top);
  int step = total / 50;
  for (int k = 1; k <= 50; ++k) {
    SendMessageW(lv, LVM_SCROLL, 0, step);
    UpdateWindow(lv);
  }
  t.scroll = Now() - start;
  DestroyWindow(frame);
  PumpPending();
  return t;
}

// Takes the median of each field on its own, so one result can mix figures from different rounds.
// v.size() / 2 picks index 2 of 5 rounds, and the upper middle value when the count is even.
Times Median(std::vector<Times> runs) {
  auto pick = [&](double Times::*field) {
    std::vector<double> v;
    for (const Times& t : runs) v.push_back(t.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  Times m;
  m.fill = pick(&Times::fill);
  m.paint = pick(&Times::paint);
  m.scroll = pick(&Times::scroll);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults are 10,000 rows and 5 rounds; a third argument "redraw" adds the ListView run with
  // redraw on.
  int rows = argc > 1 ? atoi(argv[1]) : 10000;
  int rounds = argc > 2 ? atoi(argv[2]) : 5;
  bool withRedraw = argc > 3 && strcmp(argv[3], "redraw") == 0;
  // atoi gives 0 for an argument that is not a number, so this check also rejects such arguments.
  if (rows <= 0 || rounds <= 0) return 2;
  INITCOMMONCONTROLSEX icc = {};
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_LISTVIEW_CLASSES;
  // The ListView class must be registered before RunListView creates WC_LISTVIEWW windows.
  InitCommonControlsEx(&icc);
  std::vector<Times> plain, html, native, nativeNoRedraw;
  // Each round runs every kind once, in the same order, so the kinds are interleaved rather than
  // run in blocks.
  for (int r = 0; r < rounds; ++r) {
    plain.push_back(RunToolkit(rows, false));
    html.push_back(RunToolkit(rows, true));
    if (withRedraw) native.push_back(RunListView(rows, false));
    nativeNoRedraw.push_back(RunListView(rows, true));
  }
  struct Line {
    const char* name;
    Times t;
  };
  std::vector<Line> lines = {{"toolkit list, plain text", Median(plain)},
                             {"toolkit list, HTML links", Median(html)},
                             {"native ListView, redraw off", Median(nativeNoRedraw)}};
  // The redraw-on line is appended last, so lines[2] is always the redraw-off native run that the
  // ratios below divide by.
  if (withRedraw) lines.push_back({"native ListView, redraw on", Median(native)});
  printf("%d rows x 6 columns, median of %d rounds (ms)\n", rows, rounds);
  printf("%-30s %10s %10s %12s %10s\n", "", "fill", "paint", "fill+paint", "50 scrolls");
  for (const Line& l : lines)
    printf("%-30s %10.1f %10.1f %12.1f %10.1f\n", l.name, l.t.fill, l.t.paint, l.t.fill + l.t.paint, l.t.scroll);
  auto total = [](const Times& t) { return t.fill + t.paint; };
  // A ratio above 1 means the toolkit list was slower; 300 ms against 150 ms prints 2.00x.
  printf("fill+paint vs native (redraw off): plain %.2fx, HTML %.2fx\n", total(lines[0].t) / total(lines[2].t),
         total(lines[1].t) / total(lines[2].t));
  return 0;
}
