// CatchScreen driven with real mouse and keyboard input under Wine. A full-screen window shows
// a known pattern; the export runs modally on the test thread while a driver thread waits for
// the capture dialog and sends input, then the saved file and the clipboard are checked.
#include <windows.h>
#include <objidl.h>  // gdiplus.h needs it, and WIN32_LEAN_AND_MEAN leaves it out
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture/resource.h"
#include "capture/tip_text.h"
#include "testkit/screenshot_win.h"

namespace {

using CatchScreenFn = bool(__cdecl*)(const char*);

int ScreenWidth() {
  static const int width = GetSystemMetrics(SM_CXSCREEN);
  return width;
}
int ScreenHeight() {
  static const int height = GetSystemMetrics(SM_CYSCREEN);
  return height;
}

// Colour of the test pattern at a screen pixel: gradients that tell every position apart, with
// 40-pixel squares on top so a shifted copy cannot pass for the right one.
COLORREF Pattern(int x, int y) {
  const int r = x * 255 / (ScreenWidth() - 1);
  const int g = y * 255 / (ScreenHeight() - 1);
  const int b = ((x / 40 + y / 40) % 2) ? 210 : 30;
  return RGB(r, g, b);
}

// The full-screen, top-most window that shows the pattern.
class PatternWindow {
 public:
  PatternWindow() {
    const int w = ScreenWidth(), h = ScreenHeight();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    image_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const COLORREF c = Pattern(x, y);
        pixels[y * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ClipShotTestPattern";
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"pattern", WS_POPUP | WS_VISIBLE, 0,
                            0, w, h, nullptr, nullptr, wc.hInstance, this);
    UpdateWindow(hwnd_);
    yy::testkit::PumpMessages(300);
  }
  ~PatternWindow() {
    DestroyWindow(hwnd_);
    DeleteObject(image_);
  }
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      const auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<PatternWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_PAINT && self) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, self->image_);
      BitBlt(dc, 0, 0, ScreenWidth(), ScreenHeight(), mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  HWND hwnd_ = nullptr;
  HBITMAP image_ = nullptr;
};

// Sends input to the capture dialog from a second thread and records what went wrong.
class Driver {
 public:
  explicit Driver(DWORD uiThread) : uiThread_(uiThread) {}

