#include "client/ui/pictures/picture_viewers_win.h"

#include "client/ui/pictures/picture_files_win.h"
#include "client/ui/pictures/picture_rules.h"

namespace yy::client {

using namespace yy::protocol;

CPictureViewers::~CPictureViewers() {
  if (viewer_ && IsWindow(viewer_->GetHWND())) DestroyWindow(viewer_->GetHWND());
}

void CPictureViewers::OnCreate() {
  // The picture connection writes what it receives and calls this on the UI thread.
  host().Services().SetPictureWritten([this](const std::string&, bool forViewer) { PictureArrived(forViewer); });
}

void CPictureViewers::ShowPictures(const std::vector<std::string>& names) {
  if (!viewer_ || !IsWindow(viewer_->GetHWND())) {
    ClientServices& services = host().Services();
    viewer_ = std::make_unique<CShowPicWnd>(services.ProgramFolder(), [&services](const std::string& name, int32_t flag, bool main) {
      auto request = std::make_unique<DownloadPicSnd>();
      request->userId = services.UserId();
      request->pictureName = name;
      request->viewerFlag = flag;
      if (main) {
        services.Enqueue(std::move(request));
      } else {
        services.EnqueuePicture(std::move(request));
      }
    });
    if (!viewer_->CreateViewer()) return viewer_.reset();
  }
  viewer_->Open(names);
}

void CPictureViewers::ShowPicture(const std::wstring& path) { CAutoSizePicWnd::Open(host().Window(), path); }

void CPictureViewers::OnReply(unsigned n, const NetMsgBase& message) {
  if (n != 23 || message.msgType != DownloadPicRcv::kType) return;
  const auto& reply = static_cast<const DownloadPicRcv&>(message);
  if (reply.result != 0 || reply.picture.empty()) {  // no bytes is no picture: a failed download
    DuiLib::UIMessageBox(nullptr, L"下载图片失败", L"", MB_OK);
    return;
  }
  // The name comes from the server: only a plain picture name may become a path.
  if (!WriteTaskPicture(host().Services().ProgramFolder(), reply.pictureName, reply.picture)) return;
  PictureArrived(reply.viewerFlag != 0);
}

void CPictureViewers::PictureArrived(bool forViewer) {
  if (forViewer && viewer_) viewer_->Refresh();
  // Page 5 and a copied publish form show product pictures on buttons before they arrive; the
  // toolkit loads a missing image again on the next paint, so a repaint shows them.
  if (HWND window = host().Window()) InvalidateRect(window, nullptr, FALSE);
}

}  // namespace yy::client
