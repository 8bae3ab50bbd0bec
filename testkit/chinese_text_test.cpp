// Chinese text must render as real glyphs under the test Wine prefix (locale zh_CN, CJK font):
// a window shows it for the screenshot, and each character's pixels must differ from the others
// and from a missing glyph's box.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/screenshot_win.h"

namespace {

const wchar_t kSample[] = L"\u5546\u5bb6-\u767b\u9646  \u53d1\u5e03\u6210\u529f  \u9e6c\u9e6c\u5e73\u53f0";  // 商家-登陆  发布成功  鹬鹬平台

HFONT MakeFont(const wchar_t* face, int height) {
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
}

// The pixels of one character drawn black on white in a 32 x 32 cell.
std::vector<BYTE> RenderGlyph(HFONT font, wchar_t ch) {
  const int size = 32;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT cell = {0, 0, size, size};
  FillRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 2, 2, &ch, 1);
  GdiFlush();
  std::vector<BYTE> pixels(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + size * size * 4);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

size_t InkedPixels(const std::vector<BYTE>& pixels) {
  size_t n = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) n += pixels[i] < 128;
  return n;
}

TEST(ChineseText, GlyphsAreRealNotBoxes) {
  const wchar_t chars[] = L"\u5546\u5bb6\u767b\u9646\u53d1\u5e03\u9e6c";  // 商家登陆发布鹬
  for (const wchar_t* face : {L"\u5fae\u8f6f\u96c5\u9ed1", L"\u5b8b\u4f53", L"SimSun", L"Tahoma"}) {
    HFONT font = MakeFont(face, 24);
    ASSERT_NE(font, nullptr);
    const std::vector<BYTE> missing = RenderGlyph(font, L'\xE000');  // private use: no glyph anywhere
    std::vector<std::vector<BYTE>> seen;
    for (const wchar_t* c = chars; *c; ++c) {
      std::vector<BYTE> glyph = RenderGlyph(font, *c);
      EXPECT_GT(InkedPixels(glyph), 20u) << "font " << face << " char " << int(*c);
      EXPECT_NE(glyph, missing) << "font " << face << " draws a box for " << int(*c);
      for (const auto& other : seen) EXPECT_NE(glyph, other) << "font " << face << " char " << int(*c);
      seen.push_back(glyph);
    }
    DeleteObject(font);
  }
}

LRESULT CALLBACK SampleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = MakeFont(L"\u5fae\u8f6f\u96c5\u9ed1", 28);
    HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, kSample, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(ChineseText, WindowShowsChineseForTheScreenshot) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = SampleProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ChineseTextSample";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"\u5546\u5bb6-\u767b\u9646", WS_OVERLAPPEDWINDOW,
                              40, 40, 640, 200, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  yy::testkit::PumpMessages(200);

  // The single-instance check looks windows up by their GBK titles: the ANSI view of a title set
  // in UTF-16 must be the code page 936 bytes of 商家-登陆.
  char ansi[64] = {};
  GetWindowTextA(hwnd, ansi, sizeof ansi);
  EXPECT_STREQ(ansi, "\xC9\xCC\xBC\xD2-\xB5\xC7\xC2\xBD");
  EXPECT_EQ(FindWindowA(nullptr, "\xC9\xCC\xBC\xD2-\xB5\xC7\xC2\xBD"), hwnd);
  yy::testkit::SaveScreenshot(hwnd, L"chinese_text");  // for looking at, not a check
  DestroyWindow(hwnd);
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

}  // namespace
