// Text controls: the label (plain or HTML text with links), the button and the option
// (check box, or radio button when it has a group).
#pragma once

#include <string>

#include "standins/duilib/core/control_win.h"

namespace DuiLib {

class UILIB_API CLabelUI : public CControlUI {
 public:
  CLabelUI();
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  void SetText(const std::wstring& text) override;
  // HTML text: <a href="v">text</a> links and plain text only. A click on a link of a label sends
  // "link" with the link's index; buttons send "click".
  void SetShowHtml(bool bShowHtml = true);
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetTextPadding(RECT rc);
  RECT GetTextPadding() const { return m_rcTextPadding; }
  void SetTextStyle(UINT uStyle);  // DT_* flags
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD argb);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD argb);
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  // Link `i` of the text as href="value" (value decoded), empty when there is none.
  std::wstring GetLinkContent(int iIndex) const;
  int GetLinkCount() const;

  SIZE EstimateSize(SIZE szAvailable) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintText(HDC hDC) override;
  bool WantsHandCursor(POINT pt) override;

 protected:
  // The link under the point (index), or -1.
  int HitLink(POINT pt);
  virtual DWORD CurrentTextColor() const;
  void PaintLabelText(HDC hDC, DWORD color, RECT rc);
  RECT TextRect() const;

  bool m_bShowHtml = false;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  DWORD m_dwLinkColor = 0xFF1A73E8;
  DWORD m_dwLinkHoverColor = 0xFF0B57D0;
  int m_iFont = -1;
  int m_iHotLink = -1;
  bool m_bAutoCalcWidth = false;
};

class UILIB_API CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;

  std::wstring GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(const std::wstring& image);
  std::wstring GetHotImage() const { return m_sHotImage; }
  void SetHotImage(const std::wstring& image);
  std::wstring GetPushedImage() const { return m_sPushedImage; }
  void SetPushedImage(const std::wstring& image);
  std::wstring GetDisabledImage() const { return m_sDisabledImage; }
  void SetDisabledImage(const std::wstring& image);
  void SetHotTextColor(DWORD argb) { m_dwHotTextColor = argb; }
  void SetHotBkColor(DWORD argb) { m_dwHotBkColor = argb; }

  bool IsHot() const { return (m_uButtonState & kHot) != 0; }
  bool IsPushed() const { return (m_uButtonState & kPushed) != 0; }

  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;
  bool WantsHandCursor(POINT pt) override;

 protected:
  DWORD CurrentTextColor() const override;
  // Neither images nor colours in the skin: the toolkit's own flat button look.
  bool UsesDefaultLook() const;
  enum : UINT { kHot = 1, kPushed = 2, kCaptured = 4 };
  UINT m_uButtonState = 0;
  std::wstring m_sNormalImage, m_sHotImage, m_sPushedImage, m_sDisabledImage, m_sFocusedImage;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwHotBkColor = 0;
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwDisabledBkColor = 0;
};

class UILIB_API COptionUI : public CButtonUI {
 public:
  COptionUI();
  ~COptionUI() override;
  LPCWSTR GetClass() const override;
  void* GetInterface(const std::wstring& name) override;

  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  // A click selects (in a group) or toggles, sends "selectchanged", then "click".
  bool Activate() override;
  bool IsSelected() const { return m_bSelected; }
  // Changes the state; a change sends "selectchanged" (bTriggerEvent) and, in a group, clears the
  // other options of the group.
  virtual void Selected(bool bSelected, bool bTriggerEvent = true);
  std::wstring GetGroup() const { return m_sGroupName; }
  // Where the group lives: options of one group name on different pages of a tab layout are
  // separate groups. The page holding the option, or the top of its tree.
  CControlUI* GetGroupScope() const;
  void SetGroup(const std::wstring& group);
  std::wstring GetSelectedImage() const { return m_sSelectedImage; }
  void SetSelectedImage(const std::wstring& image);

  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 protected:
  bool HasImages() const;
  DWORD CurrentTextColor() const override;
  bool m_bSelected = false;
  std::wstring m_sGroupName;
  std::wstring m_sSelectedImage, m_sSelectedHotImage;
  DWORD m_dwSelectedTextColor = 0;
  DWORD m_dwSelectedBkColor = 0;
};

}  // namespace DuiLib
