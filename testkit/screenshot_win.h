// Screenshots for tests and developers: what a window really shows under Wine, as a PNG file.
#pragma once

#include <windows.h>

#include <string>

namespace yy::testkit {

// The folder screenshots go to: "screenshots" beside the running program (created on demand).
std::wstring ScreenshotFolder();

// Saves a PNG of the window's screen area (hwnd) or of the whole virtual screen (null) to
// ScreenshotFolder()\name.png. The window must be visible and on top. Returns the full path,
// or an empty string when the capture or the encoding failed.
std::wstring SaveScreenshot(HWND hwnd, const std::wstring& name);

// True when `hwnd` shows and no other window covers any of it (sampled on a grid of points):
// a screenshot of it then shows that window alone.
bool IsUncovered(HWND hwnd);

// Encodes a bitmap as PNG through GDI+. False when GDI+ or its PNG encoder is missing.
bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path);

// Runs the message loop of this thread for about `milliseconds` so windows paint and timers fire.
void PumpMessages(DWORD milliseconds);

}  // namespace yy::testkit
