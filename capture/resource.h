// Resource ids of ClipShot.dll, shared by the resource script and the code.
#pragma once

#define IDD_CATCH_SCREEN 9
#define IDC_TIP_BOX 5000
#define IDC_CURSOR_CAPTURE 5001
#define IDC_CURSOR_SIZE_NWSE 5002
#define IDC_CURSOR_SIZE_NESW 5004
#define IDC_CURSOR_MOVE 5005
#define IDC_CURSOR_SIZE_WE 5006
#define IDC_CURSOR_SIZE_NS 5007
