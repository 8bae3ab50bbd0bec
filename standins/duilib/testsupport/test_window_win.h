// A skinned test window built from layout text, recording every notification it receives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "standins/duilib/duilib_win.h"

namespace duitest {

struct Recorded {
  std::wstring type;
  std::wstring sender;
  DuiLib::CControlUI* senderControl;
  WPARAM wParam;
};

class TestWindow : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
 public:
  explicit TestWindow(std::string layoutUtf8) : m_layout(std::move(layoutUtf8)) {}

  // Creates and shows the window (popup with caption and system menu, like the client's).
  bool Open(HWND owner = nullptr, bool show = true);

  DuiLib::CPaintManagerUI pm;
  std::vector<Recorded> events;
  std::function<void(DuiLib::TNotifyUI&)> onNotify;
  std::wstring buildError;

  void Notify(DuiLib::TNotifyUI& msg) override;
  // Events of one type, in order.
  std::vector<Recorded> Of(const std::wstring& type) const;
  DuiLib::CControlUI* Find(const wchar_t* name) { return pm.FindControl(name); }
  template <typename T>
  T* Get(const wchar_t* name, const wchar_t* iface) {
    DuiLib::CControlUI* c = pm.FindControl(name);
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
  }

 protected:
  LPCWSTR GetWindowClassName() const override { return L"UITestWindow"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  std::string m_layout;
};

// Pumps messages for `ms` milliseconds through the toolkit's filter step.
void Pump(DWORD ms = 50);

// Sends a real mouse click (button down and up messages) to a client point of the window.
void ClickAt(HWND hwnd, POINT pt, bool doubleClick = false);

// Records message boxes while alive and answers them from a script (IDOK when it runs out).
class MessageBoxRecorder {
 public:
  explicit MessageBoxRecorder(std::vector<int> answers = {});
  ~MessageBoxRecorder();
  std::vector<DuiLib::UIMessageBoxCall> calls;

 private:
  static int Hook(const DuiLib::UIMessageBoxCall& call, void* context);
  std::vector<int> m_answers;
  size_t m_next = 0;
};

// GDI objects the process holds. GetGuiResources where it works; under Wine, which answers 0
// there, the used entries of the GDI handle table that the process environment block points to.
int CountGdiObjects();

// The sample skin folder of the toolkit beside the test program (bin\duilib_skin\).
std::wstring SkinFolder();

}  // namespace duitest
