// What the client's windows ask of the rest of the program: the main connection and session,
// init.ini, and the few process-wide effects (restart, sounds, clock, web pages, the date
// picker, installing an update). The program wires the real ones (client/app); tests give a fake,
// so every window runs in-process without a server.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/protocol/net_msg.h"
#include "client/protocol/requests.h"
#include "client/ui/update/update_install.h"

namespace yy::client {

class ClientServices {
 public:
  virtual ~ClientServices() = default;

  // ---- Main connection and session ----
  // Connects the main channel (true at once when it is connected already).
  virtual bool StartMainConnection() = 0;
  // Queues a request; the channel owns it from here. False when it was refused.
  virtual bool Enqueue(std::unique_ptr<protocol::NetMsgBase> message) = 0;
  virtual int32_t UserId() const = 0;
  // The credentials kept in memory for automatic re-login.
  virtual void SetSavedLogin(const protocol::LoginSnd& login) = 0;
  // Starts the heartbeat unless it runs already.
  virtual void StartHeartbeat() = 0;
  // After a lost connection: reconnect and log in again in the background.
  virtual void StartReconnect() = 0;
  // Forced logout or exit: the background threads end.
  virtual void SetAppStopping() = 0;
  virtual void SetPictureServer(const std::string& address, int port) = 0;

  // ---- init.ini ----
  virtual std::string SavedUserName() = 0;  // GBK
  // False when init.ini could not be written.
  virtual bool SaveUserName(const std::string& gbk) = 0;

  // ---- Process ----
  virtual void Sleep(unsigned milliseconds) = 0;
  // Starts this program again with "update" (a new login window; the single-instance checks are
  // skipped because this process still holds them while it ends).
  virtual bool RestartInUpdateMode() = 0;
  // Opens an address (web page, contact link) with the shell's "open" verb.
  virtual void OpenAddress(const std::wstring& address) = 0;
  // Plays a sound file of the program folder asynchronously, never the default sound.
  virtual void PlaySoundFile(const wchar_t* fileName) = 0;
  // The first network adapter's address "AA-BB-..." or empty.
  virtual std::string AdapterAddress() = 0;
  // Sets the local clock; failing silently.
  virtual void SetLocalClock(const SYSTEMTIME& localTime) = 0;
  // The date picker: 30 days back; returns the chosen local midnight (seconds since 1970), or 0.
  virtual int64_t PickDay() = 0;
  // Verifies and installs the files of an update; starts the client program on success.
  virtual UpdateReport InstallUpdateFiles(const std::vector<UpdateFile>& files) = 0;

  // ---- Picture connection ----
  // Queues a request on the picture connection; it owns it from here. False when refused.
  virtual bool EnqueuePicture(std::unique_ptr<protocol::NetMsgBase> message) = 0;
  // Called on the UI thread (the picture connection posts, it never touches windows) after it
  // wrote a downloaded picture; the name is a plain file name, `forViewer` tells whether its
  // request carried the viewer's flag (pages showing the picture on a button need a repaint too).
  virtual void SetPictureWritten(std::function<void(const std::string& gbkName, bool forViewer)> callback) = 0;

  // ---- Screen, files, clipboard ----
  // Lets the user select a screen region and saves it as a JPEG at `path`; true when a picture
  // was saved. The caller hides its windows first.
  virtual bool CaptureScreen(const std::wstring& path) = 0;
  // The open-file and save-file dialogs; the chosen path, or empty when cancelled. `filter` in
  // the "Text (*.x)|*.x||" form; the save dialog asks before replacing a file.
  virtual std::wstring OpenFileDialog(HWND owner, const std::wstring& filter) = 0;
  virtual std::wstring SaveFileDialog(HWND owner, const std::wstring& filter, const std::wstring& defaultExtension,
                                      const std::wstring& defaultName) = 0;
  // Puts `text` on the clipboard (CF_UNICODETEXT and CF_TEXT); false when that failed.
  virtual bool CopyToClipboard(const std::wstring& text) = 0;

  // ---- Folders, clock, settings ----
  // The program folder, ending with a backslash; pictures live in "..\pis\" and "..\pic\" from it.
  virtual std::wstring ProgramFolder() = 0;
  // The local time now.
  virtual SYSTEMTIME Now() = 0;
  // init.ini's section MAIN (GBK values): CZBANK, OUTNAME1-5, CUROUTNAME, TIXIAN.
  virtual std::string ConfigValue(const std::string& key) = 0;
  // False when the file could not be written.
  virtual bool SetConfigValue(const std::string& key, const std::string& gbkValue) = 0;
};

}  // namespace yy::client