  HWND WaitForDialog() {
    for (int i = 0; i < 200 && !dialog_; ++i) {
      EnumThreadWindows(uiThread_, FindDialog, reinterpret_cast<LPARAM>(&dialog_));
      if (!dialog_) Sleep(50);
    }
    if (!dialog_) Fail("the capture dialog did not appear");
    Sleep(200);  // let it paint
    return dialog_;
  }
  HWND dialog() const { return dialog_; }
  // The window holding the mouse capture on the capture's thread, or null.
  HWND CaptureHolder() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(uiThread_, &info) ? info.hwndCapture : nullptr;
  }
  bool DialogVisible() const { return dialog_ && IsWindow(dialog_) && IsWindowVisible(dialog_); }

  // Input goes through Wine's server and the X display, so it lands a little later, and much
  // later on a busy machine: every step waits for its effect instead of sleeping a fixed time.
  void MoveTo(int x, int y) {
    at_ = {x, y};
    INPUT in = MouseButton(0);
    auto arrived = [&] {
      POINT p;
      return GetCursorPos(&p) && p.x == x && p.y == y;
    };
    for (int attempt = 0; attempt < 3 && !arrived(); ++attempt) {
      SendInput(1, &in, sizeof(in));
      WaitUntil(arrived, 1000);
    }
    if (!arrived()) Fail("the cursor did not reach " + std::to_string(x) + "," + std::to_string(y));
    Sync();
  }
  void Button(DWORD flags) { Send({MouseButton(flags)}); }
  void Drag(int x0, int y0, int x1, int y1) {
    MoveTo(x0, y0);
    Button(MOUSEEVENTF_LEFTDOWN);
    MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
    MoveTo(x1, y1);
    Button(MOUSEEVENTF_LEFTUP);
    Sleep(GetDoubleClickTime() + 50);  // the next click is a new one
  }
  void DoubleClick(int x, int y) {
    MoveTo(x, y);
    // One batch, so the two clicks fall within the double-click time however busy the machine.
    Send({MouseButton(MOUSEEVENTF_LEFTDOWN), MouseButton(MOUSEEVENTF_LEFTUP),
          MouseButton(MOUSEEVENTF_LEFTDOWN), MouseButton(MOUSEEVENTF_LEFTUP)});
  }
  void Key(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    Send({in[0], in[1]});
  }
  std::wstring TipText() const {
    wchar_t text[512] = {};
    GetWindowTextW(GetDlgItem(dialog_, IDC_TIP_BOX), text, 512);
    return text;
  }
  // Waits for the tip box to show `expected`.
  void ExpectTip(const wchar_t* expected, const std::string& when) {
    if (!WaitUntil([&] { return TipText() == expected; })) Fail("unexpected tip text " + when);
  }
  template <class Condition>
  static bool WaitUntil(Condition done, DWORD ms = 5000) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
      if (GetTickCount64() > end) return false;
      Sleep(20);
    }
    return true;
  }

  // The dialog must be gone by now; if not, it is closed so the test ends.
  void ExpectClosed() {
    WaitUntil([&] { return !IsWindow(dialog_); }, 10000);
    if (IsWindow(dialog_)) {
      Fail("the capture dialog is still open");
      for (int i = 0; i < 4 && IsWindow(dialog_); ++i) {
        PostMessageW(dialog_, WM_CLOSE, 0, 0);
        Sleep(200);
      }
    }
  }
  void Fail(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.push_back(what);
  }
  std::vector<std::string> failures() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
  }

 private:
  // A mouse event at the last MoveTo point: buttons carry the position too, so a late pointer
  // event from the display cannot move a click elsewhere.
  INPUT MouseButton(DWORD flags) const {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (at_.x * 65536 + ScreenWidth() - 1) / ScreenWidth();
    in.mi.dy = (at_.y * 65536 + ScreenHeight() - 1) / ScreenHeight();
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
  }
  void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(30);
    Sync();
  }
  // Round trips to the dialog's thread: it has taken what was queued before (or is gone).
  void Sync() {
    for (int i = 0; i < 4 && IsWindow(dialog_); ++i) {
      SendMessageTimeoutW(dialog_, WM_NULL, 0, 0, SMTO_NORMAL, 2000, nullptr);
      Sleep(10);
    }
  }

  static BOOL CALLBACK FindDialog(HWND hwnd, LPARAM out) {
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd)) {
      *reinterpret_cast<HWND*>(out) = hwnd;
      return FALSE;
    }
    return TRUE;
  }

  DWORD uiThread_;
  HWND dialog_ = nullptr;
  POINT at_ = {0, 0};
  std::mutex mutex_;
  std::vector<std::string> failures_;
};

class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};

struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> rgb;
};

Pixels DecodePicture(const std::wstring& path) {
  GdiplusSession session;
  Pixels out;
  auto image = std::make_unique<Gdiplus::Bitmap>(path.c_str());
  if (image->GetLastStatus() != Gdiplus::Ok) return out;
  out.width = static_cast<int>(image->GetWidth());
  out.height = static_cast<int>(image->GetHeight());
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      Gdiplus::Color c;
      image->GetPixel(x, y, &c);
      out.rgb.push_back(RGB(c.GetR(), c.GetG(), c.GetB()));
    }
  }
  return out;
}

// The clipboard's CF_BITMAP, or width 0 when there is none.
Pixels ClipboardBitmap() {
  Pixels out;
  if (!OpenClipboard(nullptr)) return out;
  if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
    BITMAP info = {};
    GetObjectW(bitmap, sizeof(info), &info);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = info.bmWidth;
    bi.bmiHeader.biHeight = -info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<DWORD> bits(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC dc = GetDC(nullptr);
    if (GetDIBits(dc, bitmap, 0, info.bmHeight, bits.data(), &bi, DIB_RGB_COLORS) ==
        info.bmHeight) {
      out.width = info.bmWidth;
      out.height = info.bmHeight;
      for (DWORD v : bits) out.rgb.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
    }
    ReleaseDC(nullptr, dc);
  }
  CloseClipboard();
  return out;
}

