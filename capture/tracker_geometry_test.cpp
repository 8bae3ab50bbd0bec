/*
 * Checks the tracker arithmetic against hand-worked pixel values, mostly with the dialog style on
 * a 100 x 80 selection at 100,100. Covered are the true rectangle, handle squares, handle mask,
 * mirroring, hit codes, moving edges, the minimum-size adjustment, whole drags through
 * TrackerDrag, and clamping to a 1280 x 1024 screen.
 */
#include "capture/tracker_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace clipshot {

std::ostream& operator<<(std::ostream& os, const TrackRect& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

constexpr unsigned kDialogStyle = kSolidLine | kResizeOutside | kResizeCentred;  // 0x51

TrackerGeometry DialogTracker(TrackRect r) {
  TrackerGeometry g;
  g.style = kDialogStyle;
  g.rect = r;
  return g;
}

// A 100 x 80 selection; the outline is drawn one pixel outside it, at x 99 and 200.
const TrackRect kSelection{100, 100, 200, 180};

TEST(TrackerGeometry, DialogStyleTrueRectCoversHandlesAndOutline) {
  EXPECT_EQ(kDialogStyle, 0x51u);
  // The outline (1) plus the handle reach (4 - 1) push every side out by 4.
  EXPECT_EQ(DialogTracker(kSelection).TrueRect(), (TrackRect{96, 96, 204, 184}));
  // Inverted while dragging: the same area.
  EXPECT_EQ(DialogTracker({200, 180, 100, 100}).TrueRect(), (TrackRect{96, 96, 204, 184}));

  TrackerGeometry dotted;
  dotted.style = kDottedLine;
  dotted.rect = kSelection;
  EXPECT_EQ(dotted.TrueRect(), kSelection.Inflated(1));
  TrackerGeometry bare;
  bare.rect = kSelection;
  EXPECT_EQ(bare.TrueRect(), kSelection);
}

TEST(TrackerGeometry, HandleRectsStraddleTheOutline) {
  const TrackerGeometry g = DialogTracker(kSelection);
  // The selection grows by 1 for the outline to 99..201, then by 4 - 2 - 1 = 1 for centred handles
  // to 98..202. Corner squares are 4 pixels wide from those edges, and middle squares start at 98
  // + (104 - 4) / 2 = 148 or 98 + (84 - 4) / 2 = 138.
  const TrackRect expected[8] = {
      {98, 98, 102, 102},    // top-left
      {198, 98, 202, 102},   // top-right
      {198, 178, 202, 182},  // bottom-right
      {98, 178, 102, 182},   // bottom-left
      {148, 98, 152, 102},   // top
      {198, 138, 202, 142},  // right
      {148, 178, 152, 182},  // bottom
      {98, 138, 102, 142},   // left
  };
  for (int h = 0; h < 8; ++h) EXPECT_EQ(g.HandleRect(h), expected[h]) << "handle " << h;
}

TEST(TrackerGeometry, HandlesOfInvertedRectangleAreMirrored) {
  // Raw handle 0 of a rectangle inverted both ways sits at the bottom-right on screen.
  const TrackerGeometry g = DialogTracker({200, 180, 100, 100});
  // With both extents negative, raw 0 maps to 1 and then to 2 on screen. Raw 4 stays 4
  // horizontally and becomes 6, and raw 5 becomes 7.
  EXPECT_EQ(g.HandleRect(0), (TrackRect{198, 178, 202, 182}));
  EXPECT_EQ(g.HandleRect(2), (TrackRect{98, 98, 102, 102}));
  EXPECT_EQ(g.HandleRect(4), (TrackRect{148, 178, 152, 182}));
  EXPECT_EQ(g.HandleRect(5), (TrackRect{98, 138, 102, 142}));
}

TEST(TrackerGeometry, HandleSizeLimitedOnlyWithoutOutsideHandles) {
  TrackerGeometry g = DialogTracker({0, 0, 3, 3});
  EXPECT_EQ(g.HandleSizeFor(), 4);
  // Inside handles cap the size at half the smaller side, so 3 / 2 = 1. The 40 x -20 rectangle
  // allows 20 / 2 = 10, so size 4 stays and size 12 drops to 10.
  g.style = kSolidLine | kResizeInside;
  EXPECT_EQ(g.HandleSizeFor(), 1);
  const TrackRect wide{0, 0, 40, -20};
  EXPECT_EQ(g.HandleSizeFor(&wide), 4);
  g.handleSize = 12;
  EXPECT_EQ(g.HandleSizeFor(&wide), 10);
}

TEST(TrackerGeometry, HandleMaskThresholds) {
  struct Case {
    TrackRect rect;
    unsigned mask;
  };
  // Middle handles need |extent| - 3 * 4 > 4, that is 17 pixels or more.
  const Case cases[] = {
      {{0, 0, 16, 16}, 0x0F},   {{0, 0, 17, 16}, 0x5F},  {{0, 0, 16, 17}, 0xAF},
      {{0, 0, 17, 17}, 0xFF},   {{17, 17, 0, 0}, 0xFF},  {{0, 0, 4, 4}, 0x0F},
      {{0, 0, 100, 8}, 0x5F},   {{0, 30, 8, 0}, 0xAF},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogTracker(c.rect).HandleMask(), c.mask) << c.rect;
}

TEST(TrackerGeometry, MirrorCodes) {
  const int normal[10] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    TrackRect rect;
    int mirrored[10];
  };
  const Case cases[] = {
      {{100, 100, 200, 180}, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {{200, 100, 100, 180}, {-1, 1, 0, 3, 2, 4, 7, 6, 5, 8}},  // width negative
      {{100, 180, 200, 100}, {-1, 3, 2, 1, 0, 6, 5, 4, 7, 8}},  // height negative
      {{200, 180, 100, 100}, {-1, 2, 3, 0, 1, 6, 7, 4, 5, 8}},  // both
  };
  for (const Case& c : cases) {
    const TrackerGeometry g = DialogTracker(c.rect);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(g.MirrorHit(normal[i]), c.mirrored[i]) << c.rect << " hit " << normal[i];
    }
  }
}

