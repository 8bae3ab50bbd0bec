/*
 * Shows the engine's basic dialogs: message boxes, a modal input box built at run time from an
 * in-memory dialog template, and a pump for pending messages. InputBox writes the template with
 * TemplateWriter and passes an InputState as the creation parameter. InputProc keeps that pointer
 * in DWLP_USER and, on OK, copies the edit's text into it for InputBox to return.
 */
#include "installer/basic_ui_win.h"

#include <vector>

#include "installer/win_util_win.h"

namespace installer {
namespace {

constexpr WORD kEditId = 100;

struct InputState {
  std::wstring caption, prompt, result;
  bool password = false;
};

// An in-memory dialog template: header, then each item, aligned to DWORDs.
class TemplateWriter {
 public:
  void Word(WORD w) { data_.push_back(w); }
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(const std::wstring& s) {
    for (wchar_t c : s) Word(WORD(c));
    Word(0);
  }
  // Dialog items must start on a DWORD boundary; with two-byte words, an odd count means a
  // two-byte offset, so one zero word fills it.
  void Align() {
    if (data_.size() % 2) Word(0);
  }
  // Writes one item: style (always child and visible), zero extended style, position and size in
  // dialog units, id, 0xFFFF followed by a predefined class atom, the title, and a zero word for
  // no creation data.
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const std::wstring& text) {
    Align();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    for (short v : {x, y, cx, cy}) Word(WORD(v));
    Word(id);
    Word(0xFFFF);
    Word(cls);
    Text(text);
    Word(0);
  }
  std::vector<WORD>& data() { return data_; }

 private:
  std::vector<WORD> data_;
};

INT_PTR CALLBACK InputProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  // This is null for the messages that arrive before WM_INITDIALOG, hence the checks on state
  // below.
  auto* state = reinterpret_cast<InputState*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dlg, DWLP_USER, lp);
      SetFocus(GetDlgItem(dlg, kEditId));
      // FALSE because focus was set here; TRUE would let the dialog manager move focus to its own
      // choice of control.
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK && state) {
        wchar_t buf[512] = {};
        GetDlgItemTextW(dlg, kEditId, buf, 512);
        state->result = buf;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

std::optional<std::string> InputBox(HWND owner, const std::string& caption, const std::string& prompt, bool password) {
  InputState state{W(caption), W(prompt), L"", password};
  TemplateWriter t;
  // Header: style, extended style, an item count that must match the four Item calls, position and
  // size, no menu, the default class, the title, then point size and face name because of
  // DS_SETFONT.
  t.Dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  t.Dword(0);
  t.Word(4);  // items
  for (short v : {0, 0, 230, 74}) t.Word(WORD(v));
  t.Word(0);  // menu
  t.Word(0);  // class
  t.Text(state.caption);
  t.Word(9);
  t.Text(L"宋体");
  t.Item(SS_LEFT, 8, 8, 214, 18, 0xFFFF, 0x0082, state.prompt);
  t.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (password ? ES_PASSWORD : 0), 8, 28, 214, 13, kEditId, 0x0081, L"");
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 102, 50, 60, 15, IDOK, 0x0080, L"确认输入(&O)");
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 166, 50, 56, 15, IDCANCEL, 0x0080, L"取消(&C)");
  const INT_PTR rc = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(t.data().data()),
                                             owner, InputProc, reinterpret_cast<LPARAM>(&state));
  if (rc != IDOK) return std::nullopt;
  return U(state.result);
}

std::optional<std::string> BasicUi::AskPassword(const std::string& prompt) {
  return InputBox(owner_, "请输入：", prompt, true);
}

void BasicUi::ShowMessage(const std::string& text, const std::string& caption, const std::string& icon) {
  const UINT type = icon == "error" ? MB_ICONERROR : icon == "warning" ? MB_ICONWARNING : MB_ICONINFORMATION;
  MessageBoxW(owner_, W(text).c_str(), W(caption).c_str(), MB_OK | type);
}

void BasicUi::PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The keyboard keeps working during long steps (Tab, the details button's Alt+D).
    if (owner_ && IsDialogMessageW(owner_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace installer
