/*
 * Takes over an existing edit control through SetWindowSubclass, passing the CMyEdit pointer as
 * reference data so the static Proc can reach the object. Attach must succeed before any message
 * arrives; from then on each mouse move hops the box to the other corner, focus leaves no caret
 * and each erase clears the selection. The subclass goes away at WM_NCDESTROY, which clears hwnd_
 * so the destructor skips it, or else in the destructor.
 */
#include "capture/my_edit_win.h"

#include <commctrl.h>

namespace clipshot {
namespace {

constexpr UINT_PTR kSubclassId = 5000;
constexpr int kMargin = 10;
constexpr int kRightCornerOffset = 180;  // left edge of the right-hand position, from the right

}  // namespace

CMyEdit::~CMyEdit() {
  if (hwnd_) RemoveWindowSubclass(hwnd_, Proc, kSubclassId);
}

bool CMyEdit::Attach(HWND edit, int screenWidth) {
  if (!edit || !SetWindowSubclass(edit, Proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
    return false;
  }
  hwnd_ = edit;
  screenWidth_ = screenWidth;
  return true;
}

// The first call goes to x = 10 and the next to screenWidth_ - 180, for example 1920 - 180 = 1740
// on a 1920-pixel screen, both at y = 10.
void CMyEdit::Hop() {
  const int x = leftSide_ ? kMargin : screenWidth_ - kRightCornerOffset;
  leftSide_ = !leftSide_;
  SetWindowPos(hwnd_, nullptr, x, kMargin, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK CMyEdit::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                               DWORD_PTR self) {
  auto* edit = reinterpret_cast<CMyEdit*>(self);
  switch (msg) {
    case WM_MOUSEMOVE:
      edit->Hop();
      return 0;
    case WM_SETFOCUS: {
      const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      HideCaret(hwnd);
      return result;
    }
    case WM_ERASEBKGND:
      // Keep the text unselected: the dialog selects all of it when the box gets the focus.
      SendMessageW(hwnd, EM_SETSEL, 0, 0);
      SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
      return DefSubclassProc(hwnd, msg, wp, lp);
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, Proc, id);
      edit->hwnd_ = nullptr;
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace clipshot
