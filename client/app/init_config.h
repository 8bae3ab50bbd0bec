// init.ini: the client's configuration file beside the program, every key in section MAIN.
// Paths are UTF-8 (the Windows side converts the program folder from UTF-16).
//
// A Windows profile file: "[section]" lines, then "key=value" lines. Keys and section names
// compare without regard to ASCII case, blanks around keys and values are ignored, and one pair
// of quotes around a value is removed. Values are GBK bytes; a value is read as at most 255
// bytes. A missing file or key gives the default; a write creates the file (and the section).
// Reading and writing the same file from several threads is safe through one InitConfig.
#pragma once

#include <mutex>
#include <string>

namespace yy::app {

// Generic access to one profile file.
class ProfileFile {
 public:
  explicit ProfileFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& fallback) const;
  // Leading-digit rules: optional blanks and sign, then digits; anything else gives `fallback`
  // only when the key is absent (a present but non-numeric value reads as 0).
  int GetInt(const std::string& section, const std::string& key, int fallback) const;
  // Replaces or adds the key; false when the file cannot be written.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);

 private:
  std::string path_;
  mutable std::mutex mutex_;
};

// The keys of section MAIN with their defaults.
class InitConfig {
 public:
  static constexpr int kDefaultPort = 27110;
  static constexpr int kTransferOutNames = 5;

  explicit InitConfig(std::string iniPath) : file_(std::move(iniPath)) {}

  const std::string& path() const { return file_.path(); }

  int Port() const;  // PORT, read afresh at each call
  std::string UserName() const;
  bool SetUserName(const std::string& gbk);
  int RechargeBank() const;  // CZBANK
  bool SetRechargeBank(int position);
  std::string TransferOutName(int index) const;  // OUTNAME1 ... OUTNAME5, index 1-5
  bool SetTransferOutName(int index, const std::string& gbk);
  int CurrentTransferOutName() const;  // CUROUTNAME
  bool SetCurrentTransferOutName(int position);
  std::string LastWithdrawalDate() const;  // TIXIAN
  bool SetLastWithdrawalDate(const std::string& date);
  // Any key of section MAIN, for the pages that keep their own settings.
  std::string Value(const std::string& key) const { return file_.GetString("MAIN", key, ""); }
  bool SetValue(const std::string& key, const std::string& gbk) { return file_.WriteString("MAIN", key, gbk); }

 private:
  ProfileFile file_;
};

// The program's folders. `programFolder` ends with a path separator, as the UI toolkit reports
// it; the other folders are relative to it.
struct ProgramPaths {
  std::string programFolder;

  std::string IniPath() const { return programFolder + "init.ini"; }
  std::string SkinFolder() const { return programFolder + ".." + Sep() + "skinsaler" + Sep(); }
  std::string PictureFolder() const { return programFolder + ".." + Sep() + "pis" + Sep(); }

 private:
  char Sep() const {
    return !programFolder.empty() && programFolder.back() == '/' ? '/' : '\\';
  }
};

}  // namespace yy::app