void ClearClipboard() {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
}

// Mean absolute difference per channel between `p` and the pattern at (left, top).
double MeanError(const Pixels& p, int left, int top) {
  double sum = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const COLORREF a = p.rgb[y * p.width + x], b = Pattern(left + x, top + y);
      sum += std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
             std::abs(GetBValue(a) - GetBValue(b));
    }
  }
  return sum / (3.0 * p.width * p.height);
}

// A decoded JPEG matches the pattern at (left, top) when the error there is only JPEG loss and
// smaller than at any nearby offset.
::testing::AssertionResult MatchesPatternAt(const Pixels& p, int left, int top) {
  if (p.width == 0) return ::testing::AssertionFailure() << "no picture";
  const double here = MeanError(p, left, top);
  if (here >= 8.0) return ::testing::AssertionFailure() << "mean error " << here;
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) {
      if ((dx || dy) && MeanError(p, left + dx, top + dy) <= here) {
        return ::testing::AssertionFailure() << "matches better at offset " << dx << "," << dy;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::string TempFolderAnsi() {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  return folder;
}

std::wstring Wide(const std::string& ansi) {
  std::wstring w(ansi.size(), L'\0');
  w.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &w[0],
                               static_cast<int>(w.size())));
  return w;
}

class CatchScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryW(L"ClipShot.dll");
    if (module_) {
      catchScreen_ = reinterpret_cast<CatchScreenFn>(
          reinterpret_cast<void*>(GetProcAddress(module_, "CatchScreen")));
    }
    pattern_ = new PatternWindow();
  }
  static void TearDownTestSuite() {
    delete pattern_;
    pattern_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(catchScreen_) << "ClipShot.dll or its CatchScreen export is missing";
    ClearClipboard();
    InvalidateRect(pattern_->hwnd(), nullptr, TRUE);
    yy::testkit::PumpMessages(200);
  }

  // Runs CatchScreen(path) on this thread while `script` drives it from another.
  bool Run(const char* path, const std::function<void(Driver&)>& script) {
    Driver driver(GetCurrentThreadId());
    std::thread thread([&] {
      driver.WaitForDialog();
      script(driver);
      driver.ExpectClosed();
    });
    const bool result = catchScreen_(path);
    lastError_ = GetLastError();
    thread.join();
    for (const std::string& f : driver.failures()) ADD_FAILURE() << f;
    yy::testkit::PumpMessages(100);
    return result;
  }

  DWORD lastError_ = 0;  // right after the last call
  static HMODULE module_;
  static CatchScreenFn catchScreen_;
  static PatternWindow* pattern_;
};

HMODULE CatchScreenTest::module_ = nullptr;
CatchScreenFn CatchScreenTest::catchScreen_ = nullptr;
PatternWindow* CatchScreenTest::pattern_ = nullptr;

// Dragging from the anchor to (kRight, kBottom) selects from the anchor shifted by 4 pixels.
// All of it lies below the tip box, which starts at the top-left.
constexpr int kAnchorX = 300, kAnchorY = 300;
constexpr int kLeft = kAnchorX + 4, kTop = kAnchorY + 4, kRight = 500, kBottom = 440;
constexpr int kInsideX = 400, kInsideY = 370;

void SelectRegion(Driver& d) {
  d.Drag(kAnchorX, kAnchorY, kRight, kBottom);
  d.ExpectTip(clipshot::TipText(false, true), "with a selection");
}

