// The two picture windows. CShowPicWnd shows one picture of a list with previous / next (and
// asks the server for a picture that is not on disk yet); CAutoSizePicWnd shows one picture at
// its own size.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/ui/frame/skinned_window_win.h"

namespace yy::client {

class CShowPicWnd : public CSkinnedWnd {
 public:
  // Asks for a missing picture: (name, viewer flag, on the main channel?).
  using Download = std::function<void(const std::string& name, int32_t flag, bool mainChannel)>;

  CShowPicWnd(std::wstring programFolder, Download download)
      : programFolder_(std::move(programFolder)), download_(std::move(download)) {}

  // Created hidden ("显示图片", 800 x 600); kept for the session, hidden on close.
  HWND CreateViewer();

  // Replaces the list (names that are not plain picture names are dropped), shows the first
  // picture and brings the window to the front. An empty list does nothing.
  void Open(const std::vector<std::string>& names);
  // Shows the current picture again (a picture it waited for has arrived). A hidden viewer
  // does nothing.
  void Refresh();
  // The names asked for since the list was opened: each at most once per viewing, so a picture
  // the server cannot give is not asked for again and again.
  const std::set<std::string>& asked() const { return asked_; }

  const std::vector<std::string>& names() const { return names_; }
  size_t index() const { return index_; }
  int32_t flag() const { return flag_; }

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIShowPic"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowCurrent();
  void Step(int delta);

  std::wstring programFolder_;
  Download download_;
  std::vector<std::string> names_;
  size_t index_ = 0;
  int32_t flag_ = 1;
  std::set<std::string> asked_;
};

class CAutoSizePicWnd : public CSkinnedWnd {
 public:
  // Opens a window for the picture file at `path`, sized to the picture and centred; it deletes
  // itself when closed. A picture that cannot be loaded gets a small window that says so.
  static CAutoSizePicWnd* Open(HWND owner, const std::wstring& path);

  // The picture's size in pixels from its HIMETRIC size (/ 26.5, truncated); false when the
  // file is not a picture.
  static bool PictureSize(const std::wstring& path, SIZE* size);

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UIShowPic"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  explicit CAutoSizePicWnd(std::wstring path) : path_(std::move(path)) {}
  std::wstring path_;
};

}  // namespace yy::client
