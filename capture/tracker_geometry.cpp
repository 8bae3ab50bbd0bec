/*
 * Works out the tracker's layout from its style, rectangle and handle size. A handle table gives
 * each handle's position rule and mirror partners; TrueRect, HandleRect and HandleMask feed the
 * hit tests; MovingEdges and AdjustRect drive TrackerDrag, which edits the shared rectangle in
 * place. Hit tests return raw handle codes of a possibly inverted rectangle, and MirrorHit maps
 * them to the handle seen on screen.
 */
#include "capture/tracker_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace clipshot {
namespace {

// One row per handle. The base coordinate is the named edge of the rectangle; centre adds half
// of (extent - handle size) times the factor, size adds the handle size times the factor. The
// mirror columns name the handle this one turns into when the rectangle is inverted
// horizontally or vertically.
struct HandleRow {
  int TrackRect::*xEdge;
  int TrackRect::*yEdge;
  int centreX, centreY;
  int sizeX, sizeY;
  int mirrorX, mirrorY;
};

constexpr HandleRow kHandles[8] = {
    {&TrackRect::left, &TrackRect::top, 0, 0, 0, 0, 1, 3},       // 0 top-left
    {&TrackRect::right, &TrackRect::top, 0, 0, -1, 0, 0, 2},     // 1 top-right
    {&TrackRect::right, &TrackRect::bottom, 0, 0, -1, -1, 3, 1}, // 2 bottom-right
    {&TrackRect::left, &TrackRect::bottom, 0, 0, 0, -1, 2, 0},   // 3 bottom-left
    {&TrackRect::left, &TrackRect::top, 1, 0, 0, 0, 4, 6},       // 4 top
    {&TrackRect::right, &TrackRect::top, 0, 1, -1, 0, 7, 5},     // 5 right
    {&TrackRect::left, &TrackRect::bottom, 1, 0, 0, -1, 6, 4},   // 6 bottom
    {&TrackRect::left, &TrackRect::top, 0, 1, 0, 0, 5, 7},       // 7 left
};

bool IsHandle(int hit) { return hit >= 0 && hit < 8; }

}  // namespace

TrackRect TrackRect::Normalized() const {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right),
          std::max(top, bottom)};
}

TrackRect TrackerGeometry::TrueRect() const {
  int n = 0;
  // With a line, outside handles and size 4, n is 3 + 1 = 4, so 100..200 becomes 96..204.
  if (style & (kResizeOutside | kHatchedBorder)) n += HandleSizeFor() - 1;
  if (style & (kSolidLine | kDottedLine)) n += 1;
  return rect.Normalized().Inflated(n);
}

int TrackerGeometry::HandleSizeFor(const TrackRect* r) const {
  if (!r) r = &rect;
  int size = handleSize;
  if (!(style & kResizeOutside)) {
    const int smaller = std::min(std::abs(r->Width()), std::abs(r->Height()));
    size = std::min(size, smaller / 2);
  }
  return size;
}

unsigned TrackerGeometry::HandleMask() const {
  const int size = HandleSizeFor();
  unsigned mask = 0x0F;
  // Bits 4 and 6 (top and bottom handles) lie on horizontal sides and depend on width; bits 5 and
  // 7 depend on height. With size 4 a side needs 17 pixels.
  if (std::abs(rect.Width()) - 3 * size > 4) mask |= 0x50;
  if (std::abs(rect.Height()) - 3 * size > 4) mask |= 0xA0;
  return mask;
}

int TrackerGeometry::MirrorHit(int hit) const {
  if (!IsHandle(hit)) return hit;
  // The vertical mirror is applied to the result of the horizontal one, so with both extents
  // negative handle 0 becomes 1 and then 2.
  if (rect.Width() < 0) hit = kHandles[hit].mirrorX;
  if (rect.Height() < 0) hit = kHandles[hit].mirrorY;
  return hit;
}

TrackRect TrackerGeometry::HandleRect(int hit) const {
  if (!IsHandle(hit)) return {};
  TrackRect r = rect.Normalized();
  if (style & (kSolidLine | kDottedLine)) r = r.Inflated(1);
  const HandleRow& row = kHandles[MirrorHit(hit)];
  const int s = HandleSizeFor();
  // Centred handles straddle the outline by pushing out s - s/2 - 1 pixels, which is 1 for size 4.
  // Otherwise they sit fully outside, s - 1 pixels out.
  if (style & kResizeOutside) r = r.Inflated((style & kResizeCentred) ? s - s / 2 - 1 : s - 1);
  // The centre factor adds half the room left beside the handle. On 98..202 the top handle starts
  // at 98 + (104 - 4) / 2 = 148.
  const int x = r.*row.xEdge + s * row.sizeX + row.centreX * (r.Width() - s) / 2;
  const int y = r.*row.yEdge + s * row.sizeY + row.centreY * (r.Height() - s) / 2;
  return {x, y, x + s, y + s};
}

