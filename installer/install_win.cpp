// Install steps 1-11 of the engine.
#include <algorithm>
#include <cstdlib>

#include "base/md5.h"
#include "base/text.h"
#include "installer/config_codec.h"
#include "installer/disk_win.h"
#include "installer/extractor_win.h"
#include "installer/install_actions_win.h"
#include "installer/install_journal_win.h"
#include "installer/path_rules.h"
#include "installer/plugins_win.h"
#include "installer/previous_install.h"
#include "installer/program_rules.h"
#include "installer/setup_engine_win.h"
#include "installer/startup_trace_win.h"
#include "installer/taskbar_win.h"
#include "installer/wizard_rules.h"

namespace installer {
namespace {

std::string Gbk(const std::string& utf8) { return yy::Utf8ToGbkLossy(utf8); }

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Whether the extractor's file lies inside the folder, as Windows reads the path.
bool Inside(const std::string& file, const std::string& folder) { return PathInside(WithBackslashes(file), folder); }

// Tests only: the install ends abruptly, as if killed, once the extraction has created that many
// files (a deterministic stand-in for a user or a crash stopping it half-way).
size_t FaultStopAfterFiles() {
  wchar_t buf[16] = {};
  const DWORD n = GetEnvironmentVariableW(L"YY_SETUP_FAULT_STOP_AFTER_FILES", buf, 16);
  return n > 0 && n < 16 ? size_t(_wtoi(buf)) : 0;
}

}  // namespace

void SetupEngine::Message(const std::string& text, const std::string& caption) {
  // Background installs have nobody to answer a message box: the text goes to the log and the
  // exit code tells the failure.
  if (background_) {
    Log(text);
    return;
  }
  ui_.ShowMessage(text, caption, "error");
}

void SetupEngine::SetProgress(int percent) {
  progress_ = percent;
  ui_.SetProgress(percent);
}

void SetupEngine::PinMainProgram(const std::string& path) {
  const std::string mainExe = config_.Setting("包内的程序名");
  if (mainExe.empty()) return;
  // Pinning is a courtesy: where the system has no such verb (or text) nothing happens.
  PinToTaskbar(path + "\\" + mainExe, true);
}

void SetupEngine::Log(const std::string& line) {
  ui_.Log(line);
  plugins_->OnLog(Gbk(line));
}

std::vector<bool> SetupEngine::ComponentStates(const PageChoices& choices) const {
  std::vector<bool> states;
  const auto basics = SplitList(config_.Setting("基本组件勾选"), "，");
  size_t index = 0;
  for (const Component& c : config_.components) {
    if (c.name == "Treelists") {
      states.push_back(false);
      continue;
    }
    bool checked = index < 3 ? (index < basics.size() && basics[index] == kTrue) : true;
    if (index < choices.componentChecked.size()) checked = choices.componentChecked[index];
    states.push_back(checked);
    ++index;
  }
  return states;
}

InstallOutcome SetupEngine::Install(const PageChoices& choices) {
  CallPlugins();  // background installs have no wizard to do it
  const std::string caption =
      WizardCaption(config_.GuiText("窗口标题"), config_.Setting("傻子软件名称"), config_.Setting("软件版本"));
  const auto stay = background_ ? InstallOutcome::kFailed : InstallOutcome::kStayOnPage;
  // Step 1: the path (the command line wins over the wizard).
  const std::string path = NormalizeInstallPath(
      choice_.installPath ? *choice_.installPath : choices.installPath.value_or(DefaultInstallPath()));
  if (path.empty()) {
    Message("请先填写好完整的安装路径后再执行下一步操作！", caption);
    return stay;
  }
  // The path reaches registry scripts, command lines and batch files: refuse anything that
  // could change their meaning.
  if (!CheckInstallPath(path).empty() || !yy::Utf8ToGbk(path)) {
    Message("安装路径无效，请选择其他文件夹：\n" + path, caption);
    return stay;
  }
  // The uninstaller refuses to clear a system folder or one that holds one: never install there.
  if (const std::string hit = ProtectedFolderIn(path, ProtectedFolders()); !hit.empty()) {
    Message("不能安装到系统文件夹（" + hit + "），请选择其他文件夹：\n" + path, caption);
    return stay;
  }
  if (choice_.test) {
    ui_.ShowFinishPage();
    return InstallOutcome::kInstalled;
  }
  // Step 2: the install password.
  std::string payloadPassword = config_.Setting("safe");
  const std::string digest = Lower(config_.Setting("安装密码"));
  if (!digest.empty()) {
    const auto entered = choices.pluginPassword ? choices.pluginPassword : ui_.AskPassword("请输入安装程序的密码才可继续安装");
    if (!entered || yy::Md5Hex(Gbk(*entered)) != digest) return stay;
    payloadPassword = *entered;
  }
  // Step 3.
  ui_.ShowInstallPage();
  if (config_.Setting("任务栏进度") == kTrue) {
    if (HWND window = static_cast<HWND>(ui_.TaskbarWindow()))
      taskbar_ = std::make_unique<TaskbarProgress>(window, [this] { return progress_; });
  }
  const std::vector<bool> states = ComponentStates(choices);
  bool options[3] = {false, false, false};
  std::vector<std::string> include, exclude;
  for (size_t i = 0; i < config_.components.size(); ++i) {
    if (config_.components[i].name == "Treelists") continue;
    for (const std::string& line : config_.components[i].install) {
      const ScriptEffect e = InterpretLine(line, states[i]);
      switch (e.kind) {
        case ScriptEffect::kSetDesktop: options[0] = states[i]; break;
        case ScriptEffect::kSetStartMenu: options[1] = states[i]; break;
        case ScriptEffect::kSetQuickLaunch: options[2] = states[i]; break;
        case ScriptEffect::kRemoveZip: exclude = e.items; break;
        case ScriptEffect::kAssignZip: include = e.items; break;
        case ScriptEffect::kRun:
          RunConfiguredCommand(ReplaceAll(e.command, "%InstallPath%", path), false, true, *private_,
                               [this] { ui_.PumpMessages(); });
          break;
        default: break;
      }
    }
  }
  RunProgramList("解压后运行的参数", path, false);
  // The journal before the first file: whatever stops this install from here on, the next
  // install into the folder knows what this one created.
  installedFiles_.clear();
  journal_ = InstallJournal::Open(path, &installedFiles_);
  if (journal_) installedFiles_.push_back(journal_->path());
  TraceMark("before extraction");
  // Step 4.
  const bool extracted = Extract(path, payloadPassword, include, exclude);
  TraceMark("extracted");
  std::vector<std::string> removeLists;
  std::string registryRemovals;
  if (extracted) {
    MakeShortcuts(path, choices, options, &removeLists);  // step 6
    registryRemovals = WriteRegistry(path);               // step 7
  }
  TraceMark("shortcuts and registry");
  // Step 8: also after a failed extraction, so that what was written can be removed again.
  const bool uninstallerWritten = config_.Setting("是否生成卸载程序") != "1" ||
                                  WriteUninstaller(path, choices, removeLists, registryRemovals);
  TraceMark("uninstaller");
  if (!extracted || !uninstallerWritten) {
    journal_.reset();  // closed, and left for the next try in this folder
    taskbar_.reset();
    Log("安装失败");
    // Without its uninstaller the product could not be removed again: not a finished install.
    Message(extracted ? "卸载程序无法写入，安装未完成。" : "安装文件解压失败，安装未完成。", caption);
    return InstallOutcome::kFailed;
  }
  // The uninstaller's list holds the journal's files now.
  if (journal_) journal_->Remove();
  journal_.reset();
  // Step 5, once the install has succeeded: after a failure the wizard offers the folder page
  // again, and another try needs the staged payload (the private folder goes at the end anyway).
  if (!payloadFile_.empty() && payloadFile_.rfind(private_->path(), 0) == 0) DeleteFileW(payloadFile_.c_str());
  // Steps 9-10.
  RunProgramList("解压后运行的参数", path, true);
  for (size_t i = 0; i < config_.components.size(); ++i) {
    if (config_.components[i].name == "Treelists") continue;
    for (const std::string& line : config_.components[i].unzip) {
      const ScriptEffect e = InterpretLine(line, states[i]);
      if (e.kind == ScriptEffect::kRun)
        RunConfiguredCommand(ReplaceAll(e.command, "%InstallPath%", path), false, true, *private_,
                             [this] { ui_.PumpMessages(); });
    }
  }
  // Step 11.
  plugins_->Notify(kMsgInstallFinished, {});
  if (!endsAtFinish()) SetProgress(100);
  if (taskbar_) taskbar_->Finish();
  if (!endsAtFinish()) ui_.ShowFinishPage();
  return InstallOutcome::kInstalled;
}

bool SetupEngine::Extract(const std::string& path, const std::string& password, const std::vector<std::string>& include,
                          const std::vector<std::string>& excludeIn) {
  // A staged payload of ours gets its signature back when it lost it.
  if (payloadFile_.rfind(private_->path(), 0) == 0) {
    if (auto src = FileSource::Open(payloadFile_, 1)) {
      const auto head = ReadSpan(*src, payloadOffset_, std::min<uint64_t>(9, src->Size() - payloadOffset_));
      src.reset();
      if (head && SignatureNeedsRepair(*head)) {
        HANDLE h = CreateFileW(payloadFile_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
          OVERLAPPED ov{};
          ov.Offset = DWORD(payloadOffset_);
          DWORD n = 0;
          WriteFile(h, "7z", 2, &n, &ov);
          CloseHandle(h);
        }
      }
    }
  }
  const bool perFileLog = config_.Setting("安装过程_列表") != "2";
  std::string lastFile;
  bool escaped = false;
  const size_t stopAfter = FaultStopAfterFiles();
  size_t created = 0;
  // Only files this install creates go on the uninstall list (and into the journal at once).
  const auto record = [&](const std::string& file) {
    if (FileExists(W(file))) return;
    installedFiles_.push_back(file);
    if (journal_) journal_->Add(file);
    if (stopAfter && ++created > stopAfter) TerminateProcess(GetCurrentProcess(), 99);
  };
  const auto progress = [&](const std::string& file, uint32_t written, uint32_t size) {
    if (!Inside(file, path) && !file.empty()) {
      escaped = true;
      return false;  // an entry outside the install folder stops the extraction
    }
    if (file != lastFile) {
      lastFile = file;
      record(file);
      if (perFileLog) Log("抽取: " + file.substr(std::min(file.size(), path.size() + 1)));
    }
    int percent = size == 0xFFFFFFFFu ? int(written / 10) : size == 0 ? 100 : int(uint64_t(written) * 100 / size);
    percent = std::min(percent, 100);
    SetProgress(percent);
    plugins_->OnProgress(percent);
    ui_.PumpMessages();
    return true;
  };
  ExtractCommand cmd;
  cmd.archive = U(payloadFile_);
  cmd.password = password;
  bool ok = true;
  std::vector<std::string> exclude = excludeIn;
  for (const ExceptGroup& g : config_.exceptions) {
    const std::string folder = NormalizeInstallPath(ReplaceAll(g.folder, "%InstallPath%", path));
    if (g.items.empty() || !CheckInstallPath(folder).empty()) continue;
    cmd.destination = folder + "\\";
    cmd.include = g.items;
    cmd.exclude.clear();
    // Files a group puts inside the install folder are this install's, removed at uninstall like
    // the rest; those outside it are not recorded (the uninstaller removes nothing outside).
    std::string lastGroupFile;
    const ExtractReport r = extractor_->Run(cmd, [&](const std::string& file, uint32_t, uint32_t) {
      if (file != lastGroupFile) {
        lastGroupFile = file;
        if (Inside(file, path)) record(file);
      }
      ui_.PumpMessages();
      return true;
    });
    ok &= r.ok;
    exclude.insert(exclude.end(), g.items.begin(), g.items.end());
  }
  cmd.destination = path + "\\";
  cmd.include = include;
  cmd.exclude = exclude;
  if (!QuotableInCommandLine(password)) return false;
  const ExtractReport report = extractor_->Run(cmd, progress);
  SetProgress(100);
  if (!report.ok) {
    Log("解压失败 (" + std::to_string(report.code) + "): " + report.output);
    return false;
  }
  return ok && !escaped;
}

void SetupEngine::RunProgramList(const std::string& section, const std::string& path, bool afterExtraction) {
  const IniText& d = config_.data;
  const int count = std::atoi(d.Get(section, "欲运行的次数").c_str());
  for (int i = 1; i <= count && i <= 1000; ++i) {
    const std::string n = std::to_string(i);
    const bool after = d.Get(section, "作用方案" + n) == "解压后运行";
    if (after != afterExtraction) continue;
    const std::string command =
        ProgramEntryCommand(path, d.Get(section, "参数运行文件名" + n), d.Get(section, "是否外部运行" + n) == kTrue);
    if (command.empty()) continue;
    if (afterExtraction) Log("运行程序: " + command);
    RunConfiguredCommand(command, d.Get(section, "是否隐藏窗口" + n) == kTrue, d.Get(section, "是否等待返回" + n) == kTrue,
                         *private_, [this] { ui_.PumpMessages(); });
  }
}

void SetupEngine::MakeShortcuts(const std::string& path, const PageChoices& choices, const bool options[3],
                                std::vector<std::string>* removeLists) {
  const IniText& d = config_.data;
  constexpr std::string_view section = "新建快捷方式参数";
  const std::string product = config_.Setting("傻子软件名称");
  const auto var = [&](const char* name) {
    for (const auto& v : config_.variables)
      if (v.first == name) return v.second;
    return std::string();
  };
  const std::string menuDir = var("%MenuDir%"), desktop = var("%Desktop%"), quickLaunch = var("%QuickLaunch%");
  const std::string group = menuDir + "\\" + (choices.startMenuGroup.empty() ? product : choices.startMenuGroup);
  const bool uninstallerWritten = config_.Setting("是否生成卸载程序") == "1";
  if (options[2]) PinMainProgram(path);
  const int count = std::atoi(d.Get(section, "欲运行的次数").c_str());
  for (int i = 1; i <= count && i <= 1000; ++i) {
    const std::string n = std::to_string(i);
    std::string name = d.Get(section, "参数快捷方式名" + n);
    const std::string target = d.Get(section, "参数文件名" + n);
    if (name.empty() || target.empty()) continue;
    if (name.size() < 4 || Lower(name.substr(name.size() - 4)) != ".lnk") name += ".lnk";
    std::string targetPath;
    if (target == "%Uninst.exe%") {
      if (!uninstallerWritten) continue;
      targetPath = path + "\\uninst.exe";
    } else {
      targetPath = path + "\\" + target;
      if (!FileExists(W(targetPath))) continue;
    }
    const std::string icon = d.Get(section, "快捷方式图标" + n);
    std::string locations = ReplaceAll(ReplaceAll(d.Get(section, "参数生成位置" + n), "，", ","), "%AC%", "，");
    std::string removeList;
    for (const std::string& raw : SplitList(locations, ",")) {
      std::string location = NormalizeInstallPath(raw);
      if (location.empty()) continue;
      if (SamePath(location, menuDir + "\\" + product)) location = group;
      if (SamePath(location, desktop) && !options[0]) continue;
      if (SamePath(location, group) && !options[1]) continue;
      if (SamePath(location, quickLaunch) && !options[2]) continue;
      ShortcutOptions shortcut;
      shortcut.link = location + "\\" + name;
      shortcut.target = targetPath;
      shortcut.workingDir = U(FolderOf(W(targetPath)));
      shortcut.icon = icon.empty() ? "" : path + "\\" + icon;
      shortcut.description = d.Get(section, "快捷方式描述" + n);
      shortcut.arguments = d.Get(section, "参数命令行" + n);
      if (!CreateShortcutFile(shortcut)) continue;
      Log("创建快捷方式: " + shortcut.link);
      removeList += shortcut.link + ",";
    }
    if (d.Get(section, "参数是否卸载" + n) == kTrue && !removeList.empty()) removeLists->push_back(removeList);
  }
  RemoveDirectoryW(W(menuDir + "\\" + product).c_str());  // only when empty
}

std::string SetupEngine::WriteRegistry(const std::string& path) {
  std::string removals;
  for (const RegistryEntry& e : RegistryEntriesFor(config_.registryRecords, path)) {
    if (!WriteRegistryEntry(e, *private_, [this] { ui_.PumpMessages(); })) {
      Log("注册表写入失败: " + e.fullPath);
      continue;
    }
    if (e.removeOnUninstall && e.type != "file") removals += e.fullPath + "\\" + e.name + "\r\n";
  }
  return removals;
}

bool SetupEngine::WriteUninstaller(const std::string& path, const PageChoices& choices,
                                   const std::vector<std::string>& removeLists, const std::string& registryRemovals) {
  Log("创建卸载程序: " + path + "\\uninst.exe");
  const IniText& d = config_.data;
  const std::string product = config_.Setting("傻子软件名称"), version = config_.Setting("软件版本");
  const std::string company = config_.Setting("公司名称"), mainExe = config_.Setting("包内的程序名");
  // uninst.ini.
  std::string ini = "[软件卸载配置]\r\n";
  const auto put = [&ini](const std::string& key, const std::string& value) { ini += key + "=" + value + "\r\n"; };
  put("软件名称", product);
  put("软件版本", version);
  put("主程序名", mainExe);
  put("卸载路径", path);
  put("快捷方式个数", std::to_string(removeLists.size()));
  put("开始菜单栏名称", choices.startMenuGroup);
  put("卸载模式", config_.Setting("卸载模式"));
  for (size_t i = 0; i < removeLists.size(); ++i) put("快捷方式" + std::to_string(i + 1), removeLists[i]);
  ini += "[安装包命令行]\r\n";
  put("jp", config_.switches.jp);
  put("hideend", config_.switches.hideend);
  put("hp", config_.switches.hp);
  ini += "[卸载时运行命令]\r\n";
  const std::string runs = d.Get("卸载时运行命令", "欲运行的次数", "0");
  put("欲运行的次数", runs);
  for (int i = 1; i <= std::atoi(runs.c_str()) && i <= 1000; ++i) {
    const std::string n = std::to_string(i);
    for (const char* key : {"是否外部运行", "参数运行文件名", "是否隐藏窗口", "是否等待返回"})
      put(key + n, d.Get("卸载时运行命令", key + n));
  }
  ini += "[卸载选项]\r\n";
  const std::string options = d.Get("卸载选项_列表", "次数", "0");
  put("次数", options);
  put("y", d.Get("卸载选项_列表", "y"));
  for (int i = 1; i <= std::atoi(options.c_str()) && i <= 1000; ++i) {
    const std::string n = std::to_string(i);
    for (const char* key : {"标题", "可视", "选中", "程序"}) put(key + n, d.Get("卸载选项_列表", key + n));
  }
  // uninst.dat: the bare engine, through the UPX tool on a private copy.
  std::string engine = package_ ? ReadSpan(*package_, 0, bareEngineSize_).value_or("") : "";
  if (engine.empty()) {
    Log("创建卸载程序失败: " + path);
    return false;
  }
  // The tool only has work when the engine image was packed with UPX (its sections are then
  // named UPX0 and UPX1); an unpacked image is left as it is without starting a process.
  const std::string head = engine.substr(0, 4096);
  const bool packed = head.find("UPX0") != std::string::npos && head.find("UPX1") != std::string::npos;
  std::string upx;
  if (packed)
    upx = resources_.upxTool.empty() ? ResourceBytes(resources_.module, MAKEINTRESOURCEW(10), L"UPX_EXE") : resources_.upxTool;
  if (!upx.empty()) {
    const auto tool = private_->WriteNew(L"upx1.exe", upx);
    const auto copy = private_->WriteNew(L"uninst-copy.dat", engine);
    if (tool && copy && ReadWholeFile(*tool) == upx) {
      const auto rc = RunProcess(*tool, L"\"" + *tool + L"\" -d -q \"" + *copy + L"\"", true, true, resources_.upxTimeoutMs,
                                 [this] { ui_.PumpMessages(); });
      // Only a successful unpack replaces the engine; "not packed" and failures keep it.
      if (rc && *rc == 0) {
        if (auto unpacked = ReadWholeFile(*copy); unpacked && !unpacked->empty()) engine = *unpacked;
      }
    }
  }
  if (!config_.uninstallIcon.empty()) {
    const std::wstring icons = private_->Subfolder(L"sha_dll");
    WriteFileReplacing(icons + W(product) + L".ico", config_.uninstallIcon);
  }
  // The blocks.
  const std::string separator = Gbk("#！★！#");
  std::string dat;
  for (const std::string* part : {&config_.pluginSettings, &config_.pluginLibraries, &config_.varData, &config_.variableIni}) {
    dat += part == &config_.pluginLibraries && !part->empty() ? Compress(*part) : *part;
    dat += separator;
  }
  const std::string uninstExe = path + "\\uninst.exe", uninstDat = path + "\\uninst.dat";
  const bool datExisted = FileExists(W(uninstDat));
  // Written by this install whatever stood there before: always on the list.
  installedFiles_.push_back(uninstExe);
  installedFiles_.push_back(uninstDat);
  // Installing the product again into the same folder: the files found in place are the earlier
  // install's, and its uninstaller's list says which; without them the new one would remove
  // nothing. That uninst.dat may be anybody's: only its plain paths inside the folder that are
  // files there now are taken.
  if (datExisted) {
    const auto earlier = PreviouslyInstalledFiles(ReadWholeFile(W(uninstDat)).value_or(""), path, product, WindowsDisk());
    installedFiles_.insert(installedFiles_.end(), earlier.begin(), earlier.end());
  }
  std::string files;
  std::vector<std::string> listed;
  for (const std::string& f : installedFiles_) {
    if (std::any_of(listed.begin(), listed.end(), [&](const std::string& l) { return SamePath(l, f); })) continue;
    listed.push_back(f);
    files += f + "\r\n";
  }
  std::string iniBlock = Gbk(ini);
  const auto record = [](std::string& data, const std::string& name, const std::string& value) {
    if (RecordWritable(name, value)) WriteRecord(data, name, value);
  };
  record(iniBlock, Gbk("卸载路径"), Gbk(files));
  record(iniBlock, Gbk("卸载注册表"), Gbk(registryRemovals));
  std::string skin;
  record(skin, Gbk("界面小图片"), config_.pictures[1]);
  record(skin, Gbk("界面大图片"), config_.pictures[2]);
  record(skin, Gbk("版权"), Gbk(company));
  record(skin, Gbk("x皮肤"), "");
  engine += EncodeBlock(Marker::kUninstDatStart, Marker::kUninstDatEnd, dat);
  engine += EncodeBlock(Marker::kUninstIniStart, Marker::kUninstIniEnd, iniBlock);
  engine += EncodeBlock(Marker::kSkinStart, Marker::kSkinEnd, skin);
  engine += EncodeBlock(Marker::kModeStart, Marker::kModeEnd, kModeUninstaller);
  TraceMark("uninst.dat built");
  bool ok = WriteFileReplacing(W(uninstDat), engine);
  const std::string launcher = ResourceBytes(resources_.module, L"UNINST_DAT", MAKEINTRESOURCEW(100));
  ok &= !launcher.empty() && WriteFileReplacing(W(uninstExe), launcher);
  if (!ok) {
    Log("创建卸载程序失败: " + path);
    return false;
  }
  // The Uninstall key last: it names uninst.exe, which must exist by now.
  UninstallKeyValues key;
  key.displayIcon = path + "\\" + mainExe;
  key.displayName = product + " " + version;
  key.displayVersion = version;
  key.uninstallString = uninstExe;
  key.installLocation = path;
  key.publisher = company;
  if (!WriteUninstallKey(product, key)) Log("注册表写入失败: " + std::string(kUninstallKeyPrefix) + product);
  TraceMark("uninstall key");
  return true;
}

}  // namespace installer
