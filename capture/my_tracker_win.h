// The selection tracker on a window: draws the rectangle and its handles, sets the cursor over
// them and runs the mouse loop that moves or resizes the rectangle. The arithmetic lives in
// tracker_geometry.h.
#pragma once

#include <windows.h>

#include <functional>

#include "capture/tracker_geometry.h"

namespace clipshot {

class CMyTracker {
 public:
  CMyTracker();
  virtual ~CMyTracker();
  CMyTracker(const CMyTracker&) = delete;
  CMyTracker& operator=(const CMyTracker&) = delete;

  // False when a pen or the hatch brush could not be created; the tracker then draws nothing.
  bool ok() const { return solidPen_ && dottedPen_ && hatchBrush_; }

  TrackerGeometry& geometry() { return geometry_; }
  const TrackerGeometry& geometry() const { return geometry_; }
  TrackRect& rect() { return geometry_.rect; }

  // Outline and handle colour; re-creates the pens.
  void SetColour(COLORREF colour);
  // Cursor for a hit code (0-9). The tracker does not own it (resource cursors are shared).
  void SetCursorFor(int hit, HCURSOR cursor);
  // Called wherever the tracker's drawing must change (the owner repaints).
  void SetRepaintHandler(std::function<void(HWND)> handler) { repaint_ = std::move(handler); }

  // Paints outline and handles onto `dc` (client coordinates).
  void Draw(HDC dc) const;
  // For WM_SETCURSOR: sets the cursor of the handle under the mouse; false (nothing set) when
  // the mouse is not on the tracker or not in the client area.
  bool SetCursor(HWND window, UINT hitTestCode) const;
  int HitTest(POINT p) const { return geometry_.HitTest({p.x, p.y}); }
  // Moves or resizes the rectangle while the left button is held, reading the thread's
  // messages itself (each one is dispatched first). Esc or the right button puts the rectangle
  // back. True when the rectangle changed.
  bool Track(HWND window, POINT p, bool allowInvert);

 protected:
  // Shows the tracker at `rect` or takes it away: the repaint handler (or, without one, an
  // invalidation of the whole window) redraws from the current state.
  virtual void DrawTrackerRect(const TrackRect& rect, HWND window);
  // Called with the previous rectangle whenever a drag changes it.
  virtual void OnChangedRect(const TrackRect& old) {}

 private:
  void CreatePens();

  TrackerGeometry geometry_;
  COLORREF colour_ = RGB(0, 0, 0);
  HPEN solidPen_ = nullptr;
  HPEN dottedPen_ = nullptr;
  HBRUSH hatchBrush_ = nullptr;
  HCURSOR cursors_[10] = {};
  std::function<void(HWND)> repaint_;
};

// The handle size from the user profile ("oleinplaceborderwidth" in [windows]), 4 by default.
int ProfileHandleSize();

}  // namespace clipshot
