/*
 * Runs two picture windows. CShowPicWnd is the one viewer of a session: it steps around a list of
 * plain task picture names, shows each file or a placeholder, and asks for a missing picture at
 * most once per viewing. It asks on the channel the picture's date picks. Open starts a viewing by
 * resetting the list, position and asked set, and Refresh redraws the current picture after one
 * arrives. CAutoSizePicWnd opens one picture file in a window sized to the picture, and the window
 * deletes itself when destroyed.
 */
#include "client/ui/pictures/show_pic_wnd_win.h"

#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <cstdio>

#include "base/text.h"
#include "client/ui/pictures/picture_files_win.h"
#include "client/ui/pictures/picture_rules.h"

namespace yy::client {

using namespace DuiLib;

// ---- CShowPicWnd ----

HWND CShowPicWnd::CreateViewer() {
  // An 800x600 popup with minimize and maximize boxes; it is made once and then only shown or
  // hidden.
  HWND hwnd = Create(nullptr, L"显示图片", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                     WS_EX_APPWINDOW, 0, 0, 800, 600);
  if (hwnd) CenterWindow();
  return hwnd;
}

LRESULT CShowPicWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    BuildSkin(L"showpic.xml");
    return 0;
  }
  // Hiding instead of destroying keeps the HWND and this object alive for the next ShowPictures.
  if (uMsg == WM_CLOSE) {  // kept for the session: closing only hides it
    ShowWindow(false, false);
    return 0;
  }
  if (uMsg == WM_SIZE) {
    // Swaps the Max and Restore buttons, then still passes the message on to the skin.
    const bool zoomed = wParam == SIZE_MAXIMIZED;
    SetVisible(L"BtnMax", !zoomed);
    SetVisible(L"BtnRestore", zoomed);
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CShowPicWnd::Open(const std::vector<std::string>& names) {
  std::vector<std::string> plain;
  for (const std::string& name : names) {
    if (IsPlainPictureName(name)) plain.push_back(name);
  }
  // A list with no plain name leaves the previous viewing and the window's visibility untouched.
  if (plain.empty()) return;
  names_ = std::move(plain);
  index_ = 0;
  // Clearing the asked set lets each new viewing ask once more for pictures still missing.
  asked_.clear();  // a new viewing
  ShowWindow(true, true);
  ::SetForegroundWindow(m_hWnd);
  ShowCurrent();
}

void CShowPicWnd::Refresh() {
  // A hidden viewer ignores arrivals; ShowCurrent runs again when it is opened or stepped.
  if (!names_.empty() && IsWindowVisible(m_hWnd)) ShowCurrent();
}

void CShowPicWnd::ShowCurrent() {
  const std::string& name = names_[index_];
  char label[256];
  std::snprintf(label, sizeof label, "%s    %d/%d", name.c_str(), static_cast<int>(index_ + 1),
                static_cast<int>(names_.size()));
  SetText(L"LblPicName", GbkToWideLossy(label));
  CControlUI* layer = Find(L"VLayPic");
  const std::wstring path = PictureAbsolute(programFolder_, TaskPicturePath(name));
  // A missing file and an empty file both count as absent, so the placeholder and wait label show.
  const bool present = PictureFileSize(path) > 0;
  if (layer) {
    layer->SetBkImage(present ? path : PictureAbsolute(programFolder_, DownloadPlaceholderPath(name)));
    layer->Invalidate();
  }
  SetVisible(L"LblPicWait", !present);
  // Asks only for an absent picture while visible and with a callback set; insert returns false
  // for a name already asked in this viewing, so repeated arrivals or steps ask nothing more.
  if (present || !download_ || !IsWindowVisible(m_hWnd) || !asked_.insert(name).second) return;
  download_(name, flag_, DownloadOnMainChannel(name));
}

void CShowPicWnd::Step(int delta) {
  if (names_.empty()) return;
  const size_t count = names_.size();
  // Adding count keeps the unsigned sum from wrapping: with 3 names, -1 from 0 gives (0 + 3 + 2) %
  // 3 = 2, and +1 from 2 gives (2 + 3 + 1) % 3 = 0.
  index_ = (index_ + count + (delta < 0 ? count - 1 : 1)) % count;
  ShowCurrent();
}

void CShowPicWnd::Notify(TNotifyUI& msg) {
  if (msg.sType != L"click") return;
  const std::wstring name = msg.pSender->GetName();
  if (name == L"BtnPre") return Step(-1);
  if (name == L"BtnNext") return Step(1);
  if (name == L"BtnMax") return void(SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0));
  if (name == L"BtnRestore") return void(SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0));
  if (name == L"BtnMin") return void(SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0));
  if (name == L"BtnClose") ShowWindow(false, false);
}

// ---- CAutoSizePicWnd ----

bool CAutoSizePicWnd::PictureSize(const std::wstring& path, SIZE* size) {
  std::vector<uint8_t> bytes;
  // A read failure, a file over 64 MiB or an empty file counts as no picture.
  if (ReadPictureFile(path, 64u << 20, &bytes) != ReadResult::kOk || bytes.empty()) return false;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return false;
  void* data = GlobalLock(memory);
  std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(data));
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // With TRUE, releasing the stream frees the memory, so GlobalFree is only needed when the stream
  // was not made.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return false;
  }
  IPicture* picture = nullptr;
  const HRESULT loaded = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                        reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(loaded) || !picture) return false;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  picture->Release();
  // HIMETRIC is hundredths of a millimetre; dividing by 26.5 gives about one pixel at 96 DPI,
  // truncated, so a 300-pixel picture comes out near 299.
  size->cx = static_cast<LONG>(width / 26.5);
  size->cy = static_cast<LONG>(height / 26.5);
  // A zero size counts as no picture, so the window shows its "no picture" label.
  return size->cx > 0 && size->cy > 0;
}

CAutoSizePicWnd* CAutoSizePicWnd::Open(HWND owner, const std::wstring& path) {
  // The window owns itself: it is deleted here only when Create fails, and otherwise in
  // OnFinalMessage.
  auto* window = new CAutoSizePicWnd(path);
  if (!window->Create(owner, L"显示图片", 0x10CF0000, 0x00060000, 0, 0, 400, 300)) {
    delete window;
    return nullptr;
  }
  return window;
}

LRESULT CAutoSizePicWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    // Without its skin the window keeps its 400x300 creation size.
    if (!BuildSkin(L"autosizepic.xml")) return 0;
    SIZE picture{};
    const bool loaded = PictureSize(path_, &picture);
    if (loaded) {
      if (CControlUI* layer = Find(L"HLayPic")) layer->SetBkImage(path_);
    } else {
      SetVisible(L"LblNoPic", true);
      // The fallback size, which leaves room for the "no picture" label.
      picture = SIZE{240, 100};
    }
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Width is at least 32 pixels and at most the screen. Height is the picture's plus 20, capped
    // at the screen, so a 300x200 picture gives 300x220.
    const int width = std::min<int>(std::max<int>(picture.cx, 32), screenWidth);
    const int height = std::min<int>(picture.cy + 20, screenHeight);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    return 0;
  }
  return HandleSkinMessage(uMsg, wParam, lParam);
}

void CAutoSizePicWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click" && msg.pSender->GetName() == L"BtnClose") Close(IDOK);
}

// Pairs with the new in Open: the object lives exactly as long as its window.
void CAutoSizePicWnd::OnFinalMessage(HWND) { delete this; }

}  // namespace yy::client
