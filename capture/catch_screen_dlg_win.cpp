/*
 * Runs a modal full-screen dialog that shows a still copy of the primary screen, taken at
 * construction, and lets the user draw, resize and move a selection on it through a tracker.
 * DialogProc finds the object stored in the dialog's user data and HandleMessage routes each
 * message to a handler; the handlers change drawing_, selection_ and the tracker rectangle, then
 * call RefreshTipText and RequestRepaint. Painting composes the still image and the tracker in a
 * back buffer before a single copy to the window. A double-click inside the selection copies that
 * part of the still image, puts it on the clipboard and writes the file, while right-click and Esc
 * first clear a selection and end the dialog only when none exists.
 */
#include "capture/catch_screen_dlg_win.h"

#include <windowsx.h>

#include <utility>

#include "capture/resource.h"
#include "capture/save_picture_win.h"
#include "capture/tip_text.h"

namespace clipshot {
namespace {

constexpr unsigned kTrackerStyle = kSolidLine | kResizeOutside | kResizeCentred;  // 0x51
constexpr COLORREF kTrackerColour = RGB(10, 100, 130);
constexpr TrackRect kPlaceholder{-1, -2, -3, -4};  // off screen until the first selection
constexpr TrackRect kCleared{-1, -1, -1, -1};
constexpr int kClickSize = 4;  // a click without a move selects 4 x 4 pixels
constexpr int kTipMargin = 10;

// Device contexts that are released on every path.
class MemoryDc {
 public:
  // A null DC here makes every Select fail, so callers check Select rather than the constructor.
  explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
  ~MemoryDc() {
    if (old_) SelectObject(dc_, old_);
    if (dc_) DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC get() const { return dc_; }
  // Only the first object replaced is remembered, so the destructor puts the DC's original object
  // back before deleting it, even after several Select calls.
  bool Select(HBITMAP bitmap) {
    if (!dc_) return false;
    HGDIOBJ old = SelectObject(dc_, bitmap);
    if (!old) return false;
    if (!old_) old_ = old;
    return true;
  }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

class DisplayDc {
 public:
  // A DC for the whole display, used to make screen-compatible bitmaps and, in CopyRegion, as the
  // source of live pixels.
  DisplayDc() : dc_(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr)) {}
  ~DisplayDc() {
    if (dc_) DeleteDC(dc_);
  }
  DisplayDc(const DisplayDc&) = delete;
  DisplayDc& operator=(const DisplayDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

HCURSOR ModuleCursor(HINSTANCE module, int id) {
  return LoadCursorW(module, MAKEINTRESOURCEW(id));
}

}  // namespace

// Sets up the tracker's style, colour, per-handle cursors and repaint callback, then freezes the
// screen before the dialog exists, so later painting and saving use this still image. Any of
// frozen_, backBuffer_ and repaintRegion_ may stay null, which ready() reports.
CCatchScreenDlg::CCatchScreenDlg(HINSTANCE module, std::wstring targetPath)
    : module_(module), targetPath_(std::move(targetPath)) {
  TrackerGeometry& g = tracker_.geometry();
  g.style = kTrackerStyle;
  g.rect = kPlaceholder;
  tracker_.SetColour(kTrackerColour);
  const struct {
    int hit;
    int cursor;
  } cursors[] = {
      {kHitTopLeft, IDC_CURSOR_SIZE_NWSE}, {kHitBottomRight, IDC_CURSOR_SIZE_NWSE},
      {kHitTopRight, IDC_CURSOR_SIZE_NESW}, {kHitBottomLeft, IDC_CURSOR_SIZE_NESW},
      {kHitTop, IDC_CURSOR_SIZE_NS},        {kHitBottom, IDC_CURSOR_SIZE_NS},
      {kHitRight, IDC_CURSOR_SIZE_WE},      {kHitLeft, IDC_CURSOR_SIZE_WE},
      {kHitMiddle, IDC_CURSOR_MOVE},
  };
  for (const auto& c : cursors) tracker_.SetCursorFor(c.hit, ModuleCursor(module_, c.cursor));
  tracker_.SetRepaintHandler([this](HWND) { RequestRepaint(); });
  screenCursor_ = ModuleCursor(module_, IDC_CURSOR_CAPTURE);
  // Falls back to the system arrow when the module has no capture cursor.
  if (!screenCursor_) screenCursor_ = LoadCursorA(nullptr, IDC_ARROW);

  screenWidth_ = GetSystemMetrics(SM_CXSCREEN);
  screenHeight_ = GetSystemMetrics(SM_CYSCREEN);
  TrackRect whole{0, 0, screenWidth_, screenHeight_};
  // CopyRegion normalises its argument in place, hence the local rectangle; with fromFrozen false
  // it reads the live display and does not touch the clipboard.
  frozen_ = CopyRegion(whole, false);
  {
    DisplayDc display;
    if (display.get()) {
      backBuffer_ = CreateCompatibleBitmap(display.get(), screenWidth_, screenHeight_);
    }
  }
  // The starting size does not matter: RequestRepaint resets the region to the client rectangle
  // before each use.
  repaintRegion_ = CreateRectRgn(0, 0, 50, 50);
}

CCatchScreenDlg::~CCatchScreenDlg() {
  if (frozen_) DeleteObject(frozen_);
  if (backBuffer_) DeleteObject(backBuffer_);
  if (repaintRegion_) DeleteObject(repaintRegion_);
}

void CCatchScreenDlg::DoModal() {
  DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_CATCH_SCREEN), nullptr, DialogProc,
                  reinterpret_cast<LPARAM>(this));
}

// The object pointer comes with WM_INITDIALOG as the DialogBoxParamW parameter and is kept in
// DWLP_USER; messages that find no pointer return FALSE so the default dialog handling applies.
INT_PTR CALLBACK CCatchScreenDlg::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  CCatchScreenDlg* self;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CCatchScreenDlg*>(lp);
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
    self->hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<CCatchScreenDlg*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  return self ? self->HandleMessage(msg, wp, lp) : FALSE;
}

INT_PTR CCatchScreenDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;  // the tip box gets the focus
    case WM_ERASEBKGND:
      // WM_PAINT covers every pixel from the still image.
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_LBUTTONDOWN:
      OnLButtonDown(at);
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(at);
      return TRUE;
    case WM_LBUTTONUP:
      OnLButtonUp();
      return TRUE;
    case WM_CAPTURECHANGED:
      // Losing capture to this same window is ignored; only another window taking the mouse ends
      // the band.
      if (reinterpret_cast<HWND>(lp) != hwnd_) OnCaptureLost();
      return TRUE;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(at);
      return TRUE;
    case WM_RBUTTONUP:
      OnRButtonUp();
      return TRUE;
    case WM_SETCURSOR:
      // TRUE stops further cursor handling, since OnSetCursor always sets a cursor.
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT,
                        OnSetCursor(reinterpret_cast<HWND>(wp), LOWORD(lp)));
      return TRUE;
    case WM_CTLCOLORSTATIC:  // a read-only edit asks with this one
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_COMMAND:
      // Esc arrives as IDCANCEL and, like WM_CLOSE, clears a selection first and ends the dialog
      // only when none is left.
      if (LOWORD(wp) == IDCANCEL) OnCancel();
      return TRUE;  // IDOK (Enter) does nothing
    case WM_CLOSE:
      OnCancel();
      return TRUE;
  }
  return FALSE;
}

