// ClipShot.dll for its callers: link the ClipShot target (its import library binds the call to
// the plain export name), or look "CatchScreen" up with GetProcAddress. See README.md.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Lets the user select a region of the primary screen and saves it at `path` (ANSI, the calling
// thread's code page; the extension picks the format). True when the picture file was written.
// Modal: call it from a UI thread, with the caller's own windows hidden.
__declspec(dllimport) bool __cdecl CatchScreen(const char* path);

#ifdef __cplusplus
}
#endif
