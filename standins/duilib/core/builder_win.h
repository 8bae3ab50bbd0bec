// CDialogBuilder: builds a control tree from an XML layout file of the resource folder.
#pragma once

#include <string>

#include "standins/duilib/core/base_win.h"

namespace DuiLib {

class CControlUI;

// Creates controls for element names the toolkit does not know; null to refuse.
class UILIB_API IDialogBuilderCallback {
 public:
  virtual CControlUI* CreateControl(LPCWSTR pstrClass) = 0;

 protected:
  ~IDialogBuilderCallback() = default;
};

class UILIB_API CDialogBuilder {
 public:
  // Reads xmlFile (relative to the resource path unless absolute), applies the window-level
  // values (size, caption, sizebox, roundcorner, mininfo, maxinfo, fonts) to the manager and
  // returns the root control, or null on any error (see GetLastErrorMessage). Include elements
  // (<Include source="page.xml"/>) pull in other files.
  CControlUI* Create(const std::wstring& xmlFile, CPaintManagerUI* pManager,
                     IDialogBuilderCallback* pCallback = nullptr);
  // The same from UTF-8 text in memory; `sourceName` names it in error messages.
  CControlUI* CreateFromText(const std::string& utf8, CPaintManagerUI* pManager,
                             const std::wstring& sourceName = L"(text)",
                             IDialogBuilderCallback* pCallback = nullptr);
  // "file:line: what went wrong", empty after a success.
  std::wstring GetLastErrorMessage() const { return m_sError; }

 private:
  std::wstring m_sError;
};

}  // namespace DuiLib
