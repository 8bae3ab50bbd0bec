// The client's contacts with Windows outside its windows: paths, single instance, desktop
// shortcut, restarting itself, the network adapter address, the clock and sounds.
#pragma once

#include <windows.h>

#include <string>

namespace yy::client {

// The folder of the running program, with a trailing backslash.
std::wstring ProgramFolder();

// Finds a running instance's login window ("商家-登陆") or main window ("商家-鹬鹬平台"),
// brings it back (minimise, restore, show) and returns true; false when there is none.
bool BringBackRunningInstance();

// The single-instance mutex "dazedovad", held until the object goes.
class InstanceMutex {
 public:
  InstanceMutex();
  ~InstanceMutex();
  InstanceMutex(const InstanceMutex&) = delete;
  InstanceMutex& operator=(const InstanceMutex&) = delete;
  bool existedBefore() const { return existedBefore_; }

 private:
  HANDLE handle_ = nullptr;
  bool existedBefore_ = false;
};

// Desktop shortcuts named `name` + ".lnk" in the current user's desktop folder.
bool DesktopShortcutExists(const std::wstring& name);
// A link to this program (show command normal), named after the program file with "lnk" for
// its extension. COM must be initialised on this thread. False when it could not be made.
bool CreateDesktopShortcut();
void DeleteShortcut(const std::wstring& name);

// Starts `program` with `arguments` (the path is quoted), shown normally. False on failure.
bool StartProgram(const std::wstring& program, const std::wstring& arguments);

// The first network adapter's address as "AA-BB-CC-DD-EE-FF", or empty when there is none.
std::string FirstAdapterAddress();

// Sets the local clock; fails silently when the process may not. A clock less than five seconds
// off is left as it is.
void TrySetLocalClock(const SYSTEMTIME& localTime);

// Plays a sound file of the program folder asynchronously, never the default sound.
void PlayProgramSound(const wchar_t* fileName);

}  // namespace yy::client
