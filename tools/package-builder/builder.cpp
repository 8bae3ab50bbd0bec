/*
 * Builds an installer package from a product folder and a payload folder. Build checks data.ini
 * and sets its derived keys (the payload size and, with an install password, that password's MD5).
 * It then writes GBK, CRLF and sometimes enciphered copies of the product's ini files into a
 * config folder inside a temporary directory. External 7zz runs archive that folder and the
 * payload; both archives are appended to the bare engine as marker blocks (mode, payload, config)
 * in a ".part" file that is renamed into place. Every check throws Failure, which BuildPackage
 * turns into the message it returns.
 */
#include "tools/package-builder/builder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/md5.h"
#include "base/text.h"
#include "installer/config.h"
#include "installer/config_codec.h"
#include "installer/package_format.h"
#include "installer/uninstall_rules.h"

namespace builder {
namespace fs = std::filesystem;
using installer::IniText;

namespace {

// Every key the engine reads from data.ini's setup section (压缩原大小 is filled in here).
const char* const kRequiredKeys[] = {
    "傻子软件名称", "压缩包文件名", "公司名称", "浏览目录自动添加", "选择框_优先二次路径", "安装位置",
    "同意条款k", "软件版本", "安装密码", "包内的程序名", "是否生成卸载程序", "safe", "任务栏进度",
    "安装过程_列表", "卸载模式", "自动添加路径", "安装模式", "安装后是否显示完成界面", "基本组件勾选",
    "安装包封装模式", "压缩分卷数", "压缩分卷文件名", "分卷大小", "选择框_显示空间"};

// The only error type the builder throws itself; BuildPackage returns its message unchanged.
struct Failure {
  std::string message;
};

// Reads the whole file as bytes and throws Failure when it cannot be opened.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw Failure{"cannot read " + p.string()};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A missing file gives nullopt; a file that exists but cannot be read still throws.
std::optional<std::string> ReadOptional(const fs::path& p) {
  if (!fs::exists(p)) return std::nullopt;
  return ReadFile(p);
}

// Truncates and writes the whole buffer; the stream state is checked once, after the write.
void WriteFile(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw Failure{"cannot write " + p.string()};
}

// Turns each lone LF into CRLF and leaves existing CRLF pairs alone, so running it twice changes
// nothing: "a\nb\r\n" becomes "a\r\nb\r\n". A lone CR is kept as it is.
std::string Crlf(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Throws with `what` naming the source when the text has no GBK form.
std::string Gbk(std::string_view utf8, const std::string& what) {
  auto g = yy::Utf8ToGbk(utf8);
  if (!g) throw Failure{what + " holds text that GBK cannot represent"};
  return *g;
}

// Sets key=value in [section] of INI text, replacing the line or adding one after the header.
std::string SetIniValue(const std::string& text, std::string_view section, std::string_view key, std::string_view value) {
  // Copies the text line by line; only the first matching key inside the section is replaced. A
  // missing key is added as the section's last line, either just before the next header or at the
  // end of the text. When the section is absent, the text comes back unchanged apart from a final
  // LF.
  std::istringstream in(text);
  std::string line, out, header = "[" + std::string(section) + "]";
  bool inSection = false, done = false;
  while (std::getline(in, line)) {
    std::string trimmed = line;
    // Lines keep their own CR in the output, while inserted lines end in LF only; Build later runs
    // Crlf over the whole text.
    if (!trimmed.empty() && trimmed.back() == '\r') trimmed.pop_back();
    if (!trimmed.empty() && trimmed.front() == '[') {
      if (inSection && !done) {
        out += std::string(key) + "=" + std::string(value) + "\n";
        done = true;
      }
      // The header must match exactly: "[ setup]" does not count as "[setup]".
      inSection = trimmed == header;
    } else if (inSection && !done) {
      const size_t eq = trimmed.find('=');
      if (eq != std::string::npos) {
        std::string k = trimmed.substr(0, eq);
        while (!k.empty() && k.back() == ' ') k.pop_back();
        if (k == key) {
          out += std::string(key) + "=" + std::string(value) + "\n";
          done = true;
          continue;
        }
      }
    }
    out += line + "\n";
  }
  // The section ran to the end of the text without the key, so it is added at the very end.
  if (inSection && !done) out += std::string(key) + "=" + std::string(value) + "\n";
  return out;
}

// Refuses, before anything is written, a value that could not be read back; the GBK name is turned
// back into UTF-8 for the message.
void PutRecord(std::string& data, const std::string& name, const std::string& value) {
  if (!installer::RecordWritable(name, value))
    throw Failure{"the value of record \"" + yy::GbkToUtf8Lossy(name) + "\" cannot be read back: it holds the record's terminator, or its end runs into it"};
  installer::WriteRecord(data, name, value);
}

// Runs argv in cwd and returns its exit code. The result is -1 when fork fails or the child ends
// by a signal, and 127 when chdir or exec fails in the child.
int Run(const std::vector<std::string>& argv, const fs::path& cwd, bool verbose) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    if (!verbose) {
      // Only stdout is silenced; stderr stays, so errors still show.
      FILE* null = std::freopen("/dev/null", "w", stdout);
      (void)null;
    }
    setenv("LC_ALL", "C.UTF-8", 1);  // 7zz converts file names with the locale's character set
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execvp searches PATH, so o.sevenZip may be a bare program name.
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  // Retries until waitpid succeeds, for example after an interruption by a signal.
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 7z archive of the entries of folder (LZMA, solid), with an optional password.
void MakeArchive(const Options& o, const fs::path& folder, const fs::path& archive, const std::string& password,
                 bool encryptHeader) {
  // -mf=off: no automatic filters (7-Zip would pick Delta for sound files), only what our extractor
  // reads.
  std::vector<std::string> argv = {o.sevenZip, "a", "-t7z", "-m0=lzma", "-mx=5", "-mf=off", "-ms=on", "-bd", "-y"};
  if (!password.empty()) {
    argv.push_back("-p" + password);
    // -mhe=on also encrypts the archive's header, so its file names need the password too.
    argv.push_back(encryptHeader ? "-mhe=on" : "-mhe=off");
  }
  argv.push_back(archive.string());
  // "--" ends the options, so an entry named like "-x" is taken as a file.
  argv.push_back("--");
  std::vector<std::string> entries;
  // Entries are named relative to the folder, because Run starts the tool inside it; sorting keeps
  // their order the same from one build to the next.
  for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e.path().filename().string());
  std::sort(entries.begin(), entries.end());
  if (entries.empty()) throw Failure{folder.string() + " is empty"};
  argv.insert(argv.end(), entries.begin(), entries.end());
  const int rc = Run(argv, folder, o.verbose);
  if (rc != 0) throw Failure{o.sevenZip + " failed (exit code " + std::to_string(rc) + ") archiving " + folder.string()};
}

// The payload's size in bytes. Every name must have a GBK form: the engine's progress reports
// and the uninstaller's file list are GBK, and a name without one could not be removed again.
uint64_t TreeSize(const fs::path& folder) {
  uint64_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).string();
    // Checks every entry, folders included, and not only the files that are counted.
    Gbk(name, "the payload file name \"" + name + "\"");
    // Only regular files add to the total; folders count 0.
    if (e.is_regular_file()) total += e.file_size();
  }
  return total;
}