TEST(TrackerGeometry, HitCodesAtCornersEdgesInsideAndOutside) {
  struct Case {
    TrackPoint p;
    int hit;
  };
  // Points on the 98..202 handle squares give handles. Points between squares but within a pixel
  // of the selection, such as 120,99, give the middle. Points inside the 96..204 true rectangle
  // but off both, such as 97,97 or 203,183, give nothing.
  const Case cases[] = {
      {{99, 99}, kHitTopLeft},      {{98, 98}, kHitTopLeft},       {{101, 101}, kHitTopLeft},
      {{200, 100}, kHitTopRight},   {{201, 101}, kHitTopRight},    {{200, 180}, kHitBottomRight},
      {{100, 180}, kHitBottomLeft}, {{150, 100}, kHitTop},         {{200, 140}, kHitRight},
      {{150, 180}, kHitBottom},     {{100, 140}, kHitLeft},        {{150, 140}, kHitMiddle},
      {{102, 102}, kHitMiddle},     {{120, 99}, kHitMiddle},       {{200, 120}, kHitMiddle},
      {{97, 97}, kHitNothing},      {{96, 140}, kHitNothing},      {{203, 183}, kHitNothing},
      {{95, 140}, kHitNothing},     {{300, 300}, kHitNothing},     {{-1, -1}, kHitNothing},
  };
  const TrackerGeometry g = DialogTracker(kSelection);
  for (const Case& c : cases) {
    EXPECT_EQ(g.HitTest(c.p), c.hit) << c.p.x << "," << c.p.y;
    EXPECT_EQ(g.HitTestHandles(c.p), c.hit) << c.p.x << "," << c.p.y;
  }
}

TEST(TrackerGeometry, SmallSelectionHasOnlyCornerHandles) {
  const TrackerGeometry g = DialogTracker({100, 100, 110, 110});
  // A 10-pixel side minus 3 * 4 is not over 4, so only corners exist and the top-handle spot falls
  // to the middle. Point 110,110 lies in the bottom-right square 108..112.
  EXPECT_EQ(g.HitTest({105, 99}), kHitMiddle);  // where the top handle would be
  EXPECT_EQ(g.HitTest({110, 110}), kHitBottomRight);
}

TEST(TrackerGeometry, InvertedRectangleHitsRawHandleAndCursorShowsScreenHandle) {
  const TrackerGeometry g = DialogTracker({200, 180, 100, 100});
  // HitTest reports raw handle 2 because HandleRect(2) of the doubly inverted rectangle lies at
  // the top-left. CursorHit mirrors 2 to 0 for the cursor.
  EXPECT_EQ(g.HitTest({99, 99}), kHitBottomRight);  // raw right/bottom are on the top-left
  EXPECT_EQ(g.CursorHit({99, 99}), kHitTopLeft);
  EXPECT_EQ(g.HitTest({150, 100}), kHitBottom);
  EXPECT_EQ(g.CursorHit({150, 100}), kHitTop);
  EXPECT_EQ(g.CursorHit({150, 140}), kHitMiddle);
  EXPECT_EQ(g.CursorHit({10, 10}), kHitNothing);
}

