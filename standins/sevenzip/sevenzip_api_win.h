// The exported interface of 7-zip32.dll, the archiver library the installer loads:
//
//   int WINAPI SevenZip(HWND owner, LPCSTR commandLine, LPSTR output, DWORD outputSize);
//     Runs one command (see command_line.h; texts in the ANSI code page). Returns 0 when every
//     selected item was extracted, otherwise one of the SEVENZIP_ERROR_ codes. output receives
//     the messages (skipped or failed items), NUL-terminated and cut to outputSize.
//
//   BOOL WINAPI SevenZipSetOwnerWindowEx(HWND owner, LPARCHIVERPROC proc);
//     Registers proc (or removes it, with null) as the progress callback of later SevenZip calls.
//     proc(owner, message, state, info) is called with message = RegisterWindowMessage
//     ("wm_arcextract") and info pointing to an EXTRACTINGINFOEX: once per file when it starts
//     (ARCEXTRACT_BEGIN, dwWriteSize 0), after every block written (ARCEXTRACT_INPROCESS) and when
//     the file is in place (ARCEXTRACT_END, dwWriteSize = dwFileSize). szDestFileName is the
//     file's full path, szSourceFileName its name in the archive; sizes above 4 GiB read
//     0xFFFFFFFF. Returning FALSE stops the extraction (SevenZip then returns
//     SEVENZIP_ERROR_CANCELLED).
#pragma once

#include <windows.h>

#define FNAME_MAX32 512

#define ARCEXTRACT_BEGIN 0
#define ARCEXTRACT_INPROCESS 1
#define ARCEXTRACT_END 2

#define SEVENZIP_ERROR_WARNING 1     // some items skipped (unsafe names, existing files)
#define SEVENZIP_ERROR_FATAL 2       // the archive or an item could not be read or written
#define SEVENZIP_ERROR_COMMAND 7     // malformed command line
#define SEVENZIP_ERROR_MEMORY 8
#define SEVENZIP_ERROR_CANCELLED 255

typedef struct {
  DWORD dwFileSize;
  DWORD dwWriteSize;
  char szSourceFileName[FNAME_MAX32 + 1];
  char dummy1[3];
  char szDestFileName[FNAME_MAX32 + 1];
  char dummy[3];
} EXTRACTINGINFO;

typedef struct {
  EXTRACTINGINFO exinfo;
  DWORD dwCompressedSize;
  DWORD dwCRC;
  UINT uOSType;
  WORD wRatio;
  WORD wDate;
  WORD wTime;
  char szAttribute[8];
  char szMode[8];
} EXTRACTINGINFOEX;

typedef BOOL(CALLBACK* LPARCHIVERPROC)(HWND owner, UINT message, UINT state, LPVOID info);

extern "C" {
int WINAPI SevenZip(HWND owner, LPCSTR commandLine, LPSTR output, DWORD outputSize);
BOOL WINAPI SevenZipSetOwnerWindowEx(HWND owner, LPARCHIVERPROC proc);
}
