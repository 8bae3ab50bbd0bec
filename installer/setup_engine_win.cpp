#include "installer/setup_engine_win.h"

#include <shlobj.h>

#include "base/md5.h"
#include "base/text.h"
#include "installer/config_codec.h"
#include "installer/extractor_win.h"
#include "installer/install_actions_win.h"
#include "installer/install_journal_win.h"
#include "installer/plugins_win.h"
#include "installer/variables_win.h"
#include "installer/taskbar_win.h"
#include "installer/uninstall_rules.h"
#include "installer/startup_trace_win.h"

namespace installer {

namespace {

std::string Utf8FromGbk(const std::string& gbk) { return yy::GbkToUtf8Lossy(gbk); }

}  // namespace

std::string ResourceBytes(HMODULE module, const wchar_t* type, const wchar_t* name) {
  HRSRC r = FindResourceW(module, name, type);
  if (!r) return {};
  HGLOBAL g = LoadResource(module, r);
  const void* p = g ? LockResource(g) : nullptr;
  return p ? std::string(static_cast<const char*>(p), SizeofResource(module, r)) : std::string();
}

std::string SetupConfig::Licence() const {
  return FindRecord(dataText, "自述文本_开始").value_or("");
}

std::string SetupConfig::GuiText(std::string_view name) const { return FindRecord(guiTextRecords, name).value_or(""); }

SetupEngine::SetupEngine(EngineUi& ui, EngineResources resources) : ui_(ui), resources_(resources) {}
SetupEngine::~SetupEngine() {
  taskbar_.reset();
  extractor_.reset();
  plugins_.reset();  // libraries unloaded before their folder goes
}

bool SetupEngine::endsAtFinish() const {
  return background_ || choice_.hideEnd || config_.Setting("安装后是否显示完成界面") != kTrue;
}

SetupEngine::StartResult SetupEngine::StartUp(const std::wstring& ownPath, const std::wstring& arguments) {
  TraceMark("startup");
  // Step 1.
  ownPath_ = ownPath;
  ownFolder_ = FolderOf(ownPath);
  const std::vector<std::string> args = SplitArguments(U(arguments));
  choice_.test = !args.empty() && args[0] == "test";
  // Until the configuration names its own switch texts, the default background switch decides
  // whether a failure may show a box: a background start must never wait on one.
  background_ = ParseSetupArguments(args, SwitchTexts{}).background;
  private_ = PrivateFolder::Create();
  if (!private_) {
    Message("无法创建临时文件夹。", "运行失败");
    return StartResult::kFailed;
  }
  plugins_ = std::make_unique<PluginHost>(private_.get());
  extractor_ = std::make_unique<Extractor>(*private_, resources_.module);

  if (!choice_.test) {
    package_ = FileSource::Open(ownPath_);
    if (!package_) {
      Message("无法读取安装包。", "运行失败");
      return StartResult::kFailed;
    }
    // Mapped once: the mode, configuration and payload searches and the uninstaller's copy of
    // the engine all read it in place.
    package_->Map();
    // Step 2.
    const auto mode = FindBlockForward(*package_, Marker::kModeStart, Marker::kModeEnd);
    if (!mode) {
      Message("安装包已损坏。", "运行失败");
      return StartResult::kFailed;
    }
    bareEngineSize_ = mode->gap;
    const auto modeText = ReadSpan(*package_, mode->content, mode->contentSize);
    if (modeText == std::string(kModeUninstaller)) {
      package_.reset();  // the uninstaller reads its own file itself
      return StartResult::kUninstaller;
    }
    if (modeText != std::string(kModeInstaller)) {
      Message("安装包已损坏。", "运行失败");
      return StartResult::kFailed;
    }
  }
  TraceMark("mode block");
  // Step 3.
  if (!ReadConfiguration(package_ ? *package_ : static_cast<const ByteSource&>(MemorySource("")))) {
    Message("安装包的配置无法读取。", "运行失败");
    return StartResult::kFailed;
  }
  TraceMark("configuration");
  // Step 7 comes first: a background install must know it is one before staging and volumes
  // can fail, or their messages would wait on a box nobody sees.
  config_.switches = ReadSwitchTexts(config_.data);
  const bool test = choice_.test;
  choice_ = ParseSetupArguments(args, config_.switches);
  choice_.test = test;
  const std::string mode = config_.Setting("安装模式");
  background_ = choice_.background || mode == "后台安装";
  direct_ = choice_.direct || mode == "直接安装";
  // Steps 4-6.
  if (!choice_.test) {
    if (!StagePayload(*package_) || !PrepareVolumes()) return StartResult::kFailed;
  }
  TraceMark("payload staged");
  // Step 8.
  const std::string rawProductName = config_.Setting("傻子软件名称");
  SubstituteVariables();
  // The product name names the start menu folder, the Uninstall key and files in the private
  // folder: one that is a path (before or after substitution) would reach outside them.
  if (!SafeProductName(rawProductName) || !SafeProductName(config_.Setting("傻子软件名称"))) {
    Message("安装包的配置无效：软件名称不可用作文件名。", "运行失败");
    return StartResult::kFailed;
  }
  TraceMark("startup done");
  return StartResult::kInstaller;
}

void SetupEngine::CallPlugins() {
  if (pluginsCalled_) return;
  pluginsCalled_ = true;
  // The settings stay raw in the configuration: the uninstaller substitutes its own values.
  plugins_->CallAll(ParsePluginParts(SubstitutePluginSettings(config_.pluginSettings, config_.variables),
                                     config_.pluginLibraries),
                    false);
}

bool SetupEngine::ReadConfiguration(const ByteSource& package) {
  std::wstring work;
  std::unique_ptr<PrivateFolder> ownWork;
  if (choice_.test) {
    work = ownFolder_ + L"\\";  // test mode: the installer's own folder (never deleted)
  } else {
    const auto block = FindBlockBackward(package, Marker::kConfigStart, Marker::kConfigEnd);
    if (!block || block->contentSize == 0) return false;
    auto archive = ReadSpan(package, block->content, block->contentSize);
    if (!archive) return false;
    if (SignatureNeedsRepair(*archive)) archive->replace(0, 2, "7z");
    work = private_->Subfolder(L"work");
    const auto archivePath = private_->WriteNew(L"data.7z", *archive);
    if (!archivePath) return false;
    const std::string key = ResourceBytes(resources_.module, MAKEINTRESOURCEW(250), L"KEY");
    ExtractCommand cmd;
    cmd.archive = U(*archivePath);
    cmd.destination = U(work);
    cmd.password = yy::Md5Hex(key);
    TraceMark("config block read");
    const ExtractReport report = extractor_->Run(cmd, nullptr);
    TraceMark("config extracted");
    DeleteFileW(archivePath->c_str());
    if (!report.ok) return false;
  }
  const auto read = [&](const wchar_t* name) { return ReadWholeFile(work + name).value_or(""); };
  config_.dataText = Utf8FromGbk(read(L"data.ini"));
  config_.guiTextRecords = Utf8FromGbk(Decipher(read(L"GUItext.ini"), kKeyGuiText).value_or(""));
  const std::string components = Utf8FromGbk(Decipher(read(L"choosegment.ini"), kKeyComponents).value_or(""));
  config_.components = ParseComponents(components);
  const std::string exceptText = Utf8FromGbk(Decipher(read(L"Except.ini"), kKeyExcept).value_or(""));
  config_.exceptions = ParseExceptions(exceptText);
  config_.registryRecords = Utf8FromGbk(Decompress(read(L"SHAREG.db")).value_or(""));
  config_.pluginSettings = read(L"SHADLL_s.ini");
  const std::string libraries = read(L"SHADLL.db");
  config_.pluginLibraries =
      libraries.rfind("DLLname", 0) == 0 || libraries.empty() ? libraries : Decompress(libraries).value_or("");
  config_.varData = read(L"var_data.ini");
  config_.variableIni = read(L"variable.ini");
  const wchar_t* pictures[4] = {L"界面图片.jpg", L"界面小图片.jpg", L"界面大图片.jpg", L"界面安装时图像.jpg"};
  for (int i = 0; i < 4; ++i) config_.pictures[i] = read(pictures[i]);
  config_.uninstallIcon = read(L"卸载程序图标.ico");
  config_.setupIcon = read(L"setup.ico");
  config_.data = IniText(config_.dataText);
  if (!choice_.test) RemoveTree(work.substr(0, work.size() - 1));
  return !config_.dataText.empty();
}

bool SetupEngine::StagePayload(const ByteSource& package) {
  // The payload is always staged into the private folder: the extractor looks for the archive
  // signature near the start of its file, and the engine image before the payload can be larger
  // than that. The unpacking box shows for packages of at least N MiB.
  // The payload block follows the mode block: the search starts there, past the engine image.
  const auto span = FindBlockForward(package, Marker::kPayloadStart, Marker::kPayloadEnd, kReadWindow, bareEngineSize_);
  if (!span) {
    Message("安装包已损坏。", "运行失败");
    return false;
  }
  const std::string packMode = config_.Setting("安装包封装模式");
  const std::string n = packMode.substr(0, packMode.find('-'));
  const bool box = !n.empty() && package.Size() >= uint64_t(std::strtoull(n.c_str(), nullptr, 10)) * 1048576u;
  if (box) ui_.ShowUnpacking(true);
  const std::wstring staged = private_->path() + L"payload.7zsha";
  HANDLE h = CreateFileW(staged.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = h != INVALID_HANDLE_VALUE;
  if (ok) {
    ok = CopySpan(package, span->startMarker, span->content + span->contentSize - span->startMarker,
                  [&](const void* p, size_t size) {
                    DWORD written = 0;
                    return WriteFile(h, p, DWORD(size), &written, nullptr) && written == size;
                  },
                  [&](int percent) {
                    if (box) ui_.SetUnpackingPercent(percent);
                    ui_.PumpMessages();
                  });
    CloseHandle(h);
  }
  if (box) ui_.ShowUnpacking(false);
  if (!ok) {
    Message("无法展开安装数据。", "运行失败");
    return false;
  }
  payloadFile_ = staged;
  payloadOffset_ = span->content - span->startMarker;  // 19
  return true;
}

bool SetupEngine::PrepareVolumes() {
  const int count = std::atoi(config_.Setting("压缩分卷数").c_str());
  if (count <= 0) return true;
  const std::string listText = config_.Setting("压缩分卷文件名");
  std::vector<std::string> names;
  if (!listText.empty()) {
    names = SplitList(listText, "+");
  } else {
    // Looked for one by one: a count far beyond the volumes there are stops at the first missing
    // one (named below) instead of listing them all.
    for (int i = 1; i <= count; ++i) {
      char ext[16];
      std::snprintf(ext, sizeof ext, ".%03d", i);
      names.push_back(config_.Setting("傻子软件名称") + ext);
      if (!FileExists(ownFolder_ + L"\\" + W(names.back()))) break;
    }
  }
  bool numbered = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::wstring path = ownFolder_ + L"\\" + W(names[i]);
    if (!FileExists(path)) {
      Message("缺少分卷文件:" + U(ownFolder_) + "\\" + names[i], "运行失败");
      return false;
    }
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03zu", i + 1);
    if (names[i].size() < 4 || names[i].substr(names[i].size() - 4) != ext) numbered = false;
  }
  if (names.size() > 1 && !numbered) {
    // Joined here rather than through a shell command: no command line is built from the names.
    // Streamed volume by volume: a payload need not fit in memory, and an unreadable volume
    // stops the install instead of leaving a shortened archive.
    ui_.ShowUnpacking(true);
    ui_.SetUnpackingPercent(kUnpackingJoined);
    const std::wstring joined = private_->path() + L"datas.7z";
    HANDLE h = CreateFileW(joined.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = h != INVALID_HANDLE_VALUE;
    for (size_t i = 0; ok && i < names.size(); ++i) {
      auto volume = FileSource::Open(ownFolder_ + L"\\" + W(names[i]), 1);
      ok = volume && CopySpan(*volume, 0, volume->Size(),
                              [&](const void* p, size_t size) {
                                DWORD written = 0;
                                return WriteFile(h, p, DWORD(size), &written, nullptr) && written == size;
                              },
                              [&](int) { ui_.PumpMessages(); });
    }
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    ui_.ShowUnpacking(false);
    if (!ok) {
      Message("无法读取分卷文件。", "运行失败");
      return false;
    }
    payloadFile_ = joined;
  } else {
    payloadFile_ = ownFolder_ + L"\\" + W(names[0]);
  }
  payloadOffset_ = 0;
  return true;
}

void SetupEngine::SubstituteVariables() {
  const IniText& d = config_.data;
  const Variables vars = PackageVariables({d.Get(kSetupSection, "傻子软件名称"), d.Get(kSetupSection, "软件版本"),
                                           d.Get(kSetupSection, "公司名称"), d.Get(kSetupSection, "包内的程序名")},
                                          config_.variableIni);
  config_.variables = vars;
  config_.dataText = Substitute(config_.dataText, vars);
  config_.data = IniText(config_.dataText);
  config_.guiTextRecords = Substitute(config_.guiTextRecords, vars);
  // Registry scripts need each backslash of a value doubled: SXG(variable).
  Variables regVars = vars;
  for (const auto& [name, value] : vars) regVars.emplace_back("SXG(" + name + ")", ReplaceAll(value, "\\", "\\\\"));
  config_.registryRecords = Substitute(config_.registryRecords, regVars);
  for (Component& c : config_.components)
    for (auto* lines : {&c.install, &c.unzip, &c.finish, &c.describe})
      for (std::string& line : *lines) line = Substitute(line, vars);
  for (ExceptGroup& g : config_.exceptions) {
    g.folder = Substitute(g.folder, vars);
    for (std::string& item : g.items) item = Substitute(item, vars);
  }
}

std::string SetupEngine::DefaultInstallPath() const {
  const std::string name = config_.Setting("傻子软件名称");
  const std::string preferEarlier = config_.Setting("选择框_优先二次路径");
  if (preferEarlier == kTrue || preferEarlier.empty()) {
    const std::string earlier = ReadUninstallLocation(name);
    if (!earlier.empty()) return earlier;
  }
  return ExpandGetReg(config_.Setting("安装位置"));
}

}  // namespace installer
