// How long the task page takes from a 10,000-task reply to the painted list, against the toolkit
// filling the same list with the same rows directly. Run under Wine against a simulator started
// with --tasks 10000:
//   client/net/sim-fixture.sh start build/win64/host/platform-sim /tmp/bench-sim --tasks 10000
//   scripts/wine-run.sh build/win64/bin/client_task_list_bench.exe Z:/tmp/bench-sim/ports [rounds]
// Page path: from the moment the reply's frame is whole (its last byte received) through decoding,
// posting, the page's rows (names, masks, time tails, escaping, records kept) to the list painted.
// Direct path: the same rows' final cell texts, built beforehand, added to the same list and
// painted, as the toolkit's own list benchmark does.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/text.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/frame/record_list_win.h"
#include "client/ui/testing/sim_session_win_test_util.h"
#include "client/ui/tasks/task_controls_win.h"
#include "client/ui/tasks/tasks_page_win.h"
#include "client/ui/tasks/task_rules.h"

namespace yy::client {
namespace {

double Now() {
  static const LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

// CPU time of the calling thread, ms (coarse under Wine: clock ticks), free of the waits a loaded
// machine adds to wall time.
double ThreadCpu() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

void PaintNow(HWND hwnd) { RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

// Sees the task reply after the task page has filled its list: paints and takes the time.
class PaintProbe : public PageController {
 public:
  PaintProbe(PageHost& host, std::atomic<double>& frameTime) : PageController(host), frameTime_(frameTime) {}
  std::vector<unsigned> Replies() const override { return {8}; }
  void OnReply(unsigned, const protocol::NetMsgBase& message) override {
    const double filled = Now();
    PaintNow(host().Window());
    times.push_back(Now() - frameTime_.load());
    cpu.push_back(ThreadCpu() - cpuAtQuery);
    fills.push_back(filled - frameTime_.load());
    last = static_cast<const protocol::QueryTaskRcv&>(message).tasks;
  }
  std::vector<double> times;
  std::vector<double> fills;  // up to the rows added, before painting
  std::vector<double> cpu;    // the UI thread's CPU from the query to the list painted
  double cpuAtQuery = 0;
  std::vector<protocol::TaskRecord> last;

 private:
  std::atomic<double>& frameTime_;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Run(const char* portsFile, int rounds) {
  DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"..\\skinsaler\\");
  const testing::SimPorts ports = testing::ReadSimPorts(portsFile);
  if (ports.main == 0) {
    std::fprintf(stderr, "no simulator ports in %s\n", portsFile);
    return 2;
  }
  testing::SimServices services(ports);
  std::atomic<double> frameTime{0};
  std::atomic<double> postedTime{0};
  std::vector<double> decodes;  // written by the probe on the UI thread, after the post
  services.onFrame = [&] { frameTime.store(Now()); };
  services.onDispatched = [&] { postedTime.store(Now()); };
  auto* frame = new CFrameWindowWnd(services);
  HWND hwnd = frame->CreateHidden();
  auto probe = std::make_unique<PaintProbe>(*frame, frameTime);
  PaintProbe* p = probe.get();
  frame->AddController(std::move(probe));
  if (!hwnd || !services.Connect(hwnd) ||
      !testing::PumpUntil([&] { return IsWindowVisible(hwnd) && !frame->Text(L"Ed4Date").empty(); })) {
    std::fprintf(stderr, "no session with the simulator\n");
    return 1;
  }
  // One page round: the query sent, the reply decoded, posted, filled and painted.
  const auto pageRound = [&](DuiLib::CControlUI* button) {
    const size_t before = p->times.size();
    p->cpuAtQuery = ThreadCpu();
    button->Activate();
    if (!testing::PumpUntil([&] { return p->times.size() > before; }, 60000)) return false;
    decodes.push_back(postedTime.load() - frameTime.load());
    return true;
  };
  // The first visit's query warms up and gives the rows; it is not counted.
  if (!pageRound(frame->Find(L"BtnT"))) return 1;
  p->times.clear();
  p->fills.clear();
  p->cpu.clear();
  decodes.clear();
  auto* list = static_cast<DuiLib::CListUI*>(frame->Find(L"tasklist")->GetInterface(L"List"));
  const int rows = list->GetCount();

  // The same rows, their texts made beforehand, straight into the same list.
  std::vector<std::vector<std::wstring>> texts;
  for (size_t i = 0; i < p->last.size(); ++i) {
    std::vector<std::wstring> row;
    for (const RowCell& cell : TaskCells(static_cast<int>(i), p->last[i])) {
      const std::wstring text = WideCell(cell.text);
      row.push_back(cell.action >= 0 ? DuiLib::UIMakeLink(text, text) : DuiLib::UIEscapeHtml(text));
    }
    texts.push_back(std::move(row));
  }
  // Messages waiting (the removed rows' deletion among them), untimed, as between the page's rounds.
  const auto pumpPending = [] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  };
  // Page and direct rounds alternate, so a machine whose speed drifts weighs on both alike.
  std::vector<double> direct, directCpu;
  for (int i = 0; i < rounds; ++i) {
    if (!pageRound(frame->Find(L"Btn4QueryTask"))) return 1;
    list->RemoveAll();
    pumpPending();
    const double start = Now();
    const double cpuStart = ThreadCpu();
    for (const auto& row : texts) {
      auto* element = new DuiLib::CListTextElementUI();
      list->Add(element);
      for (size_t c = 0; c < row.size(); ++c) element->SetText(static_cast<int>(c), row[c]);
    }
    PaintNow(hwnd);
    direct.push_back(Now() - start);
    directCpu.push_back(ThreadCpu() - cpuStart);
  }
  // Where the page's time goes, step by step on the same records (each step over all rows).
  {
    const size_t n = p->last.size();
    double t = Now();
    auto lap = [&t] {
      const double now = Now();
      const double d = now - t;
      t = now;
      return d;
    };
    list->RemoveAll();
    const double remove = lap();
    pumpPending();
    const double cleanup = lap();
    // Buffers kept from row to row, as the page keeps them.
    std::vector<RowCell> cells;
    std::vector<ListCell> wide;
    for (size_t i = 0; i < n; ++i) TaskCellsInto(static_cast<int>(i), p->last[i], cells);
    const double rules = lap();
    for (size_t i = 0; i < n; ++i) {
      TaskCellsInto(static_cast<int>(i), p->last[i], cells);
      ToListCellsInto(cells, wide);
    }
    const double convert = lap() - rules;
    std::vector<DuiLib::CListElementUI*> elements(n);
    std::wstring joined;
    std::vector<uint32_t> ends;
    for (size_t i = 0; i < n; ++i) {
      TaskCellsInto(static_cast<int>(i), p->last[i], cells);
      ToListCellsInto(cells, wide);
      joined.clear();
      ends.clear();
      for (const ListCell& cell : wide) {
        if (cell.action >= 0) DuiLib::UIAppendLink(joined, cell.text, cell.text);
        else DuiLib::UIAppendEscapedHtml(joined, cell.text);
        ends.push_back(static_cast<uint32_t>(joined.size()));
      }
      auto* element = new DuiLib::CListTextElementUI();
      element->SetJoinedTexts(joined, ends);
      elements[i] = element;
    }
    const double made = lap() - rules - convert;
    list->AddRows(elements);
    const double add = lap();
    PaintNow(hwnd);
    const double paint = lap();
    // The page's own fill on the UI thread, called directly: old rows cleared, rows made, records kept.
    protocol::QueryTaskRcv reply;
    reply.tasks = p->last;
    std::vector<double> fillsInProcess;
    if (auto* page = frame->Controller<CTasksPage>()) {
      for (int i = 0; i < 5; ++i) {
        pumpPending();
        const double start = Now();
        page->OnReply(8, reply);
        fillsInProcess.push_back(Now() - start);
      }
    }
    std::printf("the page's fill on the UI thread, unpainted: %.1f ms (median of 5)\n", Median(fillsInProcess));
    std::printf(
        "breakdown (ms): old rows off the list %.1f, deleted %.1f; cells %.1f, to UTF-16 %.1f, "
        "rows made (escaped, links) %.1f, added %.1f, painted %.1f\n",
        remove, cleanup, rules, convert, made, add, paint);
  }
  const double page = Median(p->times), baseline = Median(direct);
  std::printf("rows %d, rounds %d (medians)\n", rows, rounds);
  std::printf("page: reply's last byte to list painted  %8.1f ms (decoded and posted after %.1f, rows added after %.1f ms)\n",
              page, Median(decodes), Median(p->fills));
  std::printf("toolkit: same rows filled and painted   %8.1f ms\n", baseline);
  const double pageMin = *std::min_element(p->times.begin(), p->times.end());
  const double baselineMin = *std::min_element(direct.begin(), direct.end());
  std::printf("fastest rounds: page %.1f ms, toolkit %.1f ms, page adds %.1f %%\n", pageMin, baselineMin,
              baselineMin > 0 ? 100.0 * (pageMin - baselineMin) / baselineMin : 0.0);
  const double pageCpu = Median(p->cpu), baseCpu = Median(directCpu);
  std::printf("UI-thread CPU: page %.1f ms, toolkit %.1f ms, page adds %.1f %%\n", pageCpu, baseCpu,
              baseCpu > 0 ? 100.0 * (pageCpu - baseCpu) / baseCpu : 0.0);
  std::printf("page adds                               %8.1f %%\n", baseline > 0 ? 100.0 * (page - baseline) / baseline : 0.0);
  DestroyWindow(hwnd);
  return 0;
}

}  // namespace
}  // namespace yy::client

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: client_task_list_bench PORTS_FILE [ROUNDS]\n");
    return 2;
  }
  return yy::client::Run(argv[1], argc > 2 ? std::max(1, atoi(argv[2])) : 5);
}
