/*
 * Builds picture folder paths from the services' program folder and clock. It makes today's
 * folders when they are missing and refuses task picture names that are not plain file names.
 */
#include "client/ui/pictures/picture_folders_win.h"

#include <cwchar>

#include "base/text.h"
#include "client/net/picture_store.h"
#include "client/ui/common/form_values.h"

namespace yy::client {

namespace {

bool MakeFolder(const std::wstring& path) {
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

std::wstring DayName(const SYSTEMTIME& day) {
  wchar_t text[16];
  // Eight digits plus the terminator fit the 16-character buffer; 2016-05-20 gives 20160520.
  swprintf(text, 16, L"%04u%02u%02u", day.wYear, day.wMonth, day.wDay);
  return text;
}

std::wstring TodayPictureFolder(ClientServices& services, PictureRoot root) {
  const std::wstring base = services.ProgramFolder() + (root == PictureRoot::kTasks ? L"..\\pis\\" : L"..\\pic\\");
  const std::wstring folder = base + DayName(services.Now()) + L"\\";
  // MakeFolder makes one level only, so the root is made before the day folder, and the program
  // folder's parent must already exist.
  if (!MakeFolder(base) || !MakeFolder(folder)) return std::wstring();
  return folder;
}

std::wstring TaskPicturePath(ClientServices& services, const std::string& gbkName) {
  // A name shorter than 8 characters becomes its own day folder, as ab.jpg does. Both the name and
  // the day become path components, so both are checked.
  const std::string day = GbkFirstChars(gbkName, 8);
  if (!net::IsPlainFileName(gbkName) || !net::IsPlainFileName(day)) return std::wstring();
  return services.ProgramFolder() + L"..\\pis\\" + GbkToWideLossy(day) + L"\\" + GbkToWideLossy(gbkName);
}

}  // namespace yy::client
