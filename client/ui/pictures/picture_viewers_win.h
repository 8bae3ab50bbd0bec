// The main window's pictures: the one picture viewer of the session, single-picture windows,
// and pictures the server sends on the main connection. Pages and chat windows open pictures
// through this controller (host().Controller<CPictureViewers>()).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/ui/frame/page_controller_win.h"
#include "client/ui/pictures/show_pic_wnd_win.h"

namespace yy::client {

class CPictureViewers : public PageController {
 public:
  explicit CPictureViewers(PageHost& host) : PageController(host) {}
  ~CPictureViewers() override;

  // The viewer on a list of task picture names (created on first use, then kept).
  void ShowPictures(const std::vector<std::string>& names);
  // One picture file in a window of its own size.
  void ShowPicture(const std::wstring& path);

  CShowPicWnd* viewer() const { return viewer_.get(); }

  void OnCreate() override;
  std::vector<unsigned> Replies() const override { return {23}; }
  void OnReply(unsigned n, const protocol::NetMsgBase& message) override;

 private:
  // A downloaded picture was written: the viewer shows it again when it asked for it.
  void PictureArrived(bool forViewer);

  std::unique_ptr<CShowPicWnd> viewer_;
};

}  // namespace yy::client
