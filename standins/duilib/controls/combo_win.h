// The drop-down list (combo box): a closed box showing the chosen item's text, and a pop-up window
// listing the items (CListLabelElementUI rows) to choose from.
#pragma once

#include <string>

#include "standins/duilib/core/container_win.h"

namespace DuiLib {

// A drop-down list: items are CListLabelElementUI; choosing one sends "itemselect".
class UILIB_API CComboUI : public CContainerUI {
 public:
  CComboUI();
  ~CComboUI() override;
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  // The chosen item's text, or the text set with SetText when nothing is chosen since.
  std::wstring GetText() const override;
  void SetText(const std::wstring& text) override;
  int GetCurSel() const { return m_iCurSel; }
  // Chooses item iIndex (-1 chooses none); sends "itemselect" when bTriggerEvent.
  bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true);

  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl) override;
  bool RemoveAt(int iIndex) override;
  void RemoveAll() override;

  bool Activate() override;  // opens the drop-down
  bool IsDropped() const { return m_pWindow != nullptr; }
  void CloseDropDown();
  int GetDropItemHeight() const { return m_nItemHeight; }
  SIZE GetDropBoxSize() const { return m_szDropBox; }

  void SetPos(RECT rc) override;
  void SetEnabled(bool bEnable = true) override;
  void DoEvent(TEventUI& event) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  CControlUI* FindControlAt(POINT pt) override;
  CControlUI* FindControlByName(const std::wstring& name) override;
  SIZE EstimateSize(SIZE szAvailable) override;

 private:
  friend class CComboDropWnd;
  void Reindex();
  class CComboDropWnd* m_pWindow = nullptr;
  int m_iCurSel = -1;
  std::wstring m_sFreeText;
  bool m_bHot = false;
  int m_nItemHeight = 28;
  SIZE m_szDropBox = {0, 200};
  DWORD m_dwTextColor = 0xFF333333;
  RECT m_rcTextPadding = {8, 0, 24, 0};
  int m_iFont = -1;
};

}  // namespace DuiLib
