// A window the size of the client's main window (15 pages in a tab layout, about 300 controls,
// 280 edits, a 10,000-row list on the first page), built twice: with the edits, and with labels
// in their place. Prints, for both: native child windows after start-up, the first paint, one
// mouse move, one small repaint, one list wheel step. Then the cost of appending a line to a
// rich edit holding 1K and 32K characters. Run under Wine or Windows:
//   duilib_many_edits_bench.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "standins/duilib/bench/bench_clock_win.h"
#include "standins/duilib/duilib_win.h"

namespace {

using namespace DuiLib;

using duibench::Now;
using duibench::PumpPending;

const int kPages = 15;
const int kEdits = 280;

// The layout: a caption bar, a menu of options on the left, the pages on the right; edits in
// label + input rows, spread over the pages; the list on page 0.
std::string Layout(bool edits) {
  std::string x = "<Window size=\"950,670\"><VerticalLayout bkcolor=\"#FFFFFFFF\">";
  x += "<HorizontalLayout height=\"40\" bkcolor=\"#FF2B6CB0\">";
  for (int i = 0; i < 8; ++i) x += "<Button text=\"按钮\" width=\"60\"/>";
  x += "<Control/></HorizontalLayout><HorizontalLayout><VerticalLayout width=\"140\">";
  for (int i = 0; i < kPages; ++i) x += "<Option group=\"menu\" text=\"页面" + std::to_string(i) + "\" height=\"30\"/>";
  x += "<Control/></VerticalLayout><TabLayout name=\"pages\">";
  int edit = 0;
  for (int p = 0; p < kPages; ++p) {
    // The first kEdits % kPages pages get one extra edit. With 280 edits over 15 pages, pages 0 to
    // 9 hold 19 and pages 10 to 14 hold 18, giving 10 × 19 + 5 × 18 = 280.
    const int here = kEdits / kPages + (p < kEdits % kPages ? 1 : 0);
    x += "<VerticalLayout inset=\"10,10,10,10\" childpadding=\"2\">";
    // Each row holds up to two label and field pairs. The condition r + k < here stops an odd
    // count early, so 19 fields give 10 rows, the last with a single pair.
    for (int r = 0; r < here; r += 2) {
      x += "<HorizontalLayout height=\"30\" childpadding=\"6\">";
      // edit keeps counting across pages, so the names run from Ed0 to Ed279 without repeats.
      for (int k = 0; k < 2 && r + k < here; ++k, ++edit) {
        x += "<Label text=\"字段" + std::to_string(edit) + "\" width=\"70\"/>";
        x += edits ? "<Edit name=\"Ed" + std::to_string(edit) + "\" width=\"200\"/>"
                   : "<Label name=\"Ed" + std::to_string(edit) + "\" width=\"200\"/>";
      }
      x += "</HorizontalLayout>";
    }
    if (p == 0) {
      x += "<List name=\"list\" itemheight=\"24\"><ListHeader><ListHeaderItem text=\"序号\" width=\"80\"/>"
           "<ListHeaderItem text=\"任务\" width=\"200\"/><ListHeaderItem text=\"状态\"/></ListHeader></List>";
    } else {
      // Pages other than 0 end with a bare Control where page 0 has the list.
      x += "<Control/>";
    }
    x += "</VerticalLayout>";
  }
  x += "</TabLayout></HorizontalLayout></VerticalLayout></Window>";
  return x;
}

class BenchWindow : public CWindowWnd {
 public:
  explicit BenchWindow(std::string layout) : m_layout(std::move(layout)) {}
  CPaintManagerUI pm;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIManyEditsBench"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    LRESULT lRes = 0;
    if (uMsg == WM_CREATE) {
      pm.Init(m_hWnd);
      CDialogBuilder builder;
      CControlUI* root = builder.CreateFromText(m_layout, &pm, L"bench");
      if (!root) {
        fwprintf(stderr, L"layout: %ls\n", builder.GetLastErrorMessage().c_str());
        // Returning -1 from WM_CREATE makes window creation fail, so a layout that cannot be
        // parsed shows up as a failed Create in Measure.
        return -1;
      }
      pm.AttachDialog(root);
      return 0;
    }
    if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }

 private:
  std::string m_layout;
};

struct Figures {
  // Only this flag is checked by main; every other figure stays 0 when creation fails.
  bool ok = false;  // the window could be created
  int controls = 0;
  int nativeWindows = 0;
  double firstPaint = 0;
  double mouseMove = 0;
  double smallRepaint = 0;
  double wheelStep = 0;
};

// Counts c and all its descendants. A List or Combo counts as one and its items are not followed,
// so the 10,000 list rows do not swamp the figure. This check runs before the Container one.
int CountControls(CControlUI* c) {
  int n = 1;
  if (c->GetInterface(L"List") || c->GetInterface(L"Combo")) return n;
  if (auto* box = static_cast<CContainerUI*>(c->GetInterface(L"Container"))) {
    for (int i = 0; i < box->GetCount(); ++i) n += CountControls(box->GetItemAt(i));
  }
  return n;
}

// EnumChildWindows callback: increments the int passed through lParam and returns TRUE so
// enumeration goes on, through grandchildren too.
BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