// GUItext.ini source: [GUItext] name=value, "\n" in a value meaning a line break.
std::string GuiTextRecords(const std::string& source) {
  std::string records;
  std::istringstream in(source);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    // Skips blank lines, section headers, comments starting with ';' and lines without '='.
    if (line.empty() || line[0] == '[' || line[0] == ';' || eq == std::string::npos) continue;
    // The value is everything after the first '=', and the name is kept untrimmed. "title=A\nB"
    // gives the name "title" and the value "A" CR LF "B".
    std::string value = installer::ReplaceAll(line.substr(eq + 1), "\\n", "\r\n");
    PutRecord(records, Gbk(line.substr(0, eq), "GUItext.ini"), Gbk(value, "GUItext.ini"));
  }
  return records;
}

// registry.ini source: one section per entry (in file order) with path, type, name, data or
// datafile (a .reg script beside it, for type "file") and off (真: removed at uninstall).
std::string RegistryRecords(const fs::path& product) {
  const auto source = ReadOptional(product / "registry.ini");
  std::string records;
  int count = 0;
  if (source) {
    IniText ini(*source);
    for (const std::string& s : ini.Sections()) {
      // Entries are numbered from 1 in section order, and every record of one entry carries the
      // same number.
      const std::string n = std::to_string(++count);
      std::string data = ini.Get(s, "data");
      // A datafile replaces data; it is read relative to the product folder and converted to CRLF.
      if (ini.Has(s, "datafile")) data = Crlf(ReadFile(product / ini.Get(s, "datafile")));
      PutRecord(records, "REGpath" + n, Gbk(ini.Get(s, "path"), "registry.ini"));
      PutRecord(records, "REGtype" + n, Gbk(ini.Get(s, "type"), "registry.ini"));
      PutRecord(records, "REGdata" + n, Gbk(data, "registry.ini"));
      PutRecord(records, "REGoff" + n, Gbk(ini.Get(s, "off"), "registry.ini"));
      PutRecord(records, "REGname" + n, Gbk(ini.Get(s, "name"), "registry.ini"));
    }
  }
  // Written even when registry.ini is missing, as num=0; the record set is then compressed as a
  // whole.
  PutRecord(records, "num", std::to_string(count));
  return installer::Compress(records);
}

