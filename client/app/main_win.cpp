// 鹬鹬-商家版: the program entry. Decides whether this process may run (one instance per
// desktop unless restarted with "update"), sets the paths, makes sure the desktop shortcut
// exists, starts the picture connection, creates the main window hidden, runs the login window
// and then the message loop until the main window ends it.
#include <windows.h>
#include <objbase.h>

#include <string>

#include "base/text.h"
#include "client/app/client_services_win.h"
#include "client/app/platform_win.h"
#include "client/app/startup_rules.h"
#include "client/ui/frame/frame_wnd_win.h"
#include "client/ui/update/update_install.h"
#include "standins/duilib/duilib_win.h"

namespace {

const wchar_t kShortcutName[] = L"鹬鹬-商家版";

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  using namespace yy::client;
  const bool updateMode = StartsInUpdateMode(yy::WideToUtf8(commandLine ? commandLine : L"").value_or(""));
  if (!updateMode && BringBackRunningInstance()) return 0;

  InstanceMutex mutex;
  if (mutex.existedBefore() && !updateMode) {
    // 程序已经运行，不能同时运行多个，可能缩小到右下角了 / 提示
    DuiLib::UIMessageBox(nullptr, L"程序已经运行，不能同时运行多个，可能缩小到右下角了", L"提示", MB_OK);
    return 0;
  }

  DuiLib::CPaintManagerUI::SetInstance(instance);
  const std::wstring folder = ProgramFolder();
  // An update that a killed process left half-applied is completed or undone before anything
  // loads its files (only one instance gets here, or the one its installer started).
  RecoverInterruptedUpdate(UpdateJournalPath(folder));
  DuiLib::CPaintManagerUI::SetResourcePath(folder + L"..\\skinsaler\\");

  if (FAILED(CoInitialize(nullptr))) return 0;
  if (!DesktopShortcutExists(kShortcutName)) CreateDesktopShortcut();

  {
    ProgramServices services(folder);
    services.StartPictureThreads();

    auto* frame = new CFrameWindowWnd(services);  // deletes itself when its window is gone
    HWND main = frame->CreateHidden();
    if (main) {
      services.SetMainWindow(main);
      frame->ShowLoginWindow();
      DuiLib::CPaintManagerUI::MessageLoop();
      if (IsWindow(main)) DestroyWindow(main);  // a quit from the login or update window
    } else {
      delete frame;
    }
    services.SetAppStopping();
    services.Stop();
  }
  CoUninitialize();
  return 0;
}
