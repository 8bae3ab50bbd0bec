/*
 * Implements ProgramServices, the ClientServices the program runs with. The constructor builds the
 * main channel, the dispatcher, the session and the picture channel in the order each needs the
 * others, and wires their callbacks to whatever main window is set at the time of each call. Most
 * overrides forward to one of those objects, to init.ini through config_, or to the desktop
 * helpers. A picture saved on a receive thread is posted to the UI-thread queue before it reaches
 * the registered callback. Installing an update fills an UpdateTarget and hands the files to
 * InstallUpdate.
 */
#include "client/app/client_services_win.h"

#include <shellapi.h>

#include "base/text.h"
#include "client/app/platform_win.h"
#include "client/app/update_key.h"
#include "client/net/sinks_win.h"
#include "client/protocol/requests.h"
#include "client/ui/update/update_manifest.h"
#include "datepicker/daypick.h"

namespace yy::client {

namespace {
const wchar_t kProgramFile[] = L"鹬鹬-商家版.exe";
const wchar_t kShortcutName[] = L"鹬鹬-商家版";
// Update files are named relative to this folder by the server.
const wchar_t kUpdateFolder[] = L"c:\\";
}  // namespace

// When the init.ini path cannot be converted to UTF-8, the config falls back to a bare relative
// "init.ini".
ProgramServices::ProgramServices(const std::wstring& programFolder)
    : programFolder_(programFolder), config_(WideToUtf8(programFolder + L"init.ini").value_or("init.ini")) {
  net::MainChannelOptions options;
  // The port is read from config_ at each call of this option, not once here.
  options.port = [this] { return config_.Port(); };
  channel_ = std::make_unique<net::MainChannel>(options);
  // The sinks look the window up at each call: the channel exists before the main window.
  net::PostSink post = [this](unsigned n, std::unique_ptr<protocol::NetMsgBase> message) {
    return net::MakeWindowPostSink(mainWindow_.load())(n, std::move(message));
  };
  // Decode failures are told on the UI thread: the receive threads go on reading meanwhile.
  boxes_ = std::make_unique<net::UiThreadBoxes>([this] { return mainWindow_.load(); });
  const net::MessageBoxSink box = boxes_->Sink();
  // Built after channel_ and boxes_ and before the handlers below are set, because those handlers
  // call dispatcher_ as soon as the channel delivers a body.
  dispatcher_ = std::make_unique<net::MainDispatcher>(*channel_, post, box);
  // A received body goes to DispatchMain on the calling thread. A lost connection is only posted
  // to the main window as WM_USER + kNotifyConnectionLost, so the UI thread reacts to it.
  channel_->SetHandlers([this](uint8_t* body, size_t length) { dispatcher_->DispatchMain(body, length); },
                        [this] { PostMessageW(mainWindow_.load(), WM_USER + net::kNotifyConnectionLost, 0, 0); });
  session_ = std::make_unique<net::Session>(*channel_);
  net::PictureChannelOptions pictureOptions;
  // The pictures folder is "pis" beside the program folder. An unconvertible path gives an empty
  // folder string.
  pictureOptions.pictureFolder = WideToUtf8(programFolder + L"..\\pis\\").value_or("");
  pictures_ = std::make_unique<net::PictureChannel>(pictureOptions, box);
  // Every saved picture reaches OnPictureSaved, which moves it to the UI thread.
  pictures_->SetViewer([this](const std::string& name, int32_t flag) { OnPictureSaved(name, flag); });
}

// The destructor body runs before any member is destroyed, so Stop ends the threads while the
// objects they use still exist.
ProgramServices::~ProgramServices() { Stop(); }

// Stops the session first, then the picture channel.
void ProgramServices::Stop() {
  session_->Stop();
  pictures_->Stop();
}

bool ProgramServices::StartMainConnection() { return channel_->Start(); }

bool ProgramServices::Enqueue(std::unique_ptr<protocol::NetMsgBase> message) {
  return channel_->Enqueue(std::move(message));
}

int32_t ProgramServices::UserId() const { return channel_->userId(); }

void ProgramServices::SetSavedLogin(const protocol::LoginSnd& login) { session_->SetSavedLogin(login); }

void ProgramServices::StartHeartbeat() { session_->StartHeartbeat(); }

void ProgramServices::StartReconnect() { session_->StartReconnect(); }

void ProgramServices::SetAppStopping() { session_->SetAppStopping(); }

void ProgramServices::SetPictureServer(const std::string& address, int port) { pictures_->SetServer(address, port); }

std::string ProgramServices::SavedUserName() { return config_.UserName(); }

bool ProgramServices::SaveUserName(const std::string& gbk) { return config_.SetUserName(gbk); }

void ProgramServices::Sleep(unsigned milliseconds) { ::Sleep(milliseconds); }

// Starts a second copy of this program from its own folder with the "update" argument. The result
// only tells whether that start succeeded.
bool ProgramServices::RestartInUpdateMode() {
  return StartProgram(programFolder_ + kProgramFile, L"update");
}

void ProgramServices::OpenAddress(const std::wstring& address) {
  ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void ProgramServices::PlaySoundFile(const wchar_t* fileName) { PlayProgramSound(fileName); }

std::string ProgramServices::AdapterAddress() { return FirstAdapterAddress(); }

void ProgramServices::SetLocalClock(const SYSTEMTIME& localTime) { TrySetLocalClock(localTime); }

// The result stays 0 when ShowDayPick leaves `chosen` untouched.
int64_t ProgramServices::PickDay() {
  int64_t chosen = 0;
  ShowDayPick(30, &chosen);
  return chosen;
}

// Files are placed relative to c:\, checked against the current key and the next key, and written
// with a journal at the same path a later start settles. After the install, the shortcut is
// deleted before the program is started in update mode.
UpdateReport ProgramServices::InstallUpdateFiles(const std::vector<UpdateFile>& files) {
  UpdateTarget target;
  target.folder = std::filesystem::path(kUpdateFolder);
  target.key = RsaPublicKey::FromModulusHex(kUpdateKeyModulusHex);
  target.nextKey = RsaPublicKey::FromModulusHex(kUpdateKeyNextModulusHex);
  target.product = std::string(kMerchantProduct);
  target.runningVersion = protocol::LoginSnd::kClientVersion;
  target.programName = WideToGbkLossy(kProgramFile);
  target.startProgram = [](const std::filesystem::path& program) {
    return StartProgram(program.wstring(), L"update");
  };
  target.beforeStart = [] { DeleteShortcut(kShortcutName); };
  target.journal = std::filesystem::path(UpdateJournalPath(programFolder_));
  return InstallUpdate(files, target);
}

}  // namespace yy::client

namespace yy::client {

// Goes out on the picture connection, not the main one.
bool ProgramServices::EnqueuePicture(std::unique_ptr<protocol::NetMsgBase> message) {
  return pictures_->Enqueue(std::move(message));
}

void ProgramServices::SetPictureWritten(std::function<void(const std::string&, bool)> callback) {
  pictureWritten_ = std::move(callback);  // read on the UI thread only
}

void ProgramServices::OnPictureSaved(const std::string& name, int32_t viewerFlag) {
  // Receive thread: windows are touched on the UI thread only. Every picture is announced: a
  // set flag asks the viewer for a refresh, and the pages' picture buttons need a repaint.
  const bool forViewer = viewerFlag != 0;
  // `name` is copied into the closure, because the receive thread's string may be gone by the time
  // the UI thread runs it.
  uiThread_.Post([this, name, forViewer] {
    if (pictureWritten_) pictureWritten_(name, forViewer);
  });
}

bool ProgramServices::CaptureScreen(const std::wstring& path) { return CaptureScreenRegion(path); }

std::wstring ProgramServices::OpenFileDialog(HWND owner, const std::wstring& filter) {
  return ShowOpenFileDialog(owner, filter);
}

std::wstring ProgramServices::SaveFileDialog(HWND owner, const std::wstring& filter,
                                             const std::wstring& defaultExtension, const std::wstring& defaultName) {
  return ShowSaveFileDialog(owner, filter, defaultExtension, defaultName);
}

bool ProgramServices::CopyToClipboard(const std::wstring& text) {
  return CopyTextToClipboard(mainWindow_.load(), text);
}

// Local wall-clock time, not UTC.
SYSTEMTIME ProgramServices::Now() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  return now;
}

}  // namespace yy::client