// plugins.ini source: one section per library: file, phase (0 installer, 1 uninstaller, 2 both),
// function, and param1..param15 as "name|type|value".
void WritePlugins(const fs::path& product, const fs::path& work) {
  const auto source = ReadOptional(product / "plugins.ini");
  std::string settings, libraries;
  if (source) {
    IniText ini(*source);
    // The GBK form of the marker separates the parts in both outputs, so both list the libraries
    // in the same order.
    const std::string split = Gbk("傻子DLL分割标记", "marker");
    bool first = true;
    for (const std::string& s : ini.Sections()) {
      std::string params;
      for (int i = 1; i <= 15; ++i) {
        const std::string p = ini.Get(s, "param" + std::to_string(i));
        if (p.empty()) continue;
        // Empty slots are skipped, so param1 and param3 may be given without param2.
        const auto fields = installer::SplitList(p, "|");
        if (fields.size() != 3) throw Failure{"plugins.ini: param" + std::to_string(i) + " of " + s + " needs name|type|value"};
        params += Gbk("\r\nDLL标记$" + fields[0] + "$参数，" + fields[1] + "$参数，" + fields[2], "plugins.ini");
      }
      const std::string part = "DLLmd" + ini.Get(s, "phase", "0") + "DLLmd_end" + "DLLname" + ini.Get(s, "function") +
                               "DLLname_end" + "DLLparam" + params + "DLLparam_end";
      const std::string bytes = ReadFile(product / ini.Get(s, "file"));
      // A library that contains the marker would split into the wrong parts, so it is refused.
      if (bytes.find(split) != std::string::npos) throw Failure{"plug-in " + s + " holds the part separator"};
      if (!first) {
        settings += split;
        libraries += split;
      }
      first = false;
      settings += part;
      // The settings get only each part's header; the database gets the header followed by the
      // library's bytes.
      libraries += part + bytes;
    }
  }
  // Both files are written even without plugins.ini: the settings file empty, the database as
  // compressed empty text.
  WriteFile(work / "SHADLL_s.ini", settings);
  WriteFile(work / "SHADLL.db", installer::Compress(libraries));
}

