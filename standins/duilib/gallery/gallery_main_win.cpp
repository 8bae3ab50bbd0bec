// The gallery program: shows every control kind of the toolkit.
#include <windows.h>

#include "standins/duilib/gallery/gallery_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  DuiLib::CPaintManagerUI::SetInstance(instance);
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::CPaintManagerUI::GetInstancePath() + L"duilib_skin\\");
  if (!duigallery::CGalleryWnd::Open(true)) return 1;
  return DuiLib::CPaintManagerUI::MessageLoop();
}
