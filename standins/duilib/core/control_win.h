// CControlUI: a node of a window's control tree, with a parent and a manager. Layout is two-pass
// (EstimateSize, then SetPos); painting runs in fixed steps: background colour, background image,
// state image, text, border.
#pragma once

#include <string>
#include <vector>

#include "standins/duilib/core/base_win.h"

namespace DuiLib {

class CPaintManagerUI;

class UILIB_API CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // ---- Identity ----
  virtual std::wstring GetName() const { return m_sName; }
  virtual void SetName(const std::wstring& name) { m_sName = name; }
  virtual LPCWSTR GetClass() const;  // "ControlUI", "ButtonUI", "ListUI", ...
  // This control as the named interface ("Control", "Button", "Option", "List"...) or null.
  virtual void* GetInterface(const std::wstring& name);

  CPaintManagerUI* GetManager() const { return m_pManager; }
  virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
  CControlUI* GetParent() const { return m_pParent; }

  // ---- Text and data ----
  virtual std::wstring GetText() const;
  virtual void SetText(const std::wstring& text);
  std::wstring GetToolTip() const { return m_sToolTip; }
  void SetToolTip(const std::wstring& text) { m_sToolTip = text; }
  // The tool tip for a point over the control (a list: the full text of a cut cell).
  virtual std::wstring GetToolTipAt(POINT) { return m_sToolTip; }
  UINT_PTR GetTag() const { return m_pTag; }
  void SetTag(UINT_PTR tag) { m_pTag = tag; }
  std::wstring GetUserData() const { return m_sUserData; }
  void SetUserData(const std::wstring& data) { m_sUserData = data; }

  // ---- State ----
  // Visible only when set visible and every ancestor is visible.
  virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  virtual void SetVisible(bool bVisible = true);
  virtual void SetInternVisible(bool bVisible = true);
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool bEnable = true);
  bool IsMouseEnabled() const { return m_bMouseEnabled; }
  void SetMouseEnabled(bool bEnable = true) { m_bMouseEnabled = bEnable; }
  bool IsFocused() const { return m_bFocused; }
  virtual void SetFocus();
  bool IsFloat() const { return m_bFloat; }
  void SetFloat(bool bFloat = true);

  // ---- Look ----
  void SetBkColor(DWORD argb);
  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkImage(const std::wstring& image);
  std::wstring GetBkImage() const { return m_sBkImage; }
  void SetBorderColor(DWORD argb);
  void SetBorderSize(int size);
  void SetBorderRound(SIZE round);

  // ---- Position ----
  const RECT& GetPos() const { return m_rcItem; }
  virtual void SetPos(RECT rc);
  int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
  int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
  int GetFixedWidth() const { return m_cxyFixed.cx; }
  void SetFixedWidth(int cx);
  int GetFixedHeight() const { return m_cxyFixed.cy; }
  void SetFixedHeight(int cy);
  // Limits a layout keeps the control within (0 maximum = none).
  int GetMinWidth() const { return m_cxyMin.cx; }
  int GetMaxWidth() const { return m_cxyMax.cx; }
  int GetMinHeight() const { return m_cxyMin.cy; }
  int GetMaxHeight() const { return m_cxyMax.cy; }
  RECT GetPadding() const { return m_rcPadding; }
  void SetPadding(const RECT& rc);
  RECT GetFloatPos() const { return m_rcFloat; }
  // The size the control wants: 0 in a dimension means "stretch".
  virtual SIZE EstimateSize(SIZE szAvailable);

  // ---- Behaviour ----
  // What a click does ("click" for buttons). False when the control is disabled or hidden.
  virtual bool Activate();
  virtual void DoEvent(TEventUI& event);
  virtual void SetAttribute(const std::wstring& name, const std::wstring& value);
  // Child at the client point (this control, one of its children, or null).
  virtual CControlUI* FindControlAt(POINT pt);
  // Depth-first search by name.
  virtual CControlUI* FindControlByName(const std::wstring& name);
  virtual void Invalidate();
  void NeedUpdate();        // this control's size changed: re-layout
  void NeedParentUpdate();  // same as NeedUpdate
  // Whether a point over this control should show the hand cursor.
  virtual bool WantsHandCursor(POINT pt) { return false; }

  // ---- Painting ----
  virtual void DoPaint(HDC hDC, const RECT& rcPaint);
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  virtual void PaintBorder(HDC hDC);
  // The keyboard-focus mark, when the manager says it is to be shown.
  void PaintFocusMark(HDC hDC);

  // Native child window support (edits); null for drawn controls.
  virtual HWND GetNativeWindow() const { return nullptr; }
  virtual void SyncNativeWindow() {}
  virtual void CreateNativeWindow() {}

 protected:
  friend class CPaintManagerUI;

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  std::wstring m_sName;
  std::wstring m_sText;
  std::wstring m_sToolTip;
  std::wstring m_sUserData;
  UINT_PTR m_pTag = 0;
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  RECT m_rcItem = {0, 0, 0, 0};
  RECT m_rcPadding = {0, 0, 0, 0};
  RECT m_rcFloat = {0, 0, 0, 0};
  SIZE m_cxyFixed = {0, 0};
  SIZE m_cxyMin = {0, 0};
  SIZE m_cxyMax = {0, 0};
  DWORD m_dwBackColor = 0;
  DWORD m_dwBackColor2 = 0;
  DWORD m_dwBorderColor = 0;
  DWORD m_dwFocusBorderColor = 0;
  int m_nBorderSize = 0;
  SIZE m_cxyBorderRound = {0, 0};
  std::wstring m_sBkImage;
};

}  // namespace DuiLib
