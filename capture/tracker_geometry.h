// Geometry of the selection tracker: a rectangle with eight resize handles that the user drags.
//
// Pure arithmetic, no window system: the Win32 tracker (my_tracker_win.h) draws, sets cursors
// and runs the mouse loop on top of it. Coordinates are client pixels. The rectangle may be
// inverted (right < left or bottom < top) while the user drags; it is normalised for drawing and
// hit testing only, and handle codes are mirrored to match.
#pragma once

namespace clipshot {

struct TrackPoint {
  int x = 0;
  int y = 0;
};

// left/top inclusive, right/bottom exclusive, like a Win32 RECT.
struct TrackRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(TrackPoint p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  TrackRect Normalized() const;
  TrackRect Inflated(int n) const { return {left - n, top - n, right + n, bottom + n}; }
  friend bool operator==(const TrackRect& a, const TrackRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend bool operator!=(const TrackRect& a, const TrackRect& b) { return !(a == b); }
};

// Style flags.
enum : unsigned {
  kSolidLine = 1,
  kDottedLine = 2,
  kHatchedBorder = 4,
  kResizeInside = 8,
  kResizeOutside = 16,
  kHatchInside = 32,
  kResizeCentred = 64,  // handles straddle the outline (with kResizeOutside)
};

// Hit codes. 0-7 are the handles, in the order of the handle table.
enum : int {
  kHitNothing = -1,
  kHitTopLeft = 0,
  kHitTopRight = 1,
  kHitBottomRight = 2,
  kHitBottomLeft = 3,
  kHitTop = 4,
  kHitRight = 5,
  kHitBottom = 6,
  kHitLeft = 7,
  kHitMiddle = 8,        // inside: moves the whole rectangle
  kHitHatchedBorder = 9  // on the hatched band (kHatchedBorder only); cursor table index
};

// Handle size used when the user profile gives none.
constexpr int kDefaultHandleSize = 4;

// The tracker's state that geometry depends on.
struct TrackerGeometry {
  unsigned style = 0;
  TrackRect rect;
  int minCx = 2 * kDefaultHandleSize;  // minimum size reached by handle drags
  int minCy = 2 * kDefaultHandleSize;
  int handleSize = kDefaultHandleSize;

  // The area the tracker covers: the normalised rectangle with its outline, handles and band.
  TrackRect TrueRect() const;
  // The handle size for `r` (the tracker's own rectangle when null): without kResizeOutside,
  // handles never exceed half of the smaller side.
  int HandleSizeFor(const TrackRect* r = nullptr) const;
  // Bit h set when handle h is shown: corners always, the middle handles only on sides long
  // enough to keep them apart from the corners.
  unsigned HandleMask() const;
  // Handle h of the raw rectangle as the handle it is on screen once the rectangle is
  // normalised (inverted horizontally and/or vertically). 8 and -1 stay.
  int MirrorHit(int hit) const;
  // Screen square of handle `hit` (0-7).
  TrackRect HandleRect(int hit) const;
  // Hit test for dragging and cursors: handles (in the mask) first, then the inside.
  int HitTestHandles(TrackPoint p) const;
  // Hit test for button handlers: like HitTestHandles when the style has handles, else 8 for
  // anything inside the true rectangle.
  int HitTest(TrackPoint p) const;
  // Cursor-table index for the point (mirrored to what the user sees), or -1 for none.
  int CursorHit(TrackPoint p) const;
};

// Which edges a drag with a given hit code moves. Hit 8 moves left and top and carries
// right and bottom along.
struct DragEdges {
  int TrackRect::*x = nullptr;  // the moving x edge (&TrackRect::left or right), or null
  int TrackRect::*y = nullptr;  // the moving y edge (&TrackRect::top or bottom), or null
};
DragEdges MovingEdges(int hit);

// Keeps a handle drag from making the rectangle smaller than the minimum size; with
// allowInvert the rectangle may flip to the other side of the fixed edge. Hit 8 is left alone.
void AdjustRect(TrackerGeometry& g, int hit, bool allowInvert);

// One drag of the tracker with the mouse, without the message loop: the Win32 tracker feeds it
// the mouse positions and redraws when told to.
class TrackerDrag {
 public:
  // Starts a drag at `p` with hit code `hit` (>= 0) on `g`, which the drag changes in place.
  TrackerDrag(TrackerGeometry& g, int hit, TrackPoint p, bool allowInvert);

  struct Step {
    bool eraseOld = false;  // the old rectangle's drawing must go (it was drawn before)
    TrackRect old;          // the rectangle before this step
    bool drawNew = false;   // draw the new rectangle
    bool done = false;      // the drag is over (button released)
  };
  // A mouse move (final = false) or the button release (final = true) at `p`.
  Step Move(TrackPoint p, bool final);
  // Esc or the right button: puts the starting rectangle back. eraseOld says whether something
  // was drawn that must go.
  bool Cancel();
  // After the loop: undoes a drag that never moved; true when the rectangle changed.
  bool Finish();

 private:
  TrackerGeometry& g_;
  int hit_;
  bool allowInvert_;
  TrackRect start_;
  int startWidth_, startHeight_;
  int offsetX_ = 0, offsetY_ = 0;
  bool moved_ = false;
};

// The part of `r` (normalised) that lies on a screen of the given size; empty when none.
TrackRect ClampToScreen(const TrackRect& r, int screenWidth, int screenHeight);

}  // namespace clipshot