int TrackerGeometry::HitTestHandles(TrackPoint p) const {
  if (!TrueRect().Contains(p)) return kHitNothing;
  const unsigned mask = HandleMask();
  for (int i = 0; i < 8; ++i) {
    if ((mask & (1u << i)) && HandleRect(i).Contains(p)) return i;
  }
  // Off every handle, any point of the true rectangle counts as inside when the border is hatched.
  // Without hatching, only points up to one pixel outside the rectangle do.
  if (style & kHatchedBorder) return kHitMiddle;
  if (rect.Normalized().Inflated(1).Contains(p)) return kHitMiddle;
  return kHitNothing;
}

int TrackerGeometry::HitTest(TrackPoint p) const {
  if (!TrueRect().Contains(p)) return kHitNothing;
  if (!(style & (kResizeInside | kResizeOutside))) return kHitMiddle;
  return HitTestHandles(p);
}

int TrackerGeometry::CursorHit(TrackPoint p) const {
  int hit = HitTestHandles(p);
  if (hit == kHitNothing) return kHitNothing;
  hit = MirrorHit(hit);
  if (hit == kHitMiddle && (style & kHatchedBorder) && !rect.Normalized().Contains(p)) {
    hit = kHitHatchedBorder;
  }
  return hit;
}

DragEdges MovingEdges(int hit) {
  const int rowIndex = hit == kHitMiddle ? kHitTopLeft : hit;
  if (!IsHandle(rowIndex)) return {};
  const HandleRow& row = kHandles[rowIndex];
  DragEdges edges;
  // An edge moves only when mirroring would change the handle. The top and bottom handles mirror
  // to themselves horizontally, so they move no x edge.
  if (row.mirrorX != hit) edges.x = row.xEdge;
  if (row.mirrorY != hit) edges.y = row.yEdge;
  return edges;
}

void AdjustRect(TrackerGeometry& g, int hit, bool allowInvert) {
  if (hit == kHitMiddle) return;
  const DragEdges edges = MovingEdges(hit);
  TrackRect& r = g.rect;
  // Pushes the moving edge away from the fixed one until the extent reaches `minimum`.
  auto keep = [allowInvert](int& low, int& high, bool lowMoves, int minimum) {
    const int w = high - low;
    // Without allowInvert a negative extent stays negative in a, and the sign becomes 1, which
    // forces the edge back to the normal side. For example, left 205 against right 200 with
    // minimum 8 becomes 192.
    const int a = allowInvert ? std::abs(w) : w;
    if (a >= minimum) return;
    const int sign = a == 0 ? 1 : w / a;
    if (lowMoves) {
      low = high - sign * minimum;
    } else {
      high = low + sign * minimum;
    }
  };
  if (edges.x) keep(r.left, r.right, edges.x == &TrackRect::left, g.minCx);
  if (edges.y) keep(r.top, r.bottom, edges.y == &TrackRect::top, g.minCy);
}

TrackerDrag::TrackerDrag(TrackerGeometry& g, int hit, TrackPoint p, bool allowInvert)
    : g_(g),
      hit_(hit),
      allowInvert_(allowInvert),
      start_(g.rect),
      startWidth_(g.rect.Width()),
      startHeight_(g.rect.Height()) {
  const DragEdges edges = MovingEdges(hit);
  // The offset keeps the grab point's distance from the edge, so the edge does not jump to the
  // cursor on the first move.
  if (edges.x) offsetX_ = p.x - g.rect.*edges.x;
  if (edges.y) offsetY_ = p.y - g.rect.*edges.y;
}

TrackerDrag::Step TrackerDrag::Move(TrackPoint p, bool final) {
  Step step;
  step.old = g_.rect;
  step.done = final;
  const DragEdges edges = MovingEdges(hit_);
  if (edges.x) g_.rect.*edges.x = p.x - offsetX_;
  if (edges.y) g_.rect.*edges.y = p.y - offsetY_;
  if (hit_ == kHitMiddle) {
    g_.rect.right = g_.rect.left + startWidth_;
    g_.rect.bottom = g_.rect.top + startHeight_;
  }
  AdjustRect(g_, hit_, allowInvert_);
  const bool changed = g_.rect != step.old;
  // eraseOld becomes true only after a non-final step has drawn something. A release alone never
  // sets moved_, so it erases nothing.
  if (changed || final) {
    step.eraseOld = moved_;
    if (!final) moved_ = true;
  }
  step.drawNew = !final && changed;
  return step;
}

bool TrackerDrag::Cancel() {
  g_.rect = start_;
  return moved_;
}

bool TrackerDrag::Finish() {
  if (!moved_) g_.rect = start_;
  return g_.rect != start_;
}

TrackRect ClampToScreen(const TrackRect& r, int screenWidth, int screenHeight) {
  TrackRect c = r.Normalized();
  c.left = std::max(c.left, 0);
  c.top = std::max(c.top, 0);
  c.right = std::min(c.right, screenWidth);
  c.bottom = std::min(c.bottom, screenHeight);
  if (c.IsEmpty()) return {};
  return c;
}

}  // namespace clipshot
