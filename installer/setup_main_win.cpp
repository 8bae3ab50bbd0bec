// setup.exe: the installer engine's entry point.
#include <objbase.h>
#include <windows.h>

#include "installer/basic_ui_win.h"
#include "installer/setup_engine_win.h"
#include "installer/startup_trace_win.h"
#include "installer/uninstall_win.h"
#include "installer/wizard_pages.h"

namespace {

// Libraries are loaded by full path or from the system folder only, never from the folder a
// downloaded setup.exe happens to sit in.
void RestrictDllSearch() {
  using SetDefaultFn = BOOL(WINAPI*)(DWORD);
  // The export is looked up at run time; where it exists, the default search is limited to
  // System32.
  if (auto fn = reinterpret_cast<SetDefaultFn>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"))))
    fn(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // The empty string removes the current folder from the search order.
  SetDllDirectoryW(L"");
}

// The command-line text after the program path.
std::wstring Arguments() {
  const wchar_t* p = GetCommandLineW();
  bool quoted = false;
  // Skips the program path, where blanks inside quotes do not end it: `"C:\a b\setup.exe"  /S `
  // leaves `/S` once the surrounding blanks are trimmed.
  while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
    if (*p == L'"') quoted = !quoted;
    ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  std::wstring args = p;
  while (!args.empty() && (args.back() == L' ' || args.back() == L'\t')) args.pop_back();
  return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  installer::TraceMark("main");
  RestrictDllSearch();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int code = 1;
  {
    installer::TraceMark("com");
    auto pages = installer::CreateWizardPages();
    installer::SetupEngine engine(pages->ui(), installer::EngineResources{instance});
    switch (engine.StartUp(installer::OwnPath(), Arguments())) {
      case installer::SetupEngine::StartResult::kInstaller:
        // A background install bypasses the wizard entirely.
        code = engine.background() ? installer::RunBackground(engine) : pages->Run(engine);
        break;
      case installer::SetupEngine::StartResult::kUninstaller:
        // StartUp has already released the package in this case; the uninstaller reopens its own
        // file with the same arguments.
        code = installer::RunUninstaller(instance, installer::OwnPath(), Arguments());
        break;
      case installer::SetupEngine::StartResult::kFailed:
        code = 1;
        break;
    }
  }
  installer::TraceMark("done");
  CoUninitialize();
  installer::TraceMark("exit");
  return code;
}
