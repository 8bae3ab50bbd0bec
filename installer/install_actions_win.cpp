/*
 * Carries out the install's actions on the system: registry reads and writes, shell-link shortcut
 * files, the product's Uninstall key and configured commands. Registry reads go through
 * ReadString, which yields "" on any failure, so callers such as ExpandGetReg substitute an empty
 * value rather than fail. Writes of single entries use the 64-bit view on 64-bit Windows and turn
 * off reflection on the key they open. Commands are sent by form: web addresses to the shell, %ET%
 * commands to a batch file in the private folder, drive-rooted programs to ShellExecuteEx, the
 * rest to RunProcess. Waits call pump so the window stays responsive.
 */
#include "installer/install_actions_win.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdlib>

#include "base/text.h"

namespace installer {
namespace {

// "" when the key cannot be opened, the value is missing, is not REG_SZ or REG_EXPAND_SZ, or does
// not fit the buffer; expand strings are returned unexpanded.
std::string ReadString(HKEY root, const std::wstring& key, const std::wstring& value, REGSAM view) {
  HKEY k;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, &k) != ERROR_SUCCESS) return {};
  std::wstring buf(2048, L'\0');
  // One wchar_t of the 2048 is kept out of the byte count, so data stored without its own
  // terminator still ends in a zero.
  DWORD size = DWORD((buf.size() - 1) * sizeof(wchar_t)), type = 0;
  std::string out;
  if (RegQueryValueExW(k, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // size comes back in bytes; halving it gives characters, and the stored terminators are then
    // trimmed.
    buf.resize(size / sizeof(wchar_t));
    while (!buf.empty() && buf.back() == L'\0') buf.pop_back();
    out = U(buf);
  }
  RegCloseKey(k);
  return out;
}

// Looked up at run time; where advapi32 has no such export, nothing is done.
void DisableReflection(HKEY key) {
  using Fn = LONG(WINAPI*)(HKEY);
  if (auto fn = reinterpret_cast<Fn>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegDisableReflectionKey"))))
    fn(key);
}

// ASCII-only case folding: other bytes must match exactly.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

}  // namespace

std::string ReadUninstallLocation(const std::string& productName) {
  // An empty name would otherwise open the Uninstall key itself.
  if (productName.empty()) return {};
  return ReadString(HKEY_LOCAL_MACHINE, W(kUninstallKeyPrefix + productName), L"InstallLocation", 0);
}

// Only the first "GetReg(" is expanded, up to the first ')' after it; the 7 characters of
// "GetReg(" are skipped before handing the rest to RegistryRoot. An unknown root or a key path
// without a backslash replaces the call with "".
std::string ExpandGetReg(const std::string& text) {
  const size_t at = text.find("GetReg(");
  if (at == std::string::npos) return text;
  const size_t close = text.find(')', at);
  if (close == std::string::npos) return text;
  std::string keyPath;
  const int root = RegistryRoot(text.substr(at + 7, close - at - 7), &keyPath);
  std::string value;
  const size_t slash = keyPath.rfind('\\');
  if (root && slash != std::string::npos)
    value = ReadString(RootKey(root), W(keyPath.substr(0, slash)), W(keyPath.substr(slash + 1)), 0);
  return text.substr(0, at) + value + text.substr(close + 1);
}

bool CreateShortcutFile(const ShortcutOptions& shortcut) {
  const std::wstring link = W(shortcut.link);
  // An existing link goes first, so a failed save leaves no link at that place.
  DeleteFileW(link.c_str());
  CreateFolderLevels(FolderOf(link));
  IShellLinkW* shellLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shellLink))))
    return false;
  shellLink->SetPath(W(shortcut.target).c_str());
  shellLink->SetWorkingDirectory(W(shortcut.workingDir).c_str());
  if (!shortcut.icon.empty()) {
    shellLink->SetIconLocation(W(shortcut.icon).c_str(), 0);
  } else {
    // Without a configured icon, the target's first icon is used.
    shellLink->SetIconLocation(W(shortcut.target).c_str(), 0);
  }
  shellLink->SetShowCmd(shortcut.showCommand);
  shellLink->SetDescription(W(shortcut.description).c_str());
  shellLink->SetArguments(W(shortcut.arguments).c_str());
  // 0 means no hotkey.
  if (shortcut.hotkey) shellLink->SetHotkey(shortcut.hotkey);
  IPersistFile* file = nullptr;
  bool ok = SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
  if (ok) {
    ok = SUCCEEDED(file->Save(link.c_str(), TRUE));
    file->Release();
  }
  shellLink->Release();
  return ok;
}

