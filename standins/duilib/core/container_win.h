// Containers: the generic container (children stacked on the same area), vertical and horizontal
// layouts, the tab layout (one child shown at a time) and the scroll bar.
#pragma once

#include "standins/duilib/core/control_win.h"

namespace DuiLib {

class CScrollBarUI;

class UILIB_API CContainerUI : public CControlUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  virtual CControlUI* GetItemAt(int iIndex) const;
  virtual int GetItemIndex(CControlUI* pControl) const;
  virtual int GetCount() const;
  virtual bool Add(CControlUI* pControl);
  virtual bool AddAt(CControlUI* pControl, int iIndex);
  // Removes and deletes the control (deferred while a message is being handled).
  virtual bool Remove(CControlUI* pControl);
  virtual bool RemoveAt(int iIndex);
  virtual void RemoveAll();

  RECT GetInset() const { return m_rcInset; }
  void SetInset(const RECT& rc);
  int GetChildPadding() const { return m_iChildPadding; }
  void SetChildPadding(int padding);

  // Vertical scrolling of the children (attribute vscrollbar="true").
  void EnableScrollBar(bool bEnableVertical = true);
  CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
  int GetScrollPos() const;
  int GetScrollRange() const;
  virtual void SetScrollPos(int pos);
  void LineUp();
  void LineDown();

  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void SetEnabled(bool bEnable = true) override;
  void SetPos(RECT rc) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  CControlUI* FindControlAt(POINT pt) override;
  CControlUI* FindControlByName(const std::wstring& name) override;

 protected:
  // Lays out children inside rc (the inset area); returns the content height needed.
  virtual int LayoutChildren(RECT rc);
  void PlaceFloat(CControlUI* pControl, const RECT& rcParent);
  RECT ContentRect() const;
  void ProcessScrollBar(RECT rc, int cyRequired);

  std::vector<CControlUI*> m_items;
  RECT m_rcInset = {0, 0, 0, 0};
  int m_iChildPadding = 0;
  CScrollBarUI* m_pVerticalScrollBar = nullptr;
};

class UILIB_API CVerticalLayoutUI : public CContainerUI {
 public:
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

 protected:
  int LayoutChildren(RECT rc) override;
};

class UILIB_API CHorizontalLayoutUI : public CContainerUI {
 public:
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

 protected:
  int LayoutChildren(RECT rc) override;
};

class UILIB_API CTabLayoutUI : public CContainerUI {
 public:
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl) override;
  void RemoveAll() override;
  int GetCurSel() const { return m_iCurSel; }
  // Shows child `iIndex` and hides the others. False when out of range.
  bool SelectItem(int iIndex);
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

 protected:
  int LayoutChildren(RECT rc) override;
  int m_iCurSel = -1;
};

// A vertical scroll bar, drawn thin and flat. Its owner is told through SetScrollPos.
class UILIB_API CScrollBarUI : public CControlUI {
 public:
  CScrollBarUI();
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  void SetOwner(CControlUI* pOwner) { m_pOwner = pOwner; }
  int GetScrollRange() const { return m_nRange; }
  void SetScrollRange(int nRange);
  int GetScrollPos() const { return m_nScrollPos; }
  void SetScrollPos(int nPos);  // clamps, then tells the owner
  void SetPageSize(int page) { m_nPage = page; }
  int GetLineSize() const { return m_nLineSize; }
  static int DefaultWidth() { return 10; }

  void DoEvent(TEventUI& event) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

 private:
  RECT ThumbRect() const;
  CControlUI* m_pOwner = nullptr;
  int m_nRange = 0;
  int m_nScrollPos = 0;
  int m_nPage = 100;
  int m_nLineSize = 30;
  bool m_bDragging = false;
  bool m_bHot = false;
  int m_nDragStartY = 0;
  int m_nDragStartPos = 0;
};

}  // namespace DuiLib
