// DayPick.dll: the month calendar popup behind ShowDayPick.
#include <windows.h>
#include <commctrl.h>
#include <time.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "datepicker/day_range.h"
#include "datepicker/daypick.h"
#include "datepicker/daypick_resource.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // this module's own base: its dialog template lives here

namespace {

// The local midnight of the last day chosen in this process, 0 until one is chosen. Every call
// hands it back, which is how a popup left without a choice returns the previous one.
std::atomic<std::int64_t> selectedTime{0};

// Local calendar date of a time value (the time of day is left at 00:00:00).
bool ToLocalDate(std::int64_t time, SYSTEMTIME* date) {
  const __time64_t value = time;
  tm local;
  if (_localtime64_s(&local, &value) != 0) return false;
  *date = SYSTEMTIME{};
  date->wYear = static_cast<WORD>(local.tm_year + 1900);
  date->wMonth = static_cast<WORD>(local.tm_mon + 1);
  date->wDay = static_cast<WORD>(local.tm_mday);
  date->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  return true;
}

// The time value of a day's local midnight; -1 when it cannot be represented.
std::int64_t LocalMidnight(const SYSTEMTIME& day) {
  tm local = {};
  local.tm_year = day.wYear - 1900;
  local.tm_mon = day.wMonth - 1;
  local.tm_mday = day.wDay;
  local.tm_isdst = -1;
  return _mktime64(&local);
}

// The days offered by one popup, first to last, by local date.
struct OfferedDays {
  SYSTEMTIME first = {}, last = {};
  bool known = false;
  bool releasedOnClosedDay = false;  // the last mouse release was on a day not offered

  bool Offers(const SYSTEMTIME& day) const {
    const auto key = [](const SYSTEMTIME& d) { return (d.wYear * 100 + d.wMonth) * 100 + d.wDay; };
    return known && key(first) <= key(day) && key(day) <= key(last);
  }
};

// Offers the days from the one holding now - daysBack days up to today. The control's range
// runs from the first day's start to today's end so that whatever time of day the control
// attaches to a clicked date, the date alone decides.
void LimitToRange(HWND calendar, int daysBack, OfferedDays* offered) {
  const std::int64_t now = _time64(nullptr);
  SYSTEMTIME range[2];
  if (!ToLocalDate(yy::daypick::EarliestChoosable(now, daysBack), &range[0]) || !ToLocalDate(now, &range[1])) return;
  offered->first = range[0];
  offered->last = range[1];
  offered->known = true;
  range[1].wHour = 23;
  range[1].wMinute = 59;
  range[1].wSecond = 59;
  SendMessageW(calendar, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
}

// Not every month calendar keeps clicks off the days outside its range: Wine's selects nothing
// but still reports the click as a choice, which would close the popup with the old selection.
// So a press on such a day never reaches the control, and a release there is noted so that its
// select notification is ignored.
LRESULT CALLBACK CalendarProc(HWND calendar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                              DWORD_PTR data) {
  auto* offered = reinterpret_cast<OfferedDays*>(data);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: {
      MCHITTESTINFO hit = {};
      hit.cbSize = MCHITTESTINFO_V1_SIZE;  // the fields every version of the control fills
      hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      SendMessageW(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      const bool onDay = hit.uHit == MCHT_CALENDARDATE || hit.uHit == MCHT_CALENDARDATEPREV ||
                         hit.uHit == MCHT_CALENDARDATENEXT;
      const bool onClosedDay = onDay && !offered->Offers(hit.st);
      if (message == WM_LBUTTONUP) {
        offered->releasedOnClosedDay = onClosedDay;
      } else if (onClosedDay) {
        return 0;
      }
      break;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(calendar, CalendarProc, id);
      break;
  }
  return DefSubclassProc(calendar, message, wParam, lParam);
}

// The caller passes no window and no place: the popup opens at the mouse cursor (the user has
// just clicked the date button there), moved as needed to lie wholly in that monitor's work area.
void PlaceNearCursor(HWND popup) {
  POINT cursor;
  RECT frame;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetCursorPos(&cursor) || !GetWindowRect(popup, &frame) ||
      !GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return;
  }
  const RECT& work = monitor.rcWork;
  const int x = std::max<LONG>(work.left, std::min<LONG>(cursor.x, work.right - (frame.right - frame.left)));
  const int y = std::max<LONG>(work.top, std::min<LONG>(cursor.y, work.bottom - (frame.bottom - frame.top)));
  SetWindowPos(popup, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Stores the calendar's selected day as the choice and closes the popup; a selection outside
// the offered days is no choice and leaves the popup open.
void Choose(HWND popup, const OfferedDays& offered) {
  SYSTEMTIME day;
  if (!SendDlgItemMessageW(popup, IDC_DAYPICK_CALENDAR, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&day)) ||
      !offered.Offers(day)) {
    return;
  }
  const std::int64_t time = LocalMidnight(day);
  if (time > 0) selectedTime = time;
  EndDialog(popup, IDOK);
}

struct PopupStart {
  int daysBack;
  OfferedDays offered;
};

INT_PTR CALLBACK PopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* start = reinterpret_cast<PopupStart*>(GetWindowLongPtrW(popup, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      start = reinterpret_cast<PopupStart*>(lParam);
      SetWindowLongPtrW(popup, DWLP_USER, lParam);
      const HWND calendar = GetDlgItem(popup, IDC_DAYPICK_CALENDAR);
      LimitToRange(calendar, start->daysBack, &start->offered);
      SetWindowSubclass(calendar, CalendarProc, 1, reinterpret_cast<DWORD_PTR>(&start->offered));
      PlaceNearCursor(popup);
      return TRUE;  // focus to the calendar, so the keyboard works at once
    }
    case WM_NOTIFY: {
      // The select notification comes from a click on a day; a change of the shown month only
      // sends the selection-change one, which must not close the popup.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (start && header->idFrom == IDC_DAYPICK_CALENDAR && header->code == MCN_SELECT) {
        if (!start->offered.releasedOnClosedDay) Choose(popup, start->offered);
        SetWindowLongPtrW(popup, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:  // Enter: the day highlighted with the arrow keys
          if (start) Choose(popup, start->offered);
          return TRUE;
        case IDCANCEL:  // Esc, Alt+F4, the system menu's Close
          EndDialog(popup, IDCANCEL);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

extern "C" int __stdcall ShowDayPick(int daysBack, int64_t* selectedTimeOut) {
  INITCOMMONCONTROLSEX classes = {};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_DATE_CLASSES;
  InitCommonControlsEx(&classes);

  // The calling thread's active window (the caller's own, if any) owns the popup: it is
  // disabled meanwhile, so its date button cannot open a second popup under the first.
  PopupStart start = {daysBack, {}};
  DialogBoxParamW(reinterpret_cast<HINSTANCE>(&__ImageBase), MAKEINTRESOURCEW(IDD_DAYPICK), GetActiveWindow(),
                  PopupProc, reinterpret_cast<LPARAM>(&start));
  if (selectedTimeOut) *selectedTimeOut = selectedTime;
  return 1;
}
