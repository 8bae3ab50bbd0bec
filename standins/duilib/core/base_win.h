// Basic declarations shared by the whole toolkit: the export macro, notifications, listener and
// filter interfaces, raw control events, and the one message-box function of the program.
#pragma once

#include <windows.h>

#include <string>

#ifdef DUILIB_BUILD
#define UILIB_API __declspec(dllexport)
#else
#define UILIB_API __declspec(dllimport)
#endif

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

// A high-level notification, delivered to every registered INotifyUI. Types sent by the toolkit:
// "windowinit" (after the first paint), "click", "selectchanged", "itemselect" (wParam = new
// index), "itemactivate" (wParam = index), "link" (wParam = index of the link within the label or
// list row), "timer" (wParam = timer id), "textchanged", "setfocus", "killfocus", "dropdown".
struct TNotifyUI {
  std::wstring sType;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class UILIB_API INotifyUI {
 public:
  virtual void Notify(TNotifyUI& msg) = 0;

 protected:
  ~INotifyUI() = default;
};

// Sees window messages before the toolkit does. Return the answer in lResult and set bHandled to
// stop further processing.
class UILIB_API IMessageFilterUI {
 public:
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

 protected:
  ~IMessageFilterUI() = default;
};

// Raw input events inside the toolkit (controls handle them in DoEvent).
enum UIEventType {
  UIEVENT_MOUSEMOVE = 1,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_MOUSEHOVER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_DBLCLICK,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_SCROLLWHEEL,
  UIEVENT_KEYDOWN,
  UIEVENT_SETFOCUS,
  UIEVENT_KILLFOCUS,
  UIEVENT_SETCURSOR,
  UIEVENT_CAPTURELOST,  // the window lost the mouse capture during a press: end any drag
  UIEVENT_RBUTTONUP,
};

struct TEventUI {
  int Type = 0;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  WCHAR chKey = 0;
  WORD wKeyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Every message box of every window goes through this function. `caption` null means the
// system's default caption; `type` is the MessageBox type (MB_OK, MB_YESNO | MB_ICONQUESTION...).
// Returns the button pressed (IDOK, IDYES, IDNO...).
UILIB_API int UIMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// A test hook: while set, UIMessageBox calls it instead of showing a box and returns its answer.
struct UIMessageBoxCall {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  bool hasCaption = false;  // false: the system's default caption was asked for
  UINT type = 0;
};
typedef int (*UIMessageBoxHook)(const UIMessageBoxCall& call, void* context);
UILIB_API void UISetMessageBoxHook(UIMessageBoxHook hook, void* context);

}  // namespace DuiLib