Figures Measure(bool edits) {
  Figures f;
  auto* w = new BenchWindow(Layout(edits));
  // The popup is created without WS_VISIBLE, so the list is filled and the controls counted before
  // anything is shown.
  if (!w->Create(nullptr, L"bench", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 950, 670)) {
    delete w;
    return f;
  }
  f.ok = true;
  HWND hwnd = w->GetHWND();
  auto* list = static_cast<CListUI*>(w->pm.FindControl(L"list")->GetInterface(L"List"));
  for (int i = 0; i < 10000; ++i) {
    auto* row = new CListTextElementUI;
    list->Add(row);
    row->SetText(0, std::to_wstring(i));
    row->SetText(1, L"任务" + std::to_wstring(100000 + i));
    row->SetText(2, (i % 3) ? L"进行中" : L"已付款");
  }
  f.controls = CountControls(w->pm.GetRoot());
  double t = Now();
  // SW_SHOWNOACTIVATE shows the window without activating it, and UpdateWindow paints it
  // synchronously, so firstPaint covers the whole tree with the list already full.
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd);
  f.firstPaint = Now() - t;
  PumpPending();
  // Counted after the pump, so native windows created by the first paint or by the messages it
  // queued are included.
  EnumChildWindows(hwnd, CountChild, reinterpret_cast<LPARAM>(&f.nativeWindows));

  const int rounds = 200;
  t = Now();
  for (int i = 0; i < rounds; ++i) {
    // Sent straight to the window procedure. The positions cycle over a 7 × 5 grid from (300,120)
    // to (540,200).
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(300 + (i % 7) * 40, 120 + (i % 5) * 20));
  }
  f.mouseMove = (Now() - t) / rounds;

  t = Now();
  for (int i = 0; i < rounds; ++i) {
    // Strips of 100 × 20 pixels at x 20 to 120, moving down in 30-pixel steps from y 60 to y 350,
    // inside the left menu column.
    RECT rc = {20, 60 + (i % 10) * 30, 120, 80 + (i % 10) * 30};
    // FALSE skips erasing the background, and UpdateWindow then repaints only this region.
    InvalidateRect(hwnd, &rc, FALSE);
    UpdateWindow(hwnd);
  }
  f.smallRepaint = (Now() - t) / rounds;

  RECT lrc = list->GetPos();
  POINT at = {(lrc.left + lrc.right) / 2, (lrc.top + lrc.bottom) / 2};
  // WM_MOUSEWHEEL carries screen coordinates, so the centre of the list is converted from client
  // coordinates first.
  ClientToScreen(hwnd, &at);
  const int steps = 50;
  t = Now();
  for (int i = 0; i < steps; ++i) {
    // One notch down per message; the WORD cast puts the negative delta into the high word as its
    // 16-bit pattern.
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(at.x, at.y));
    UpdateWindow(hwnd);
  }
  f.wheelStep = (Now() - t) / steps;
  DestroyWindow(hwnd);
  delete w;
  PumpPending();
  return f;
}

// The cost of one chat-record line appended to a read-only rich edit holding `chars` characters.
double AppendCost(int chars) {
  auto* w = new BenchWindow(
      "<Window size=\"400,300\"><VerticalLayout><RichEdit name=\"record\" readonly=\"true\" "
      "vscrollbar=\"true\"/></VerticalLayout></Window>");
  if (!w->Create(nullptr, L"append", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 400, 300)) return 0;
  ShowWindow(w->GetHWND(), SW_SHOWNOACTIVATE);
  UpdateWindow(w->GetHWND());
  auto* record = static_cast<CRichEditUI*>(w->pm.FindControl(L"record")->GetInterface(L"RichEdit"));
  const std::wstring line = L"\r\n小号tb_0001  2016-04-10 12:00:00\r\n  你好，请按要求收货";
  std::wstring start;
  while (static_cast<int>(start.size()) < chars) start += line;
  record->SetText(start);
  const int rounds = 20;
  double t = Now();
  // Each append makes the text longer, so the last round runs at the start size plus 19 lines; the
  // cost is the average over that growth.
  for (int i = 0; i < rounds; ++i) record->AppendText(line);
  double cost = (Now() - t) / rounds;
  DestroyWindow(w->GetHWND());
  delete w;
  PumpPending();
  return cost;
}

}  // namespace

int main(int argc, char** argv) {
  CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  // The round count is at least 1, so with[0] and without[0] exist when they are read below.
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  std::vector<Figures> with, without;
  for (int r = 0; r < rounds; ++r) {
    with.push_back(Measure(true));
    without.push_back(Measure(false));
  }
  // Control and window counts are printed from round 0 alone, and only round 0's success is
  // checked.
  if (!with[0].ok || !without[0].ok) {
    std::fprintf(stderr, "cannot create the benchmark window (no display?)\n");
    return 1;
  }
  // v is taken by value, so sorting it by one field leaves with and without in their original
  // order for the next field.
  auto median = [](std::vector<Figures> v, double Figures::*field) {
    std::sort(v.begin(), v.end(), [&](const Figures& a, const Figures& b) { return a.*field < b.*field; });
    return v[v.size() / 2].*field;
  };
  std::printf("median of %d rounds          with %d edits   labels instead\n", rounds, kEdits);
  std::printf("controls                      %8d        %8d\n", with[0].controls, without[0].controls);
  std::printf("native windows at start-up    %8d        %8d\n", with[0].nativeWindows, without[0].nativeWindows);
  std::printf("first paint (ms)              %8.2f        %8.2f\n", median(with, &Figures::firstPaint),
              median(without, &Figures::firstPaint));
  std::printf("mouse move (ms)               %8.3f        %8.3f\n", median(with, &Figures::mouseMove),
              median(without, &Figures::mouseMove));
  std::printf("small repaint (ms)            %8.3f        %8.3f\n", median(with, &Figures::smallRepaint),
              median(without, &Figures::smallRepaint));
  std::printf("list wheel step (ms)          %8.3f        %8.3f\n", median(with, &Figures::wheelStep),
              median(without, &Figures::wheelStep));
  std::printf("rich edit append at 1K chars (ms)  %8.3f\n", AppendCost(1024));
  std::printf("rich edit append at 32K chars (ms) %8.3f\n", AppendCost(32 * 1024));
  return 0;
}
