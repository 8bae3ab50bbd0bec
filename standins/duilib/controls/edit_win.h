// Edits host a native child window (EDIT for single-line text, RichEdit for multi-line text), so
// typing, selection, IME input of Chinese, the clipboard and accessibility are the system's own.
#pragma once

#include <string>

#include "standins/duilib/controls/label_win.h"

namespace DuiLib {

class UILIB_API CEditUI : public CLabelUI {
 public:
  CEditUI();
  ~CEditUI() override;
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  std::wstring GetText() const override;
  void SetText(const std::wstring& text) override;
  void SetEnabled(bool bEnable = true) override;
  void SetReadOnly(bool bReadOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetPasswordMode(bool bPassword);
  bool IsPasswordMode() const { return m_bPassword; }
  void SetNumberOnly(bool bNumberOnly);
  bool IsNumberOnly() const { return m_bNumberOnly; }
  void SetMaxChar(int nMax);
  void SetSel(int start, int end);
  void SetFocus() override;
  // Grey hint text shown while the edit is empty and has no keyboard focus (attribute prompttext).
  void SetPromptText(const std::wstring& text);
  std::wstring GetPromptText() const { return m_sPrompt; }

  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void PaintBkColor(HDC hDC) override;
  void PaintText(HDC hDC) override;
  void PaintBorder(HDC hDC) override;

  HWND GetNativeWindow() const override { return m_hwndEdit; }
  void SyncNativeWindow() override;
  void CreateNativeWindow() override;
  // Background brush and colours for WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC of the native window.
  HBRUSH OnCtlColor(HDC hdc);

 protected:
  DWORD EditStyle() const;
  void ApplyStyle();
  // Moves and shows or hides the native window over rc, clipped to `visible` (the part the
  // ancestors leave showing; hidden when nothing is); creates it the first time it is shown
  // (edits on pages never opened cost no window). Nothing happens when nothing changed.
  void PlaceNative(RECT rc, bool shown, RECT visible);
  // The hint is showing: the native window steps aside so that the toolkit draws the hint.
  bool ShowsPrompt() const;
  RECT m_rcNative = {0, 0, 0, 0};
  RECT m_rcNativeClip = {0, 0, 0, 0};  // window region, in window coordinates; empty: none
  bool m_bNativeShown = false;
  HWND m_hwndEdit = nullptr;
  HBRUSH m_hBkBrush = nullptr;
  DWORD m_dwBrushColor = 0;
  bool m_bReadOnly = false;
  bool m_bPassword = false;
  bool m_bNumberOnly = false;
  int m_nMaxChar = 255;
  std::wstring m_sPrompt;
  DWORD m_dwFocusBorderColorEdit = 0xFF1A73E8;
};

// Multi-line text. Text is always plain: setting text never interprets RTF or any other markup.
class UILIB_API CRichEditUI : public CEditUI {
 public:
  CRichEditUI();
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  std::wstring GetText() const override;
  void SetText(const std::wstring& text) override;
  void AppendText(const std::wstring& text);
  // Vertical scroll state of the text (pixels): range = total height - page, position from 0.
  int GetScrollPos() const;
  int GetScrollRange() const;
  void SetScrollPos(int pos);
  // Scrolls to the end of the text.
  void EndDown();
  void SetWantReturn(bool bWant) { m_bWantReturn = bWant; }

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // Also repaints the native window's background and text in the new state's colours.
  void SetEnabled(bool bEnable = true) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void SyncNativeWindow() override;
  void CreateNativeWindow() override;

 protected:
  void ApplyColours();

  bool m_bVScrollBar = false;
  bool m_bHScrollBar = false;
  bool m_bWantReturn = true;
  bool m_bAutoVScroll = true;
};

}  // namespace DuiLib
