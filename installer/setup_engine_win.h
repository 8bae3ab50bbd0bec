// The install engine: start-up (reading its own package), the configuration, and the install
// steps. It shows nothing itself: everything visible goes through EngineUi, and the wizard
// reads what it needs (texts, components, default path) from config().
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/config.h"
#include "installer/engine_ui.h"
#include "installer/win_util_win.h"

namespace installer {

class PluginHost;
class Extractor;
class TaskbarProgress;
class InstallJournal;

// The configuration after start-up, texts in UTF-8 and variables substituted.
struct SetupConfig {
  IniText data;
  std::string dataText;              // data.ini (holds the licence record)
  std::string guiTextRecords;        // GUItext.ini records
  std::vector<Component> components;
  std::vector<ExceptGroup> exceptions;  // folders still holding %InstallPath%
  std::string registryRecords;       // SHAREG.db records, %InstallPath% still unreplaced
  std::string pluginSettings;        // SHADLL_s.ini (GBK, raw)
  std::string pluginLibraries;       // SHADLL.db, decompressed (raw)
  std::string varData, variableIni;  // raw, carried into the uninstaller
  std::string pictures[4];           // 界面图片, 界面小图片, 界面大图片, 界面安装时图像
  std::string uninstallIcon, setupIcon;
  SwitchTexts switches;
  Variables variables;

  std::string Setting(std::string_view key) const { return data.Get(kSetupSection, key); }
  std::string Licence() const;
  std::string GuiText(std::string_view name) const;
};

// Where the engine finds what it carries: resources of its module (KEY, UNINST_DAT 100, the
// extractor library and the UPX tool).
struct EngineResources {
  explicit EngineResources(HMODULE m = nullptr) : module(m) {}
  HMODULE module;
  // Tests only: another UPX tool (its bytes) and a shorter wait for it.
  std::string upxTool;
  DWORD upxTimeoutMs = 60000;
};

class SetupEngine {
 public:
  SetupEngine(EngineUi& ui, EngineResources resources);
  ~SetupEngine();

  enum class StartResult { kInstaller, kUninstaller, kFailed };
  // Start-up steps 1-9. ownPath: the package; arguments: the command-line text after the path.
  StartResult StartUp(const std::wstring& ownPath, const std::wstring& arguments);

  const SetupConfig& config() const { return config_; }
  const CommandLineChoice& commandLine() const { return choice_; }
  bool testMode() const { return choice_.test; }
  bool background() const { return background_; }
  bool direct() const { return direct_; }
  // The install process ends at the finish step instead of showing the finish page.
  bool endsAtFinish() const;
  std::string DefaultInstallPath() const;
  PluginHost& plugins() { return *plugins_; }
  // This run's private folder (ends with a backslash).
  std::wstring workFolder() const { return private_ ? private_->path() : std::wstring(); }

  // Calls the installer phase's plug-ins, once: the wizard does it when its window and page table
  // exist (so a plug-in's entry function can reach them); the install does it at the latest.
  void CallPlugins();
  // Install steps 1-11.
  InstallOutcome Install(const PageChoices& choices);
  // Files this install created (full paths), in order.
  const std::vector<std::string>& installedFiles() const { return installedFiles_; }

 private:
  struct Run;
  bool ReadConfiguration(const ByteSource& package);
  bool StagePayload(const ByteSource& package);
  bool PrepareVolumes();
  void SubstituteVariables();

  std::vector<bool> ComponentStates(const PageChoices& choices) const;
  bool Extract(const std::string& path, const std::string& password, const std::vector<std::string>& include,
               const std::vector<std::string>& exclude);
  void MakeShortcuts(const std::string& path, const PageChoices& choices, const bool options[3],
                     std::vector<std::string>* removeLists);
  std::string WriteRegistry(const std::string& path);
  bool WriteUninstaller(const std::string& path, const PageChoices& choices, const std::vector<std::string>& removeLists,
                        const std::string& registryRemovals);
  void RunProgramList(const std::string& section, const std::string& path, bool afterExtraction);
  void Log(const std::string& line);
  void SetProgress(int percent);
  void PinMainProgram(const std::string& path);
  void Message(const std::string& text, const std::string& caption);

  EngineUi& ui_;
  EngineResources resources_;
  std::unique_ptr<PrivateFolder> private_;
  std::unique_ptr<PluginHost> plugins_;
  std::unique_ptr<Extractor> extractor_;
  std::unique_ptr<TaskbarProgress> taskbar_;
  int progress_ = 0;  // the progress bar's position, as last set
  std::unique_ptr<FileSource> package_;  // this package, open (and mapped) from start-up on
  std::wstring ownPath_, ownFolder_;
  std::wstring payloadFile_;  // staged payload or volume
  uint64_t payloadOffset_ = 0;
  uint64_t bareEngineSize_ = 0;
  SetupConfig config_;
  CommandLineChoice choice_;
  bool background_ = false, direct_ = false, pluginsCalled_ = false;
  std::vector<std::string> installedFiles_;
  std::unique_ptr<InstallJournal> journal_;  // while an install runs
};

// The embedded resources as bytes (empty when missing).
std::string ResourceBytes(HMODULE module, const wchar_t* type, const wchar_t* name);

}  // namespace installer