// A unique folder under the system temp directory, removed with everything in it when the object
// goes away, also while a Failure unwinds.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "yy-package-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why a writable copy of the pattern is used.
    if (!mkdtemp(pattern.data())) throw Failure{"cannot create a temporary folder"};
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Errors are ignored, since a destructor must not throw.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void Build(const Options& o) {
  const fs::path product = o.product;
  std::string dataSource = ReadFile(product / "data.ini");
  IniText data(dataSource);
  for (const char* key : kRequiredKeys)
    if (!data.Has(installer::kSetupSection, key)) throw Failure{std::string("data.ini lacks the key ") + key};
  const std::string name = data.Get(installer::kSetupSection, "傻子软件名称");
  if (name.empty()) throw Failure{"data.ini: 傻子软件名称 is empty"};
  if (!installer::SafeProductName(name))
    throw Failure{"data.ini: 傻子软件名称 must be a plain file name (it names folders and a registry key)"};
  // Only the command line may supply the install password: its MD5 goes into data.ini and the
  // password itself locks the payload.
  if (!data.Get(installer::kSetupSection, "安装密码").empty())
    throw Failure{"data.ini: leave 安装密码 empty and give --install-password (the payload is locked with it)"};

  // Without --install-password, the value of key "safe" locks the payload.
  std::string payloadPassword = data.Get(installer::kSetupSection, "safe");
  if (o.installPassword) {
    if (o.installPassword->empty()) throw Failure{"the install password is empty"};
    payloadPassword = *o.installPassword;
    // The MD5 is taken over the GBK bytes of the password.
    dataSource = SetIniValue(dataSource, installer::kSetupSection, "安装密码",
                             yy::Md5Hex(Gbk(*o.installPassword, "the install password")));
  }
  // The password reaches 7zz as a command-line argument, and it must also have a GBK form.
  if (!installer::QuotableInCommandLine(payloadPassword))
    throw Failure{"a password must not contain a double quote (\")"};
  Gbk(payloadPassword, "the payload password");
  if (!fs::is_directory(o.payload)) throw Failure{o.payload + " is not a folder"};
  // Computed before anything is written, so a payload name without a GBK form stops the build
  // early.
  dataSource = SetIniValue(dataSource, installer::kSetupSection, "压缩原大小", std::to_string(TreeSize(o.payload)));

  TempDir temp;
  const fs::path work = temp.path() / "config";
  fs::create_directories(work);

  // Converted to CRLF first, then to GBK, so the licence record below can be appended to the bytes
  // as they are.
  std::string dataIni = Gbk(Crlf(dataSource), "data.ini");
  if (const auto licence = ReadOptional(product / "licence.txt")) {
    // The record has to start on a line of its own.
    if (!dataIni.empty() && dataIni.back() != '\n') dataIni += "\r\n";
    PutRecord(dataIni, Gbk("自述文本_开始", "record name"), Gbk(Crlf(*licence), "licence.txt"));
  }
  WriteFile(work / "data.ini", dataIni);
  // GUItext.ini, choosegment.ini and Except.ini are enciphered, each with its own key;
  // variable.ini is only converted, and var_data.ini is copied byte for byte.
  WriteFile(work / "GUItext.ini",
            installer::Encipher(GuiTextRecords(ReadOptional(product / "GUItext.ini").value_or("")), installer::kKeyGuiText));
  WriteFile(work / "choosegment.ini",
            installer::Encipher(Gbk(Crlf(ReadOptional(product / "choosegment.ini").value_or("")), "choosegment.ini"),
                                installer::kKeyComponents));
  WriteFile(work / "Except.ini",
            installer::Encipher(Gbk(Crlf(ReadOptional(product / "Except.ini").value_or("")), "Except.ini"),
                                installer::kKeyExcept));
  WriteFile(work / "variable.ini", Gbk(Crlf(ReadOptional(product / "variable.ini").value_or("")), "variable.ini"));
  WriteFile(work / "var_data.ini", ReadOptional(product / "var_data.ini").value_or(""));
  WriteFile(work / "SHAREG.db", RegistryRecords(product));
  WritePlugins(product, work);
  // Pictures and icons are optional and copied only when present.
  for (const char* picture : {"界面图片.jpg", "界面小图片.jpg", "界面大图片.jpg", "界面安装时图像.jpg", "卸载程序图标.ico", "setup.ico"})
    if (fs::exists(product / picture)) fs::copy_file(product / picture, work / picture);

  // Copies the config folder before archiving, as it is then, so it can be inspected.
  if (!o.keepConfig.empty()) {
    fs::create_directories(o.keepConfig);
    fs::copy(work, o.keepConfig, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  }
  const fs::path config7z = temp.path() / "data.7z", payload7z = temp.path() / "payload.7z";
  // The config archive uses the installer's fixed password, and its header is encrypted.
  MakeArchive(o, work, config7z, installer::ConfigArchivePassword(), true);
  MakeArchive(o, fs::absolute(o.payload), payload7z, payloadPassword, false);

  const std::string engine = ReadFile(o.engine);
  installer::MemorySource engineSource(engine);
  // An engine that already holds a mode block was built before, and appending again would give it
  // two sets of blocks.
  if (installer::FindBlockForward(engineSource, installer::Marker::kModeStart, installer::Marker::kModeEnd))
    throw Failure{o.engine + " already carries blocks: give the bare engine"};
  std::string config = ReadFile(config7z);
  // Applied to the config archive alone, after it is read back and before it is embedded.
  installer::DamageSignature(config);

  // Writing goes to a ".part" file so o.out appears only once it is complete.
  const fs::path tmpOut = fs::path(o.out + ".part");
  std::ofstream out(tmpOut, std::ios::binary | std::ios::trunc);
  const auto put = [&](std::string_view s) { out.write(s.data(), std::streamsize(s.size())); };
  put(engine);
  put(installer::EncodeBlock(installer::Marker::kModeStart, installer::Marker::kModeEnd, installer::kModeInstaller));
  put(installer::EncodeBlock(installer::Marker::kPayloadStart, installer::Marker::kPayloadEnd, ReadFile(payload7z)));
  // Block order: engine, mode, payload, config.
  put(installer::EncodeBlock(installer::Marker::kConfigStart, installer::Marker::kConfigEnd, config));
  // Closed before the check: the last bytes leave the stream's buffer only then.
  out.close();
  if (!out) {
    std::error_code ec;
    fs::remove(tmpOut, ec);
    throw Failure{"cannot write " + tmpOut.string()};
  }
  // Replaces an existing o.out; a rename error is thrown as a filesystem exception and reaches
  // BuildPackage.
  fs::rename(tmpOut, o.out);
}

}  // namespace

// An empty string means success; otherwise the Failure message or the what() of any other
// std::exception, such as a filesystem error, is returned.
std::string BuildPackage(const Options& options) {
  try {
    Build(options);
    return "";
  } catch (const Failure& f) {
    return f.message;
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace builder