TEST_F(CatchScreenTest, DragAndDoubleClickSaveTheRegionAndCopyIt) {
  const std::string path = TempFolderAnsi() + "clipshot_region.jpg";
  {
    // An older file of that name is replaced.
    HANDLE old = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(old, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(old, "old", 3, &written, nullptr);
    CloseHandle(old);
  }
  const bool saved = Run(path.c_str(), [](Driver& d) {
    d.ExpectTip(clipshot::TipText(false, false), "before selecting");
    SelectRegion(d);
    d.MoveTo(kInsideX, kInsideY);
    Sleep(300);  // let the selection paint
    if (yy::testkit::SaveScreenshot(nullptr, L"clipshot_selection").empty()) {
      d.Fail("no screenshot");
    }
    d.DoubleClick(kInsideX, kInsideY);
  });
  EXPECT_TRUE(saved);
  EXPECT_EQ(lastError_, static_cast<DWORD>(ERROR_SUCCESS));
  WIN32_FIND_DATAA leftover;
  HANDLE find = FindFirstFileA((TempFolderAnsi() + "cs*.tmp").c_str(), &leftover);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "a temporary file was left behind";
  if (find != INVALID_HANDLE_VALUE) FindClose(find);

  const Pixels picture = DecodePicture(Wide(path));
  ASSERT_EQ(picture.width, kRight - kLeft);
  ASSERT_EQ(picture.height, kBottom - kTop);
  EXPECT_TRUE(MatchesPatternAt(picture, kLeft, kTop));

  const Pixels clip = ClipboardBitmap();
  ASSERT_EQ(clip.width, kRight - kLeft);
  ASSERT_EQ(clip.height, kBottom - kTop);
  EXPECT_EQ(MeanError(clip, kLeft, kTop), 0.0);
  DeleteFileA(path.c_str());
}

TEST_F(CatchScreenTest, EscClearsTheSelectionThenEndsWithFalse) {
  const std::string path = TempFolderAnsi() + "clipshot_esc.jpg";
  DeleteFileA(path.c_str());
  const bool saved = Run(path.c_str(), [](Driver& d) {
    SelectRegion(d);
    d.Key(VK_RETURN);  // Enter never ends the call
    d.ExpectTip(clipshot::TipText(false, true), "after Enter");
    d.Key(VK_ESCAPE);
    d.ExpectTip(clipshot::TipText(false, false), "after the first Esc");
    if (!d.DialogVisible()) d.Fail("the first Esc ended the call");
    d.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(saved);
  EXPECT_EQ(lastError_, static_cast<DWORD>(ERROR_CANCELLED));
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ClipboardBitmap().width, 0);
}

TEST_F(CatchScreenTest, TheRubberBandHoldsTheMouseUntilReleased) {
  const bool saved = Run((TempFolderAnsi() + "clipshot_band.jpg").c_str(), [](Driver& d) {
    d.MoveTo(kAnchorX, kAnchorY);
    d.Button(MOUSEEVENTF_LEFTDOWN);
    d.MoveTo(kRight, kBottom);
    // A release elsewhere (another monitor, over another window) still reaches the dialog.
    if (d.CaptureHolder() != d.dialog()) d.Fail("no mouse capture while drawing");
    d.Button(MOUSEEVENTF_LEFTUP);
    if (!Driver::WaitUntil([&] { return d.CaptureHolder() == nullptr; })) d.Fail("capture kept after the release");
    d.ExpectTip(clipshot::TipText(false, true), "after the release");
    d.Key(VK_ESCAPE);
    d.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(saved);
}

TEST_F(CatchScreenTest, RightClickWithoutSelectionEnds) {
  const bool saved = Run((TempFolderAnsi() + "clipshot_right.jpg").c_str(), [](Driver& d) {
    d.MoveTo(700, 600);
    d.Button(MOUSEEVENTF_RIGHTDOWN);
    d.Button(MOUSEEVENTF_RIGHTUP);
  });
  EXPECT_FALSE(saved);
}

TEST_F(CatchScreenTest, RightClickClearsSelectionFirst) {
  const bool saved = Run((TempFolderAnsi() + "clipshot_right2.jpg").c_str(), [](Driver& d) {
    SelectRegion(d);
    d.Button(MOUSEEVENTF_RIGHTDOWN);
    d.Button(MOUSEEVENTF_RIGHTUP);
    d.ExpectTip(clipshot::TipText(false, false), "after the first right click");
    if (!d.DialogVisible()) d.Fail("the first right click ended the call");
    d.Button(MOUSEEVENTF_RIGHTDOWN);
    d.Button(MOUSEEVENTF_RIGHTUP);
  });
  EXPECT_FALSE(saved);
}

TEST_F(CatchScreenTest, HandleDragResizesAndEscDuringADragRestores) {
  const std::string path = TempFolderAnsi() + "clipshot_resize.jpg";
  DeleteFileA(path.c_str());
  const bool saved = Run(path.c_str(), [](Driver& d) {
    SelectRegion(d);
    d.Drag(kRight, kBottom, kRight + 40, kBottom + 30);  // bottom-right handle
    // A second handle drag, abandoned with Esc while the button is still down.
    d.MoveTo(kRight + 40, kBottom + 30);
    d.Button(MOUSEEVENTF_LEFTDOWN);
    d.MoveTo(kRight + 200, kBottom + 200);
    d.Key(VK_ESCAPE);
    d.Button(MOUSEEVENTF_LEFTUP);
    Sleep(GetDoubleClickTime() + 50);
    if (!d.DialogVisible()) d.Fail("Esc during a drag ended the call");
    d.DoubleClick(kInsideX, kInsideY);
  });
  EXPECT_TRUE(saved);
  const Pixels picture = DecodePicture(Wide(path));
  EXPECT_EQ(picture.width, kRight + 40 - kLeft);
  EXPECT_EQ(picture.height, kBottom + 30 - kTop);
  EXPECT_TRUE(MatchesPatternAt(picture, kLeft, kTop));
  DeleteFileA(path.c_str());
}

TEST_F(CatchScreenTest, UnwritablePathsReturnFalseButTheClipboardGetsTheRegion) {
  const std::string paths[] = {
      "C:\\clipshot-no-such-folder\\shot.jpg",  // missing folder
      TempFolderAnsi() + "clipshot_shot.xyz",   // no encoder for the extension
      TempFolderAnsi() + "clipshot_noext",      // no extension at all
  };
  for (const std::string& path : paths) {
    ClearClipboard();
    const bool saved = Run(path.c_str(), [](Driver& d) {
      SelectRegion(d);
      d.DoubleClick(kInsideX, kInsideY);
      // A failed save keeps the selection: the user may try again, or leave with Esc.
      Sleep(300);
      if (!d.DialogVisible()) d.Fail("a failed save ended the call");
      d.ExpectTip(clipshot::TipText(false, true), "after the failed save");
      d.Key(VK_ESCAPE);
      d.Key(VK_ESCAPE);
    });
    EXPECT_FALSE(saved) << path;
    EXPECT_NE(lastError_, static_cast<DWORD>(ERROR_CANCELLED)) << path;  // told apart from a cancel
    EXPECT_NE(lastError_, static_cast<DWORD>(ERROR_SUCCESS)) << path;
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    EXPECT_EQ(ClipboardBitmap().width, kRight - kLeft) << path;
  }
}

TEST_F(CatchScreenTest, SelectionMovedPartlyOffScreenSavesTheVisiblePart) {
  const std::string path = TempFolderAnsi() + "clipshot_edge.jpg";
  DeleteFileA(path.c_str());
  const bool saved = Run(path.c_str(), [](Driver& d) {
    SelectRegion(d);
    d.Drag(kInsideX, kInsideY, kInsideX - 350, kInsideY);  // now from x -46 to 150
    d.DoubleClick(100, kInsideY);
  });
  EXPECT_TRUE(saved);
  const Pixels picture = DecodePicture(Wide(path));
  ASSERT_EQ(picture.width, kRight - 350);
  ASSERT_EQ(picture.height, kBottom - kTop);
  EXPECT_TRUE(MatchesPatternAt(picture, 0, kTop));
  DeleteFileA(path.c_str());
}

TEST_F(CatchScreenTest, SelectionShapesBeforeSaving) {
  struct Case {
    const char* what;
    std::function<void(Driver&)> select;
    int left, top, right, bottom;  // the saved region
  };
  const Case cases[] = {
      // Up and to the left of the anchor: inverted while dragging, normal when copied.
      {"inverted", [](Driver& d) { d.Drag(kRight, kBottom, kAnchorX, kAnchorY); },
       kAnchorX, kAnchorY, kRight + 4, kBottom + 4},
      // A click selects 4 x 4 pixels at the click point; its bottom-right handle then grows it.
      {"click",
       [](Driver& d) {
         d.MoveTo(600, 500);
         d.Button(MOUSEEVENTF_LEFTDOWN);
         d.Button(MOUSEEVENTF_LEFTUP);
         Sleep(GetDoubleClickTime() + 50);
         d.Drag(603, 503, 700, 600);
       },
       600, 500, 701, 601},
  };
  for (const Case& c : cases) {
    const std::string path = TempFolderAnsi() + "clipshot_shape.jpg";
    DeleteFileA(path.c_str());
    const bool saved = Run(path.c_str(), [&](Driver& d) {
      c.select(d);
      d.ExpectTip(clipshot::TipText(false, true), c.what);
      d.DoubleClick((c.left + c.right) / 2, (c.top + c.bottom) / 2);
    });
    EXPECT_TRUE(saved) << c.what;
    const Pixels picture = DecodePicture(Wide(path));
    EXPECT_EQ(picture.width, c.right - c.left) << c.what;
    EXPECT_EQ(picture.height, c.bottom - c.top) << c.what;
    EXPECT_TRUE(MatchesPatternAt(picture, c.left, c.top)) << c.what;
    DeleteFileA(path.c_str());
  }
}

TEST_F(CatchScreenTest, CursorsFollowTheHandlesAndTipBoxStepsAside) {
  auto cursor = [](int id) { return LoadCursorW(module_, MAKEINTRESOURCEW(id)); };
  for (int id : {IDC_CURSOR_CAPTURE, IDC_CURSOR_SIZE_NWSE, IDC_CURSOR_SIZE_NESW, IDC_CURSOR_MOVE,
                 IDC_CURSOR_SIZE_WE, IDC_CURSOR_SIZE_NS}) {
    ASSERT_TRUE(cursor(id)) << id;
  }
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(cursor(IDC_CURSOR_CAPTURE), &info));
  EXPECT_EQ(info.xHotspot, 2u);
  EXPECT_EQ(info.yHotspot, 4u);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);

  const bool saved = Run((TempFolderAnsi() + "clipshot_cursor.jpg").c_str(), [&](Driver& d) {
    auto expectCursor = [&](int x, int y, int id) {
      d.MoveTo(x, y + 1);
      d.MoveTo(x, y);
      const bool shown = Driver::WaitUntil([&] {
        CURSORINFO ci = {};
        ci.cbSize = sizeof(ci);
        return GetCursorInfo(&ci) && ci.hCursor == cursor(id);
      });
      if (!shown) {
        d.Fail("cursor at " + std::to_string(x) + "," + std::to_string(y) + " is not " +
               std::to_string(id));
      }
    };
    expectCursor(700, 600, IDC_CURSOR_CAPTURE);
    SelectRegion(d);
    expectCursor(kRight, kBottom, IDC_CURSOR_SIZE_NWSE);
    expectCursor(kLeft - 1, kTop - 1, IDC_CURSOR_SIZE_NWSE);
    expectCursor(kRight, kTop - 1, IDC_CURSOR_SIZE_NESW);
    expectCursor((kLeft + kRight) / 2, kTop - 1, IDC_CURSOR_SIZE_NS);
    expectCursor(kLeft - 1, (kTop + kBottom) / 2, IDC_CURSOR_SIZE_WE);
    expectCursor(kInsideX, kInsideY, IDC_CURSOR_MOVE);
    expectCursor(700, 600, IDC_CURSOR_CAPTURE);

    // The first move over the tip box leaves it in place, the next one sends it to the right.
    HWND tip = GetDlgItem(d.dialog(), IDC_TIP_BOX);
    d.MoveTo(60, 60);
    d.MoveTo(62, 62);
    RECT r = {};
    const bool stepped = Driver::WaitUntil([&] {
      return GetWindowRect(tip, &r) && r.left == ScreenWidth() - 180 && r.top == 10;
    });
    if (!stepped) {
      d.Fail("tip box at " + std::to_string(r.left) + "," + std::to_string(r.top));
    }
    d.Key(VK_ESCAPE);
    d.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(saved);
}

TEST_F(CatchScreenTest, NullPathReturnsFalseAtOnce) {
  EXPECT_FALSE(catchScreen_(nullptr));
}

}  // namespace
