// Drives the real month calendar popup of DayPick.dll: the test thread calls ShowDayPick, which
// is modal, while a driver thread finds the popup and acts on the calendar as a user would
// (clicks sent to the control, keys, or real mouse input), and the test checks what came back.
#include <windows.h>
#include <commctrl.h>
#include <time.h>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "datepicker/daypick.h"
#include "datepicker/daypick_resource.h"
#include "testkit/screenshot_win.h"

namespace {

using PickFunction = int(__stdcall*)(int, int64_t*);

// ---- Local calendar dates ----

struct Date {
  int year = 0, month = 0, day = 0;
  bool operator<(const Date& o) const { return std::tie(year, month, day) < std::tie(o.year, o.month, o.day); }
  bool operator==(const Date& o) const { return std::tie(year, month, day) == std::tie(o.year, o.month, o.day); }
  bool operator<=(const Date& o) const { return !(o < *this); }
};

std::ostream& operator<<(std::ostream& out, const Date& d) {
  return out << d.year << '-' << d.month << '-' << d.day;
}

Date LocalDate(int64_t time) {
  const __time64_t value = time;
  tm local = {};
  _localtime64_s(&local, &value);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int64_t LocalMidnight(const Date& d) {
  tm local = {};
  local.tm_year = d.year - 1900;
  local.tm_mon = d.month - 1;
  local.tm_mday = d.day;
  local.tm_isdst = -1;
  return _mktime64(&local);
}

Date AddDays(const Date& d, int days) { return LocalDate(LocalMidnight(d) + int64_t{days} * 86400 + 12 * 3600); }

Date FromSystemTime(const SYSTEMTIME& st) { return {st.wYear, st.wMonth, st.wDay}; }

int64_t Now() { return _time64(nullptr); }

// ---- The popup and its calendar, seen from the driver thread ----

bool IsCalendar(HWND control) {
  wchar_t name[32] = {};
  return control && GetClassNameW(control, name, 32) && lstrcmpiW(name, MONTHCAL_CLASSW) == 0;
}

BOOL CALLBACK TakePopup(HWND window, LPARAM found) {
  if (!IsWindowVisible(window) || !IsCalendar(GetDlgItem(window, IDC_DAYPICK_CALENDAR))) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND FindPopup(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(thread, TakePopup, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND WaitForPopup(DWORD thread, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    if (HWND popup = FindPopup(thread)) return popup;
    if (GetTickCount64() >= end) return nullptr;
    Sleep(10);
  }
}

bool IsOpen(HWND popup) { return IsWindow(popup) && IsWindowVisible(popup); }

// True when the popup closed within `milliseconds`.
bool WaitUntilClosed(HWND popup, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (IsOpen(popup)) {
    if (GetTickCount64() >= end) return false;
    Sleep(5);
  }
  return true;
}

// True when the popup is still open after `milliseconds`.
bool StaysOpen(HWND popup, DWORD milliseconds) { return !WaitUntilClosed(popup, milliseconds); }

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 5000, &result);
  return static_cast<LRESULT>(result);
}

// Where things are on the calendar, found by hit-testing it.
struct CalendarView {
  std::map<Date, POINT> days;  // the days of the shown month, at their cell centres
  POINT previous = {-1, -1};   // the title's month buttons
  POINT next = {-1, -1};
  bool Shows(const Date& d) const { return days.count(d) != 0; }
};

MCHITTESTINFO HitTest(HWND calendar, POINT at) {
  MCHITTESTINFO hit = {};
  hit.cbSize = sizeof hit;
  hit.pt = at;
  Send(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  return hit;
}

bool IsDayCell(UINT hit) {
  return hit == MCHT_CALENDARDATE || hit == MCHT_CALENDARDATEPREV || hit == MCHT_CALENDARDATENEXT;
}

// Each hit test crosses threads (a millisecond or more under Wine), so the view is read from
// one day cell's rectangle and grid position rather than point by point.
CalendarView ScanView(HWND calendar) {
  CalendarView view;
  RECT client = {};
  GetClientRect(calendar, &client);
  MCHITTESTINFO cell = {};
  for (LONG y = 0; y < client.bottom && !IsDayCell(cell.uHit); y += 3) cell = HitTest(calendar, {client.right / 2, y});
  if (!IsDayCell(cell.uHit)) return view;
  const LONG width = cell.rc.right - cell.rc.left, height = cell.rc.bottom - cell.rc.top;
  if (width <= 0 || height <= 0) return view;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      const POINT centre = {cell.rc.left + (column - cell.iCol) * width + width / 2,
                            cell.rc.top + (row - cell.iRow) * height + height / 2};
      const MCHITTESTINFO hit = HitTest(calendar, centre);
      if (hit.uHit == MCHT_CALENDARDATE) view.days[FromSystemTime(hit.st)] = centre;
    }
  }
  // The month buttons sit in the title, above the day names and the first row of days.
  const LONG titleBottom = cell.rc.top - (cell.iRow + 1) * height;
  for (LONG y = 0; y < titleBottom && (view.previous.x < 0 || view.next.x < 0); y += 3) {
    for (LONG x = 0; x < client.right; x += 4) {
      const UINT hit = HitTest(calendar, {x, y}).uHit;
      if (hit == MCHT_TITLEBTNPREV && view.previous.x < 0) view.previous = {x + 2, y + 2};
      if (hit == MCHT_TITLEBTNNEXT && view.next.x < 0) view.next = {x + 2, y + 2};
    }
  }
  return view;
}

// The layout of a month never changes (same control size, same font), so each is scanned once.
CalendarView ReadView(HWND calendar) {
  SYSTEMTIME shown[2] = {};
  Send(calendar, MCM_GETMONTHRANGE, GMR_VISIBLE, reinterpret_cast<LPARAM>(shown));
  static std::map<std::pair<Date, Date>, CalendarView> known;
  const auto key = std::make_pair(FromSystemTime(shown[0]), FromSystemTime(shown[1]));
  auto it = known.find(key);
  if (it == known.end() || it->second.days.empty()) it = known.insert_or_assign(key, ScanView(calendar)).first;
  return it->second;
}

// A left click at a point of the calendar, as the mouse would deliver it.
void Click(HWND calendar, POINT at) {
  Send(calendar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  Send(calendar, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// Pages the calendar with its month buttons until it shows `d`. False when the control will
// not page that far (or the buttons are missing).
bool ShowMonthOf(HWND calendar, const Date& d, CalendarView* view) {
  *view = ReadView(calendar);
  for (int step = 0; step < 24 && !view->days.empty(); ++step) {
    if (view->Shows(d)) return true;
    const bool back = d < view->days.begin()->first;
    const POINT button = back ? view->previous : view->next;
    if (button.x < 0) return false;
    const Date before = view->days.begin()->first;
    Click(calendar, button);
    *view = ReadView(calendar);
    if (view->days.empty() || view->days.begin()->first == before) return false;
  }
  return view->Shows(d);
}

void PressKey(HWND calendar, UINT key) {
  PostMessageW(calendar, WM_KEYDOWN, key, 1);
  PostMessageW(calendar, WM_KEYUP, key, 0xC0000001);
}

// ---- Running one call ----

struct PickOutcome {
  int result = -1;
  int64_t time = 0;
  bool popupSeen = false;
  bool leftOpen = false;  // the driver finished without closing the popup (the harness closed it)
};

// Calls `pick` on this thread while `drive` acts on the popup from a second thread. `drive`
// must leave the popup closed; one still open afterwards is closed and reported.
PickOutcome RunPick(PickFunction pick, int daysBack, int64_t preset, const std::function<void(HWND)>& drive) {
  PickOutcome outcome;
  const DWORD self = GetCurrentThreadId();
  std::thread driver([&] {
    const HWND popup = WaitForPopup(self, 5000);
    outcome.popupSeen = popup != nullptr;
    if (!popup) return;
    drive(popup);
    if (!WaitUntilClosed(popup, 3000)) {
      outcome.leftOpen = true;
      PostMessageW(popup, WM_CLOSE, 0, 0);
    }
  });
  outcome.time = preset;
  outcome.result = pick(daysBack, &outcome.time);
  driver.join();
  return outcome;
}

HWND CalendarOf(HWND popup) { return GetDlgItem(popup, IDC_DAYPICK_CALENDAR); }

// One call in which the user clicks day `d` (after paging to its month).
struct DayClick {
  bool shown = false;        // the calendar could page to the day
  bool closedAtOnce = false; // the click closed the popup
  PickOutcome outcome;
};

DayClick ClickDay(PickFunction pick, int daysBack, const Date& d) {
  DayClick click;
  click.outcome = RunPick(pick, daysBack, -1, [&](HWND popup) {
    const HWND calendar = CalendarOf(popup);
    CalendarView view;
    click.shown = ShowMonthOf(calendar, d, &view);
    if (click.shown) {
      Click(calendar, view.days[d]);
      click.closedAtOnce = WaitUntilClosed(popup, 300);
    }
    if (IsOpen(popup)) PressKey(calendar, VK_ESCAPE);
  });
  return click;
}

// A private copy of the library, loaded under another name: its selected time starts afresh,
// and its export is found the way a caller that loads it by name finds it.
class FreshLibrary {
 public:
  FreshLibrary() {
    wchar_t original[MAX_PATH] = {}, folder[MAX_PATH] = {};
    GetModuleFileNameW(GetModuleHandleW(L"DayPick.dll"), original, MAX_PATH);
    GetTempPathW(MAX_PATH, folder);
    static int serial = 0;
    path_ = std::wstring(folder) + L"DayPick-fresh-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial) + L".dll";
    if (CopyFileW(original, path_.c_str(), FALSE)) module_ = LoadLibraryW(path_.c_str());
    if (module_) {
      pick_ = reinterpret_cast<PickFunction>(reinterpret_cast<void*>(GetProcAddress(module_, "_ShowDayPick@8")));
    }
  }
  ~FreshLibrary() {
    if (module_) FreeLibrary(module_);
    DeleteFileW(path_.c_str());
  }
  FreshLibrary(const FreshLibrary&) = delete;
  FreshLibrary& operator=(const FreshLibrary&) = delete;
  PickFunction pick() const { return pick_; }

 private:
  std::wstring path_;
  HMODULE module_ = nullptr;
  PickFunction pick_ = nullptr;
};

// ---- The export ----

TEST(DayPickExport, OnlyTheDecoratedNameIsExported) {
  const HMODULE library = GetModuleHandleW(L"DayPick.dll");
  ASSERT_NE(library, nullptr) << "the test links DayPick.dll through its import library";
  EXPECT_NE(GetProcAddress(library, "_ShowDayPick@8"), nullptr);
  EXPECT_EQ(GetProcAddress(library, "ShowDayPick"), nullptr);
  EXPECT_EQ(GetProcAddress(library, "ShowDayPick@8"), nullptr);
}

// ---- Cancelling, and the selected time kept between calls ----

TEST(DayPickCancel, FirstCancelGivesZeroLaterOnesThePreviousChoice) {
  FreshLibrary library;
  ASSERT_NE(library.pick(), nullptr);
  const Date today = LocalDate(Now()), yesterday = AddDays(today, -1);
  using Leave = void (*)(HWND);
  const Leave pressEscape = [](HWND popup) { PressKey(CalendarOf(popup), VK_ESCAPE); };
  const Leave closeWindow = [](HWND popup) { PostMessageW(popup, WM_CLOSE, 0, 0); };
  const Leave systemClose = [](HWND popup) { PostMessageW(popup, WM_SYSCOMMAND, SC_CLOSE, 0); };

  // Cancelled before any choice: 0, even over what the caller had stored.
  PickOutcome first = RunPick(library.pick(), 30, 12345, pressEscape);
  EXPECT_TRUE(first.popupSeen);
  EXPECT_FALSE(first.leftOpen);
  EXPECT_EQ(first.result, 1);
  EXPECT_EQ(first.time, 0);

  DayClick chosen = ClickDay(library.pick(), 30, yesterday);
  ASSERT_TRUE(chosen.closedAtOnce);
  EXPECT_EQ(chosen.outcome.time, LocalMidnight(yesterday));

  // Every way of leaving without a click hands back that choice.
  for (const auto& leave : {pressEscape, closeWindow, systemClose}) {
    PickOutcome later = RunPick(library.pick(), 30, 0, leave);
    EXPECT_TRUE(later.popupSeen);
    EXPECT_FALSE(later.leftOpen);
    EXPECT_EQ(later.result, 1);
    EXPECT_EQ(later.time, LocalMidnight(yesterday));
  }

  // A new choice replaces it.
  DayClick again = ClickDay(library.pick(), 30, today);
  ASSERT_TRUE(again.closedAtOnce);
  EXPECT_EQ(RunPick(library.pick(), 30, 0, pressEscape).time, LocalMidnight(today));

  // Without an out pointer the call still works (and writes nothing).
  const DWORD self = GetCurrentThreadId();
  std::thread escape([self] {
    if (HWND popup = WaitForPopup(self, 5000)) PressKey(CalendarOf(popup), VK_ESCAPE);
  });
  EXPECT_EQ(library.pick()(30, nullptr), 1);
  escape.join();
}

}  // namespace

namespace {

// ---- The offered days ----

struct RangeCase {
  int daysBack;
  int64_t earliestTime;  // the instant whose local day is the first one offered
};

TEST(DayPickRange, CalendarRangeRunsFromTheEarliestDayToToday) {
  const int64_t now = Now();
  const RangeCase cases[] = {
      {30, now - 30 * 86400},
      {0, now},
      {-7, now},           // a negative count offers only today
      {INT_MAX, 86400},    // never before 1970-01-02
  };
  for (const RangeCase& c : cases) {
    SYSTEMTIME range[2] = {};
    DWORD limits = 0;
    const PickOutcome outcome = RunPick(ShowDayPick, c.daysBack, 0, [&](HWND popup) {
      limits = static_cast<DWORD>(Send(CalendarOf(popup), MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
      PressKey(CalendarOf(popup), VK_ESCAPE);
    });
    EXPECT_TRUE(outcome.popupSeen) << c.daysBack;
    EXPECT_FALSE(outcome.leftOpen) << c.daysBack;
    EXPECT_EQ(limits, DWORD{GDTR_MIN | GDTR_MAX}) << c.daysBack;
    EXPECT_EQ(FromSystemTime(range[0]), LocalDate(c.earliestTime)) << c.daysBack;
    EXPECT_EQ(FromSystemTime(range[1]), LocalDate(now)) << c.daysBack;
  }
}

// Clicks every day from a few before the first offered one to a few after today, one call
// each: an offered day ends the call at once with that day; any other leaves the popup open.
void ExpectOfferedDays(int daysBack, int expectedCount) {
  const int64_t now = Now();
  const Date first = LocalDate(now - int64_t{daysBack} * 86400), today = LocalDate(now);
  int offered = 0;
  for (Date d = AddDays(first, -3); d <= AddDays(today, 2); d = AddDays(d, 1)) {
    const bool shouldOffer = first <= d && d <= today;
    const DayClick click = ClickDay(ShowDayPick, daysBack, d);
    EXPECT_TRUE(click.outcome.popupSeen) << d;
    EXPECT_FALSE(click.outcome.leftOpen) << d;
    EXPECT_EQ(click.outcome.result, 1) << d;
    if (shouldOffer) {
      EXPECT_TRUE(click.shown) << d;
      EXPECT_TRUE(click.closedAtOnce) << d << " is offered, its click must end the call";
      EXPECT_EQ(click.outcome.time, LocalMidnight(d)) << d;
    } else {
      // A day outside may not even be reachable (the control won't page past its range).
      EXPECT_FALSE(click.closedAtOnce) << d << " is outside the range";
      EXPECT_NE(click.outcome.time, LocalMidnight(d)) << d;
    }
    offered += click.closedAtOnce;
  }
  EXPECT_EQ(offered, expectedCount);
}

TEST(DayPickRange, ThirtyDaysBackOffersThirtyOneDays) { ExpectOfferedDays(30, 31); }

TEST(DayPickRange, ZeroDaysBackOffersOnlyToday) { ExpectOfferedDays(0, 1); }

// ---- Paging, clicking, the keyboard ----

TEST(DayPickPopup, PagingMonthsKeepsItOpenAClickedDayEndsIt) {
  const Date today = LocalDate(Now());
  bool openAfterBack = false, openAfterForward = false, pagedBack = false, pagedForward = false, closed = false;
  const PickOutcome outcome = RunPick(ShowDayPick, 30, 0, [&](HWND popup) {
    const HWND calendar = CalendarOf(popup);
    const CalendarView start = ReadView(calendar);
    if (!start.Shows(today) || start.previous.x < 0) return;
    Click(calendar, start.previous);
    const CalendarView back = ReadView(calendar);
    pagedBack = !back.Shows(today) && !back.days.empty() && back.days.begin()->first < today;
    openAfterBack = StaysOpen(popup, 300);
    Click(calendar, back.next);
    const CalendarView forward = ReadView(calendar);
    pagedForward = forward.Shows(today);
    openAfterForward = StaysOpen(popup, 300);
    Click(calendar, forward.days.at(today));
    closed = WaitUntilClosed(popup, 1000);
  });
  EXPECT_TRUE(pagedBack);
  EXPECT_TRUE(openAfterBack);
  EXPECT_TRUE(pagedForward);
  EXPECT_TRUE(openAfterForward);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(outcome.leftOpen);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.time, LocalMidnight(today));
}

TEST(DayPickPopup, EnterTakesTheHighlightedDay) {
  const Date today = LocalDate(Now());
  struct Case {
    std::vector<UINT> keys;
    Date expected;
  };
  const Case cases[] = {
      {{VK_RETURN}, today},
  };
  for (const Case& c : cases) {
    const PickOutcome outcome = RunPick(ShowDayPick, 30, 0, [&](HWND popup) {
      for (UINT key : c.keys) PressKey(CalendarOf(popup), key);
    });
    EXPECT_FALSE(outcome.leftOpen) << c.expected;
    EXPECT_EQ(outcome.time, LocalMidnight(c.expected)) << c.expected;
  }
}

TEST(DayPickPopup, CalendarFillsThePopupAndShowsAWholeMonth) {
  RECT popupClient = {}, calendarClient = {}, needed = {};
  LONG style = 0;
  HWND owner = HWND(1);
  const PickOutcome outcome = RunPick(ShowDayPick, 30, 0, [&](HWND popup) {
    const HWND calendar = CalendarOf(popup);
    GetClientRect(popup, &popupClient);
    GetClientRect(calendar, &calendarClient);
    Send(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&needed));
    style = GetWindowLongW(calendar, GWL_STYLE);
    owner = GetWindow(popup, GW_OWNER);
    PressKey(calendar, VK_ESCAPE);
  });
  EXPECT_FALSE(outcome.leftOpen);
  EXPECT_EQ(calendarClient.right, popupClient.right);
  EXPECT_EQ(calendarClient.bottom, popupClient.bottom);
  EXPECT_GT(needed.right, 0);
  EXPECT_LE(needed.right - needed.left, calendarClient.right);
  EXPECT_LE(needed.bottom - needed.top, calendarClient.bottom);
  EXPECT_TRUE(style & MCS_NOTODAY);
  EXPECT_FALSE(style & MCS_MULTISELECT);
  EXPECT_EQ(owner, nullptr) << "a caller without an active window gives the popup no owner";
}

// A stand-in for the caller's main window: the active window of the calling thread.
class CallerWindow {
 public:
  CallerWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DayPickTestCaller";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 700, 500,
                              nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    yy::testkit::PumpMessages(100);
  }
  ~CallerWindow() { DestroyWindow(window_); }
  CallerWindow(const CallerWindow&) = delete;
  CallerWindow& operator=(const CallerWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

TEST(DayPickPopup, OwnedByTheCallersActiveWindowWhichWaitsDisabled) {
  CallerWindow caller;
  ASSERT_EQ(GetActiveWindow(), caller.get());
  HWND owner = nullptr;
  bool callerEnabled = true;
  const PickOutcome outcome = RunPick(ShowDayPick, 30, 0, [&](HWND popup) {
    owner = GetWindow(popup, GW_OWNER);
    callerEnabled = IsWindowEnabled(caller.get());
    PressKey(CalendarOf(popup), VK_ESCAPE);
  });
  EXPECT_FALSE(outcome.leftOpen);
  EXPECT_EQ(owner, caller.get());
  EXPECT_FALSE(callerEnabled);
  EXPECT_TRUE(IsWindowEnabled(caller.get()));
}

TEST(DayPickPopup, OpensAtTheCursorInsideTheWorkArea) {
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const POINT cursors[] = {{100, 120}, {work.right - 5, work.bottom - 5}, {work.left, work.top}};
  for (const POINT cursor : cursors) {
    SetCursorPos(cursor.x, cursor.y);
    RECT frame = {};
    const PickOutcome outcome = RunPick(ShowDayPick, 30, 0, [&](HWND popup) {
      GetWindowRect(popup, &frame);
      PressKey(CalendarOf(popup), VK_ESCAPE);
    });
    EXPECT_FALSE(outcome.leftOpen);
    EXPECT_GE(frame.left, work.left) << cursor.x;
    EXPECT_GE(frame.top, work.top) << cursor.y;
    EXPECT_LE(frame.right, work.right) << cursor.x;
    EXPECT_LE(frame.bottom, work.bottom) << cursor.y;
    // Where the popup fits, its corner is at the cursor; elsewhere it still covers the cursor.
    if (cursor.x + (frame.right - frame.left) <= work.right && cursor.y + (frame.bottom - frame.top) <= work.bottom) {
      EXPECT_EQ(frame.left, cursor.x);
      EXPECT_EQ(frame.top, cursor.y);
    } else {
      EXPECT_TRUE(PtInRect(&frame, cursor)) << cursor.x << "," << cursor.y;
    }
  }
}

void SendMouseButton(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// The user's real mouse: the click goes through the system's input queue, not to the control.
TEST(DayPickPopup, RealMouseClickOnADayEndsItWithThatDay) {
  CallerWindow caller;
  SetCursorPos(240, 160);
  const Date today = LocalDate(Now()), yesterday = AddDays(today, -1);
  Date clicked;
  bool closed = false;
  std::wstring shot, shotPrevious;
  const PickOutcome outcome = RunPick(ShowDayPick, 30, 0, [&](HWND popup) {
    const HWND calendar = CalendarOf(popup);
    Sleep(200);  // let it paint
    shot = yy::testkit::SaveScreenshot(nullptr, L"daypick_popup");
    CalendarView view = ReadView(calendar);
    clicked = view.Shows(yesterday) ? yesterday : today;
    if (ShowMonthOf(calendar, AddDays(today, -30), &view)) {
      Sleep(200);
      shotPrevious = yy::testkit::SaveScreenshot(popup, L"daypick_popup_first_month");
    }
    if (!ShowMonthOf(calendar, clicked, &view)) return;
    POINT at = view.days[clicked];
    ClientToScreen(calendar, &at);
    SetCursorPos(at.x, at.y);
    Sleep(50);
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    SendMouseButton(MOUSEEVENTF_LEFTUP);
    closed = WaitUntilClosed(popup, 1000);
  });
  EXPECT_FALSE(shot.empty());
  EXPECT_FALSE(shotPrevious.empty());
  EXPECT_TRUE(closed);
  EXPECT_FALSE(outcome.leftOpen);
  EXPECT_EQ(outcome.time, LocalMidnight(clicked));
}

}  // namespace
