// The tip box: a read-only multi-line edit that hops between the top-left and the top-right
// corner of the screen whenever the mouse reaches it, so it never hides what the user selects.
#pragma once

#include <windows.h>

namespace clipshot {

class CMyEdit {
 public:
  CMyEdit() = default;
  ~CMyEdit();
  CMyEdit(const CMyEdit&) = delete;
  CMyEdit& operator=(const CMyEdit&) = delete;

  // Takes over the edit control `edit`; the corners are computed for a screen of this width.
  bool Attach(HWND edit, int screenWidth);
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                               DWORD_PTR self);
  void Hop();

  HWND hwnd_ = nullptr;
  int screenWidth_ = 0;
  bool leftSide_ = true;  // the next hop goes to the left corner
};

}  // namespace clipshot
