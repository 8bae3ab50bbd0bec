// Where pictures live, relative to the program folder: "..\pis\" + a day "YYYYMMDD" for task,
// review and chat pictures, "..\pic\" + a day for identity pictures. Pages build their paths
// here; folders are created when missing.
#pragma once

#include <string>

#include "client/ui/common/client_services_win.h"

namespace yy::client {

enum class PictureRoot { kTasks, kIdentity };  // "..\pis\", "..\pic\"

// "YYYYMMDD" of a day.
std::wstring DayName(const SYSTEMTIME& day);

// Today's folder of `root`, ending with a backslash, created when missing; empty when it cannot
// be made.
std::wstring TodayPictureFolder(ClientServices& services, PictureRoot root);

// The file of a task picture the server named: "..\pis\" + its first 8 characters + "\" + the
// name. Empty for a name that is not a plain file name (separators, "..", drives, devices): a
// name from the server never leads outside the picture folder.
std::wstring TaskPicturePath(ClientServices& services, const std::string& gbkName);

}  // namespace yy::client
