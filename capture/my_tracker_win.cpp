/*
 * Draws a selection rectangle with an optional solid or dotted outline, inside hatching, hatched
 * border and filled handles, sets the cursor for the spot under the mouse, and runs a modal drag
 * that moves or resizes it. The rectangle, style and sizes live in geometry_, whose methods and
 * TrackerDrag do the hit tests and arithmetic, while this file owns the GDI objects and the
 * message loop. Pens are rebuilt on each colour change.
 */
#include "capture/my_tracker_win.h"

#include <windowsx.h>

namespace clipshot {
namespace {

RECT ToRect(const TrackRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// 8 x 8 diagonal hatch: one bit in four, shifted one place per row.
HBRUSH CreateHatchBrush() {
  WORD rows[8];
  // Each row repeats one nibble, so both bytes of the word-aligned row match; 0x1111, 0x2222,
  // 0x4444 and 0x8888 set pixels 3 and 7, 2 and 6, 1 and 5, then 0 and 4.
  WORD pattern = 0x1111;
  for (int i = 0; i < 4; ++i) {
    rows[i] = rows[i + 4] = pattern;
    pattern = static_cast<WORD>(pattern << 1);
  }
  HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
  if (!bits) return nullptr;
  HBRUSH brush = CreatePatternBrush(bits);
  DeleteObject(bits);  // the brush keeps its own copy
  return brush;
}

}  // namespace

int ProfileHandleSize() {
  // The profile is read once per process; a value of 0 or 100 falls back to kDefaultHandleSize.
  static const int size = [] {
    const int v = static_cast<int>(GetProfileIntW(L"windows", L"oleinplaceborderwidth",
                                                  kDefaultHandleSize));
    // Zero or negative sizes would give handles nobody can hit; absurd ones would cover the
    // selection.
    return (v < 1 || v > 64) ? kDefaultHandleSize : v;
  }();
  return size;
}

CMyTracker::CMyTracker() {
  geometry_.handleSize = ProfileHandleSize();
  geometry_.minCx = geometry_.minCy = 2 * geometry_.handleSize;
  CreatePens();
  hatchBrush_ = CreateHatchBrush();
  // System cursors until the owner sets its own.
  const LPCSTR system[10] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW,
                              IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,
                              IDC_SIZEALL,  IDC_SIZEALL};
  // The ten slots are indexed by the hit codes CursorHit returns: 0 to 3 get diagonal sizers, 4 to
  // 7 alternate vertical and horizontal ones, 8 and 9 the four-way arrow.
  for (int i = 0; i < 10; ++i) cursors_[i] = LoadCursorA(nullptr, system[i]);
}

CMyTracker::~CMyTracker() {
  if (solidPen_) DeleteObject(solidPen_);
  if (dottedPen_) DeleteObject(dottedPen_);
  if (hatchBrush_) DeleteObject(hatchBrush_);
}

void CMyTracker::CreatePens() {
  if (solidPen_) DeleteObject(solidPen_);
  if (dottedPen_) DeleteObject(dottedPen_);
  solidPen_ = CreatePen(PS_SOLID, 1, colour_);
  dottedPen_ = CreatePen(PS_DOT, 1, colour_);
}

void CMyTracker::SetColour(COLORREF colour) {
  colour_ = colour;
  CreatePens();
}

void CMyTracker::SetCursorFor(int hit, HCURSOR cursor) {
  if (hit >= 0 && hit < 10 && cursor) cursors_[hit] = cursor;
}

void CMyTracker::Draw(HDC dc) const {
  if (!ok()) return;
  // Restoring the DC at the end also deselects the tracker's pens and brushes, so SetColour can
  // later delete them while the caller keeps the DC.
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  const unsigned style = geometry_.style;
  TrackRect r = geometry_.rect.Normalized();

  if (style & (kSolidLine | kDottedLine)) {
    SelectObject(dc, (style & kDottedLine) ? dottedPen_ : solidPen_);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetROP2(dc, R2_COPYPEN);
    // The outline sits one pixel outside the selection, and r stays grown for the hatching steps
    // below.
    r = r.Inflated(1);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
  }
  if (style & kHatchInside) {
    SelectObject(dc, hatchBrush_);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetROP2(dc, R2_MASKNOTPEN);
    // Rectangle leaves out the right and bottom edges when no pen is drawn.
    Rectangle(dc, r.left + 1, r.top + 1, r.right, r.bottom);
  }
  if (style & kHatchedBorder) {
    const TrackRect t = geometry_.TrueRect();
    SelectObject(dc, hatchBrush_);
    // PATINVERT flips pixels, so the four bands between TrueRect and r must not overlap: top and
    // bottom take the full width, left and right only r's height.
    PatBlt(dc, t.left, t.top, t.Width(), r.top - t.top, PATINVERT);
    PatBlt(dc, t.left, r.bottom, t.Width(), t.bottom - r.bottom, PATINVERT);
    PatBlt(dc, t.left, r.top, r.left - t.left, r.Height(), PATINVERT);
    PatBlt(dc, r.right, r.top, t.right - r.right, r.Height(), PATINVERT);
  }
  if (style & (kResizeInside | kResizeOutside)) {
    HBRUSH fill = CreateSolidBrush(colour_);
    if (fill) {
      const unsigned mask = geometry_.HandleMask();
      for (int h = 0; h < 8; ++h) {
        if (!(mask & (1u << h))) continue;
        const RECT handle = ToRect(geometry_.HandleRect(h));
        FillRect(dc, &handle, fill);
      }
      DeleteObject(fill);
    }
  }
  RestoreDC(dc, saved);
}

bool CMyTracker::SetCursor(HWND window, UINT hitTestCode) const {
  if (hitTestCode != HTCLIENT) return false;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  const int hit = geometry_.CursorHit({p.x, p.y});
  if (hit < 0) return false;
  ::SetCursor(cursors_[hit]);
  return true;
}

void CMyTracker::DrawTrackerRect(const TrackRect& rect, HWND window) {
  if (repaint_) {
    repaint_(window);
  } else {
    InvalidateRect(window, nullptr, TRUE);
  }
}

bool CMyTracker::Track(HWND window, POINT p, bool allowInvert) {
  const int hit = geometry_.HitTestHandles({p.x, p.y});
  // No drag starts off the handles or while any window already holds the mouse capture.
  if (hit < 0 || GetCapture()) return false;

  TrackerDrag drag(geometry_, hit, {p.x, p.y}, allowInvert);
  SetCapture(window);
  UpdateWindow(window);
  for (;;) {
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave WM_QUIT for the outer loop
      break;
    }
    // Capture taken away by another window ends the drag as well as a message error.
    if (got == -1 || GetCapture() != window) break;
    // Esc belongs to the drag; everything else reaches its window as usual.
    const bool esc = msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE;
    if (!esc) DispatchMessageW(&msg);

    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      const TrackPoint at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      const TrackRect before = geometry_.rect;
      const TrackerDrag::Step step = drag.Move(at, msg.message == WM_LBUTTONUP);
      if (step.eraseOld) DrawTrackerRect(step.old, window);
      // The owner hears of every change as it happens and once more at the end, even when the last
      // step changed nothing.
      if (geometry_.rect != before || step.done) OnChangedRect(step.old);
      if (step.done) break;
      if (step.drawNew) DrawTrackerRect(geometry_.rect, window);
    } else if (esc || msg.message == WM_RBUTTONDOWN) {
      if (drag.Cancel()) DrawTrackerRect(geometry_.rect, window);
      break;
    }
  }
  if (GetCapture() == window) ReleaseCapture();
  return drag.Finish();
}

}  // namespace clipshot