TEST(TrackerGeometry, StylesWithoutHandlesOrWithHatchedBorder) {
  TrackerGeometry plain;
  plain.style = kSolidLine;
  plain.rect = kSelection;
  EXPECT_EQ(plain.HitTest({99, 99}), kHitMiddle);
  // kSolidLine alone has no resize flag, so the whole 99..201 true rectangle is the middle and
  // 98,98 is outside it.
  EXPECT_EQ(plain.HitTest({98, 98}), kHitNothing);

  TrackerGeometry hatched;
  hatched.style = kHatchedBorder | kResizeOutside;
  hatched.rect = kSelection;
  // With no outline the true rectangle grows by only 4 - 1 = 3. The handles sit fully outside, and
  // the left one covers 97..101 by 138..142.
  EXPECT_EQ(hatched.TrueRect(), (TrackRect{97, 97, 203, 183}));
  EXPECT_EQ(hatched.HitTestHandles({97, 140}), kHitLeft);
  EXPECT_EQ(hatched.HitTestHandles({98, 120}), kHitMiddle);
  // Point 98,120 is off every handle, so the hatched style makes it the middle. Because it lies
  // outside the normalised rectangle, its cursor code is the band's 9.
  EXPECT_EQ(hatched.CursorHit({98, 120}), kHitHatchedBorder);
  EXPECT_EQ(hatched.CursorHit({120, 120}), kHitMiddle);
}