void CCatchScreenDlg::OnInitDialog() {
  // Covers the whole primary screen and stays on top, so the still image stands in place of the
  // live screen.
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, screenWidth_, screenHeight_, SWP_SHOWWINDOW);
  SetForegroundWindow(hwnd_);
  HWND tip = GetDlgItem(hwnd_, IDC_TIP_BOX);
  if (tip) {
    tipBox_.Attach(tip, screenWidth_);
    ShowWindow(tip, SW_SHOW);
    SetWindowPos(tip, nullptr, kTipMargin, kTipMargin, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RefreshTipText();
}

// Only the invalid rectangle is redrawn: the still image goes into the back buffer, the tracker is
// drawn over it when a selection exists, and the result reaches the window in one copy, so image
// and frame never show apart. If either DC cannot select its bitmap, nothing is drawn.
void CCatchScreenDlg::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  const RECT& r = ps.rcPaint;
  MemoryDc back(dc), still(dc);
  if (back.Select(backBuffer_) && still.Select(frozen_)) {
    BitBlt(back.get(), r.left, r.top, r.right - r.left, r.bottom - r.top, still.get(), r.left,
           r.top, SRCCOPY);
    if (selection_) tracker_.Draw(back.get());
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, back.get(), r.left, r.top,
           SRCCOPY);
  }
  EndPaint(hwnd_, &ps);
}