bool WriteRegistryEntry(const RegistryEntry& e, PrivateFolder& folder, const std::function<void()>& pump) {
  if (e.type == "file") {
    // Static, so every script written in this process gets a new name.
    static int scripts = 0;
    // The script is written in GBK; text that cannot be converted fails the entry.
    const auto script = yy::Utf8ToGbk(e.data);
    if (!script) return false;
    const auto path = folder.WriteNew(L"SHA" + std::to_wstring(++scripts) + L".reg", *script);
    if (!path) return false;
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring regedit = std::wstring(windows) + L"\\regedit.exe";
    // Hidden, waited on for at most 60 seconds; only exit code 0 counts as success.
    const auto rc = RunProcess(regedit, L"\"" + regedit + L"\" /s \"" + *path + L"\"", true, true, 60000, pump);
    return rc && *rc == 0;
  }
  HKEY root = RootKey(e.root);
  if (!root) return false;
  // The 64-bit view makes the entry land where 64-bit programs read it instead of the WOW64 hive.
  const REGSAM view = Is64BitWindows() ? KEY_WOW64_64KEY : 0;
  HKEY key;
  if (RegCreateKeyExW(root, W(e.path).c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  if (view) DisableReflection(key);
  LONG rc;
  const std::wstring name = W(e.name);
  if (e.type == "REG_DWORD") {
    const DWORD v = RegistryDword(e.data);
    rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  } else if (e.type == "REG_BINARY") {
    // Hexadecimal byte pairs; blanks and commas between them are allowed.
    std::string bytes, digits;
    for (char c : e.data)
      if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    // Pairs are taken in order and an odd last digit is dropped: "0A, FF" gives digits "0AFF" and
    // bytes 0x0A 0xFF; "ABC" gives the single byte 0xAB.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) bytes += char(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16));
    rc = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()));
  } else {
    // Every other type is written as REG_SZ, with the terminator counted in the size.
    const std::wstring v = W(e.data);
    rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                        DWORD((v.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

bool WriteUninstallKey(const std::string& productName, const UninstallKeyValues& v) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, W(kUninstallKeyPrefix + productName).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  const std::pair<const wchar_t*, const std::string*> values[] = {
      {L"DisplayIcon", &v.displayIcon},         {L"DisplayName", &v.displayName},
      {L"DisplayVersion", &v.displayVersion},   {L"UninstallString", &v.uninstallString},
      {L"InstallLocation", &v.installLocation}, {L"Publisher", &v.publisher}};
  bool ok = true;
  // All six values are attempted even after one fails; ok reports whether every one was written.
  for (const auto& [name, value] : values) {
    const std::wstring w = W(*value);
    ok &= RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                         DWORD((w.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return ok;
}

void RunConfiguredCommand(const std::string& commandIn, bool hidden, bool wait, PrivateFolder& folder,
                          const std::function<void()>& pump) {
  std::string command = commandIn;
  // rfind at position 0 is a prefix test.
  if (command.rfind("http://", 0) == 0 || command.rfind("https://", 0) == 0) {
    ShellExecuteW(nullptr, L"open", W(command).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return;
  }
  const std::wstring cmdExe = SystemFolder() + L"cmd.exe";
  if (command.find("%ET%") != std::string::npos) {
    // The first "cmd /c " anywhere in the command, in any case, is removed, since the batch file
    // is itself run through cmd /c. Example: "cmd /c copy a b%ET%del c" becomes the two lines
    // "copy a b" and "del c".
    const size_t at = [&] {
      for (size_t i = 0; i + 7 <= command.size(); ++i)
        if (StartsWithNoCase(command.substr(i), "cmd /c ")) return i;
      return std::string::npos;
    }();
    if (at != std::string::npos) command.erase(at, 7);
    command = ReplaceAll(command, "%ET%", "\r\n");
    static int batches = 0;
    const auto text = yy::Utf8ToGbk(command);
    if (!text) return;
    const auto path = folder.WriteNew(L"run" + std::to_wstring(++batches) + L".bat", *text);
    if (!path) return;
    RunProcess(cmdExe, L"\"" + cmdExe + L"\" /c \"" + *path + L"\"", hidden, wait, INFINITE, pump);
    return;
  }
  // The program: the quoted first part, or up to the first blank.
  std::string program, arguments;
  if (!command.empty() && command[0] == '"') {
    const size_t close = command.find('"', 1);
    // An unclosed quote makes the rest of the command the program, with no arguments.
    program = command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    arguments = close == std::string::npos ? "" : command.substr(close + 1);
  } else {
    const size_t blank = command.find(' ');
    program = command.substr(0, blank);
    arguments = blank == std::string::npos ? "" : command.substr(blank + 1);
  }
  const bool hasDrive = program.size() >= 2 && std::isalpha(static_cast<unsigned char>(program[0])) && program[1] == ':';
  // Programs without a drive letter go whole to RunProcess with no application name.
  if (!hasDrive) {
    RunProcess(L"", W(command), hidden, wait, INFINITE, pump);
    return;
  }
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // NOCLOSEPROCESS returns the process handle used for waiting; FLAG_NO_UI keeps the shell from
  // showing error dialogs.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  const std::wstring file = W(program), params = W(arguments);
  info.lpFile = file.c_str();
  info.lpParameters = params.c_str();
  info.nShow = hidden ? SW_HIDE : SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return;
  // hProcess can be null when the shell starts no new process; then there is nothing to wait on.
  if (info.hProcess) {
    // Polled every 50 ms so pump can run between checks.
    while (wait && WaitForSingleObject(info.hProcess, 50) == WAIT_TIMEOUT)
      if (pump) pump();
    CloseHandle(info.hProcess);
  }
}

}  // namespace installer
