// Addresses and names that are build settings (CMake cache variables YY_WEB_SITE and
// YY_KEFU_SITE_NAME), not part of the program's logic.
#pragma once

#include <string>

namespace yy::client {

// The platform's web site, with a trailing slash.
std::wstring WebSiteAddress();
// The platform's rules page: the site's "rules.html".
std::wstring RulesPageAddress();
// The site name the instant-messaging client shows for a service chat.
std::wstring KefuSiteName();

}  // namespace yy::client