void CCatchScreenDlg::OnLButtonDown(POINT p) {
  // Without a selection the tracker's rectangle is a placeholder near the origin: it must not
  // keep a selection from starting there.
  const int hit = selection_ ? tracker_.HitTest(p) : kHitNothing;
  // A non-negative hit means a handle or the inside, and Track runs that drag itself. A press
  // outside an existing selection does nothing; a new band starts only when there is no selection.
  if (hit >= 0) {
    tracker_.Track(hwnd_, p, true);
    RequestRepaint();
  } else if (!selection_) {
    anchor_ = p;
    drawing_ = selection_ = true;
    // The release may happen anywhere (over the tip box, on another monitor): keep the mouse.
    SetCapture(hwnd_);
    // Example: a press at (300, 300) gives (300, 300)-(304, 304), which stays if the button is
    // released without a move.
    tracker_.rect() = {p.x, p.y, p.x + kClickSize, p.y + kClickSize};
    RefreshTipText();
    RequestRepaint();
  }
}

void CCatchScreenDlg::OnMouseMove(POINT p) {
  // Example: from anchor (300, 300) to (500, 440) the rectangle becomes (304, 304)-(500, 440);
  // dragging up and left leaves it inverted until CopyRegion normalises it.
  if (drawing_) {
    // The fixed corner is the anchor shifted by the click size, not the anchor itself.
    tracker_.rect() = {anchor_.x + kClickSize, anchor_.y + kClickSize, p.x, p.y};
    RequestRepaint();
  }
  HWND tip = tipBox_.hwnd();
  if (!tip) return;
  RECT tipRect;
  POINT onScreen = p;
  ClientToScreen(hwnd_, &onScreen);
  if (GetWindowRect(tip, &tipRect) && PtInRect(&tipRect, onScreen)) {
    // The point is passed on in this window's client coordinates.
    SendMessageW(tip, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  }
}

void CCatchScreenDlg::OnLButtonUp() {
  const bool wasDrawing = drawing_;
  drawing_ = false;
  // Only a band started in OnLButtonDown took the capture, so it is released only then.
  if (wasDrawing && GetCapture() == hwnd_) ReleaseCapture();
  RefreshTipText();
  RequestRepaint();
}

void CCatchScreenDlg::OnCaptureLost() {
  // Another window took the mouse while the band was drawn: the band ends where it is.
  if (drawing_) OnLButtonUp();
}

// Saves only on a double-click inside the selection. CopyRegion puts the region on the clipboard
// before the file is written, so the clipboard holds it even when the save fails. When nothing of
// the selection is on screen, the dialog still closes, with ERROR_INVALID_DATA as its outcome.
void CCatchScreenDlg::OnLButtonDblClk(POINT p) {
  if (!selection_ || tracker_.HitTest(p) != kHitMiddle) return;
  HBITMAP region = CopyRegion(tracker_.rect(), true);
  if (!region) {
    saveError_ = ERROR_INVALID_DATA;  // nothing of the selection is on the screen
  } else {
    DWORD error = ERROR_SUCCESS;
    saved_ = SavePicture(region, targetPath_, &error);
    DeleteObject(region);
    if (!saved_) {
      // The selection stays, so that nothing is lost: the user may try again or leave.
      saveError_ = error;
      MessageBeep(MB_ICONWARNING);
      return;
    }
  }
  // The first request clears the selection, the second ends the dialog.
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void CCatchScreenDlg::OnRButtonUp() {
  if (selection_) {
    ClearSelection();
  } else {
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  }
}

void CCatchScreenDlg::OnCancel() {
  if (selection_) {
    ClearSelection();
  } else {
    // EndDialog makes DialogBoxParamW, and with it DoModal, return.
    EndDialog(hwnd_, IDCANCEL);
  }
}

// Over this window with a finished selection, the tracker chooses the handle cursor; elsewhere,
// over the tip box or while the band is drawn, the capture cursor shows. The result is always
// true.
bool CCatchScreenDlg::OnSetCursor(HWND over, UINT hitTestCode) {
  if (over == hwnd_ && !drawing_ && selection_ && tracker_.SetCursor(hwnd_, hitTestCode)) {
    return true;
  }
  SetCursor(screenCursor_);
  return true;
}

void CCatchScreenDlg::ClearSelection() {
  drawing_ = selection_ = false;
  tracker_.rect() = kCleared;
  RefreshTipText();
  RequestRepaint();
}

void CCatchScreenDlg::RefreshTipText() {
  if (HWND tip = tipBox_.hwnd()) SetWindowTextW(tip, TipText(drawing_, selection_));
}

// Invalidates the whole client area except the tip box, reusing one region object instead of
// creating one per call; does nothing until WM_INITDIALOG has set hwnd_.
void CCatchScreenDlg::RequestRepaint() {
  if (!hwnd_ || !repaintRegion_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  SetRectRgn(repaintRegion_, client.left, client.top, client.right, client.bottom);
  // The tip box is left out so it does not flicker while the selection changes.
  RECT tip;
  if (tipBox_.hwnd() && IsWindowVisible(tipBox_.hwnd()) && GetWindowRect(tipBox_.hwnd(), &tip)) {
    // Converts both corners of the tip box's screen rectangle to client coordinates.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&tip), 2);
    if (HRGN tipRegion = CreateRectRgnIndirect(&tip)) {
      CombineRgn(repaintRegion_, repaintRegion_, tipRegion, RGN_DIFF);
      DeleteObject(tipRegion);
    }
  }
  InvalidateRgn(hwnd_, repaintRegion_, TRUE);
}

HBITMAP CCatchScreenDlg::CopyRegion(TrackRect& r, bool fromFrozen) {
  // The caller's rectangle is normalised here, so the tracker is left with a non-inverted
  // selection.
  r = r.Normalized();
  if (r.IsEmpty()) return nullptr;
  // Example: a selection from x -46 to 150 becomes x 0 to 150, a bitmap 150 pixels wide read from
  // x 0.
  const TrackRect c = ClampToScreen(r, screenWidth_, screenHeight_);
  if (c.IsEmpty()) return nullptr;
  if (fromFrozen && !frozen_) return nullptr;

  DisplayDc display;
  if (!display.get()) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(display.get(), c.Width(), c.Height());
  if (!bitmap) return nullptr;
  bool copied = false;
  {
    MemoryDc target(display.get());
    MemoryDc source(display.get());
    if (target.Select(bitmap) && (!fromFrozen || source.Select(frozen_))) {
      HDC from = fromFrozen ? source.get() : display.get();
      // CAPTUREBLT also takes layered windows when reading the live display.
      copied = BitBlt(target.get(), 0, 0, c.Width(), c.Height(), from, c.left, c.top,
                      SRCCOPY | CAPTUREBLT) != FALSE;
    }
  }
  if (!copied) {
    DeleteObject(bitmap);
    return nullptr;
  }
  // Only copies from the still image go to the clipboard, never the construction-time grab.
  if (fromFrozen) PutOnClipboard(bitmap, c.Width(), c.Height());
  return bitmap;
}

void CCatchScreenDlg::PutOnClipboard(HBITMAP bitmap, int width, int height) {
  // The clipboard takes ownership of what it is given, so it gets a copy.
  DisplayDc display;
  if (!display.get()) return;
  HBITMAP copy = CreateCompatibleBitmap(display.get(), width, height);
  if (!copy) return;
  bool copied = false;
  {
    MemoryDc from(display.get()), to(display.get());
    if (from.Select(bitmap) && to.Select(copy)) {
      copied = BitBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, SRCCOPY) != FALSE;
    }
  }
  if (copied && OpenClipboard(hwnd_)) {
    // EmptyClipboard drops whatever the clipboard held, in every format.
    EmptyClipboard();
    // On success the clipboard owns the bitmap and copy is cleared so it is not deleted; on any
    // failure it is deleted below.
    if (SetClipboardData(CF_BITMAP, copy)) copy = nullptr;
    CloseClipboard();
  }
  if (copy) DeleteObject(copy);
}

}  // namespace clipshot
