/*
 * Builds the web site address, the rules page address and the service site name from build-time
 * defines, which fall back to defaults when unset, converting their UTF-8 text to wide strings.
 */
#include "client/ui/common/ui_settings.h"

#include "base/text.h"

#ifndef YY_WEB_SITE
#define YY_WEB_SITE "https://www.yuyu.example/"
#endif
#ifndef YY_KEFU_SITE_NAME
#define YY_KEFU_SITE_NAME "yuyu"
#endif

namespace yy::client {

std::wstring WebSiteAddress() {
  std::wstring site = Utf8ToWide(YY_WEB_SITE).value_or(L"");
  // The slash lets RulesPageAddress append the page name directly; text that fails to convert
  // stays empty and gets no slash.
  if (!site.empty() && site.back() != L'/') site += L'/';
  return site;
}

std::wstring RulesPageAddress() { return WebSiteAddress() + L"rules.html"; }

std::wstring KefuSiteName() { return Utf8ToWide(YY_KEFU_SITE_NAME).value_or(L""); }

}  // namespace yy::client
