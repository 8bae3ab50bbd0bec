// The capture dialog: covers the primary screen with a still image of it and lets the user
// select, adjust and save a region.
#pragma once

#include <windows.h>

#include <string>

#include "capture/my_edit_win.h"
#include "capture/my_tracker_win.h"

namespace clipshot {

class CCatchScreenDlg {
 public:
  // Freezes the primary screen. `module` holds the dialog template and the cursors;
  // `targetPath` is the picture file a double-click writes.
  CCatchScreenDlg(HINSTANCE module, std::wstring targetPath);
  ~CCatchScreenDlg();
  CCatchScreenDlg(const CCatchScreenDlg&) = delete;
  CCatchScreenDlg& operator=(const CCatchScreenDlg&) = delete;

  // False when the screen could not be frozen or the drawing tools are missing.
  bool ready() const { return frozen_ && backBuffer_ && repaintRegion_ && tracker_.ok(); }
  // Runs the dialog modally (no owner); returns when the user saved or left.
  void DoModal();
  // True once the picture file has been written.
  bool saved() const { return saved_; }
  // Why the call ended without a picture: ERROR_CANCELLED when the user left without trying to
  // save, else the error of the last failed save. ERROR_SUCCESS after a save.
  DWORD outcome() const { return saved_ ? ERROR_SUCCESS : saveError_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

  void OnInitDialog();
  void OnPaint();
  void OnLButtonDown(POINT p);
  void OnMouseMove(POINT p);
  void OnLButtonUp();
  void OnCaptureLost();
  void OnLButtonDblClk(POINT p);
  void OnRButtonUp();
  void OnCancel();
  bool OnSetCursor(HWND over, UINT hitTestCode);
  void ClearSelection();
  void RefreshTipText();
  void RequestRepaint();
  // The part of `r` (normalised in place) that is on the screen, copied from the still image
  // (and put on the clipboard) or from the live display. Null when nothing of it is on screen.
  HBITMAP CopyRegion(TrackRect& r, bool fromFrozen);
  void PutOnClipboard(HBITMAP bitmap, int width, int height);

  HINSTANCE module_;
  std::wstring targetPath_;
  bool saved_ = false;
  DWORD saveError_ = ERROR_CANCELLED;
  HWND hwnd_ = nullptr;

  int screenWidth_ = 0;
  int screenHeight_ = 0;
  bool drawing_ = false;    // the rubber band that creates the selection is being dragged
  bool selection_ = false;  // a selection exists and is drawn
  POINT anchor_ = {0, 0};
  CMyTracker tracker_;
  HCURSOR screenCursor_ = nullptr;
  HBITMAP frozen_ = nullptr;      // the whole primary screen at construction
  HBITMAP backBuffer_ = nullptr;  // composes still image and tracker before they show
  HRGN repaintRegion_ = nullptr;
  CMyEdit tipBox_;
};

}  // namespace clipshot