TEST(TrackerGeometry, MovingEdgesPerHandle) {
  struct Case {
    int hit;
    int TrackRect::*x;
    int TrackRect::*y;
  };
  const Case cases[] = {
      {0, &TrackRect::left, &TrackRect::top},     {1, &TrackRect::right, &TrackRect::top},
      {2, &TrackRect::right, &TrackRect::bottom}, {3, &TrackRect::left, &TrackRect::bottom},
      {4, nullptr, &TrackRect::top},              {5, &TrackRect::right, nullptr},
      {6, nullptr, &TrackRect::bottom},           {7, &TrackRect::left, nullptr},
      {8, &TrackRect::left, &TrackRect::top},     {-1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const DragEdges e = MovingEdges(c.hit);
    EXPECT_EQ(e.x, c.x) << "hit " << c.hit;
    EXPECT_EQ(e.y, c.y) << "hit " << c.hit;
  }
}

TEST(TrackerGeometry, AdjustKeepsMinimumSize) {
  struct Case {
    int hit;
    bool allowInvert;
    TrackRect before, after;
  };
  // The minimum is 8. For 95 against 100 the extent is -5, so with inversion the sign is -1 and
  // right becomes 100 - 8 = 92. A zero extent takes sign 1 and gives 108.
  const Case cases[] = {
      {kHitBottomRight, true, {100, 100, 103, 183}, {100, 100, 108, 183}},
      {kHitBottomRight, true, {100, 100, 95, 102}, {100, 100, 92, 108}},   // flipped: sign -1
      {kHitBottomRight, true, {100, 100, 100, 100}, {100, 100, 108, 108}},  // zero: sign 1
      {kHitLeft, true, {198, 100, 200, 180}, {192, 100, 200, 180}},
      {kHitTop, true, {100, 175, 200, 180}, {100, 172, 200, 180}},
      {kHitTop, true, {100, 185, 200, 180}, {100, 188, 200, 180}},
      {kHitLeft, false, {205, 100, 200, 180}, {192, 100, 200, 180}},  // no flip allowed
      {kHitMiddle, true, {100, 100, 101, 101}, {100, 100, 101, 101}},
      {kHitRight, true, {100, 100, 300, 101}, {100, 100, 300, 101}},  // y edge is fixed
  };
  for (const Case& c : cases) {
    TrackerGeometry g = DialogTracker(c.before);
    AdjustRect(g, c.hit, c.allowInvert);
    EXPECT_EQ(g.rect, c.after) << "hit " << c.hit << " from " << c.before;
  }
}

TEST(TrackerDrag, ResizeByCornerAskForEraseAfterFirstDraw) {
  TrackerGeometry g = DialogTracker(kSelection);
  // Grabbing 201,181 gives offsets of 1 from right 200 and bottom 180, so the move to 251,231 puts
  // those edges at 250 and 230.
  TrackerDrag drag(g, kHitBottomRight, {201, 181}, true);
  TrackerDrag::Step s = drag.Move({251, 231}, false);
  EXPECT_EQ(g.rect, (TrackRect{100, 100, 250, 230}));
  EXPECT_FALSE(s.eraseOld);
  EXPECT_TRUE(s.drawNew);
  s = drag.Move({261, 241}, false);
  EXPECT_TRUE(s.eraseOld);
  EXPECT_EQ(s.old, (TrackRect{100, 100, 250, 230}));
  // The release at the same point changes nothing, yet it still asks to erase the last drawing,
  // and it draws nothing new.
  s = drag.Move({261, 241}, true);
  EXPECT_TRUE(s.done);
  EXPECT_TRUE(s.eraseOld);
  EXPECT_FALSE(s.drawNew);
  EXPECT_TRUE(drag.Finish());
  EXPECT_EQ(g.rect, (TrackRect{100, 100, 260, 240}));
}

TEST(TrackerDrag, HandleDragCrossesFixedEdgeAndStaysAtMinimum) {
  TrackerGeometry g = DialogTracker(kSelection);
  TrackerDrag drag(g, kHitRight, {200, 140}, true);
  // Dragging the right edge to 103 leaves an extent of 3, below 8, so AdjustRect pushes it to 108.
  // At 60 the extent is -40, large enough to stay inverted.
  drag.Move({103, 300}, false);
  EXPECT_EQ(g.rect, (TrackRect{100, 100, 108, 180}));
  drag.Move({60, 300}, false);
  EXPECT_EQ(g.rect, (TrackRect{100, 100, 60, 180}));  // inverted, kept until normalised
  drag.Move({60, 300}, true);
  EXPECT_TRUE(drag.Finish());
}

TEST(TrackerDrag, MoveKeepsSizeIncludingInvertedRectangle) {
  TrackerGeometry g = DialogTracker({200, 180, 100, 100});
  // The offsets are 150 - 200 = -50 and 140 - 180 = -40, so the move sets left to 210 and top to
  // 160. The starting extents -100 and -80 then carry right and bottom to 110 and 80.
  TrackerDrag drag(g, kHitMiddle, {150, 140}, true);
  drag.Move({160, 120}, false);
  EXPECT_EQ(g.rect, (TrackRect{210, 160, 110, 80}));
  drag.Move({-500, -500}, true);
  EXPECT_TRUE(drag.Finish());
  EXPECT_EQ(g.rect, (TrackRect{-450, -460, -550, -540}));
}

TEST(TrackerDrag, CancelRestoresStartingRectangle) {
  TrackerGeometry g = DialogTracker(kSelection);
  TrackerDrag drag(g, kHitTopLeft, {100, 100}, true);
  drag.Move({50, 50}, false);
  EXPECT_TRUE(drag.Cancel());  // something was drawn
  EXPECT_EQ(g.rect, kSelection);
  EXPECT_FALSE(drag.Finish());
}

TEST(TrackerDrag, ClickWithoutMoveChangesNothing) {
  TrackerGeometry g = DialogTracker(kSelection);
  TrackerDrag drag(g, kHitMiddle, {150, 140}, true);
  const TrackerDrag::Step s = drag.Move({150, 140}, true);
  EXPECT_TRUE(s.done);
  EXPECT_FALSE(s.eraseOld);
  EXPECT_FALSE(drag.Finish());
  EXPECT_EQ(g.rect, kSelection);
  // A release elsewhere with no move before it is not a drag either.
  TrackerDrag jump(g, kHitMiddle, {150, 140}, true);
  // The release moves the rectangle, but a final step never marks the drag as moved, so Finish
  // puts back the start.
  jump.Move({180, 170}, true);
  EXPECT_FALSE(jump.Finish());
  EXPECT_EQ(g.rect, kSelection);
}

TEST(ClampToScreen, KeepsOnlyTheOnScreenPart) {
  struct Case {
    TrackRect in, out;
  };
  // The second case is normalised before clamping. {-1,-1,-1,-1} becomes 0,0,-1,-1 and, being
  // empty, yields a default rectangle, as do the cases lying left of the screen, at its right
  // edge, or with zero width.
  const Case cases[] = {
      {{104, 124, 300, 260}, {104, 124, 300, 260}},
      {{300, 260, 104, 124}, {104, 124, 300, 260}},
      {{-50, -20, 30, 40}, {0, 0, 30, 40}},
      {{1200, 1000, 1400, 1100}, {1200, 1000, 1280, 1024}},
      {{-1, -1, -1, -1}, {}},
      {{-10, 5, -2, 50}, {}},
      {{1280, 0, 1300, 10}, {}},
      {{5, 5, 5, 50}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampToScreen(c.in, 1280, 1024), c.out) << c.in;
}

}  // namespace
}  // namespace clipshot
