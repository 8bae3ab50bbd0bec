// Engine paths beyond the plain install, from packages made by the fixture: programs run before
// and after extraction, a registry script, exception groups, payload volumes and the UPX step
// on a packed engine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "installer/package_format.h"
#include "installer/setup_engine_win.h"
#include "installer/tests/e2e_util_win.h"
#include "installer/win_util_win.h"

namespace installer {
namespace {

using e2e::CleanUp;
using e2e::DataDir;
using e2e::RegString;
using e2e::RunSetup;

// The installed-files list recorded in uninst.dat.
std::string RecordedFiles(const std::wstring& path) {
  const std::string dat = ReadWholeFile(path + L"\\uninst.dat").value_or("");
  MemorySource src(dat);
  const auto ini = FindBlockForward(src, Marker::kUninstIniStart, Marker::kUninstIniEnd);
  if (!ini) return {};
  return FindRecord(yy::GbkToUtf8Lossy(*ReadSpan(src, ini->content, ini->contentSize)), "卸载路径").value_or("");
}

class RecordingUi : public EngineUi {
 public:
  std::vector<std::string> messages;
  void ShowMessage(const std::string& text, const std::string& caption, const std::string&) override {
    messages.push_back(caption + "|" + text);
  }
};

TEST(EnginePaths, ProgramsRegistryScriptAndExceptionGroups) {
  const std::wstring path = L"C:\\动作 测试", evidence = L"C:\\yy-actions";
  CleanUp(path);
  RemoveTree(evidence);
  ASSERT_TRUE(CreateFolderLevels(evidence));
  const auto rc = RunSetup(DataDir() + L"\\pkg-actions.exe", L"-hp -hideend -path=\"" + path + L"\"");
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0u);
  // The program before extraction ran hidden while the payload was not there yet, and was waited
  // for; the one after ran shown, from inside the install folder, with the payload in place.
  EXPECT_EQ(ReadWholeFile(evidence + L"\\log.txt").value_or(""),
            "before show=0 exists=0\r\nafter show=1 exists=1\r\n");
  // The %ET% command went through a batch file: both lines, in order.
  const std::string et = ReadWholeFile(evidence + L"\\et.txt").value_or("");
  EXPECT_NE(et.find("first"), std::string::npos) << et;
  EXPECT_LT(et.find("first"), et.find("second")) << et;
  // The registry script: the doubled backslashes read back as the install path.
  const std::wstring key = L"Software\\鹬鹬\\脚本项";
  EXPECT_EQ(U(RegString(HKEY_CURRENT_USER, key, L"Folder")), U(path + L"\\bin"));
  EXPECT_EQ(U(RegString(HKEY_CURRENT_USER, key, L"Product")), "鹬鹬-商家版");
  // REG_DWORD data is decimal: a leading zero is no octal, "0x" no hexadecimal.
  for (const auto& [name, expected] : {std::pair{L"LeadingZero", 10u}, std::pair{L"HexLooking", 0u}}) {
    DWORD value = 12345, size = sizeof value;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(value, expected) << U(name);
  }
  // The exception group: its items in its folder, and not in the main extraction.
  const std::wstring payload = DataDir() + L"\\payload-actions";
  EXPECT_EQ(ReadWholeFile(path + L"\\外部组\\skinsaler\\layout1.xml"), ReadWholeFile(payload + L"\\skinsaler\\layout1.xml"));
  EXPECT_TRUE(FileExists(path + L"\\外部组\\bin\\深\\层\\目录\\空文件.txt"));
  EXPECT_FALSE(FileExists(path + L"\\skinsaler\\layout1.xml"));
  EXPECT_FALSE(FolderExists(path + L"\\bin\\深"));
  EXPECT_TRUE(FileExists(path + L"\\skinsaler\\layout2.xml"));
  EXPECT_TRUE(FileExists(path + L"\\tools\\探针.exe"));
  // What the group put inside the install folder is removed at uninstall like the rest.
  EXPECT_NE(RecordedFiles(path).find(U(path) + "\\外部组\\skinsaler\\layout1.xml\r\n"), std::string::npos);
  CleanUp(path);
  RemoveTree(evidence);
}

TEST(EnginePaths, PayloadVolumes) {
  struct Case {
    const wchar_t* folder;
  } cases[] = {{L"vol-join"}, {L"vol-numbered"}, {L"vol-default"}};
  const std::wstring path = L"C:\\分卷 测试";
  const auto expected = ReadWholeFile(DataDir() + L"\\payload-volumes\\bin\\数据.bin");
  ASSERT_TRUE(expected);
  for (const Case& c : cases) {
    CleanUp(path);
    const auto rc = RunSetup(DataDir() + L"\\" + c.folder + L"\\setup.exe", L"-hp -hideend -path=\"" + path + L"\"");
    ASSERT_TRUE(rc) << U(c.folder);
    EXPECT_EQ(*rc, 0u) << U(c.folder);
    EXPECT_TRUE(ReadWholeFile(path + L"\\bin\\数据.bin") == expected) << U(c.folder);
    EXPECT_TRUE(FileExists(path + L"\\bin\\来自分卷.txt")) << U(c.folder);
    EXPECT_FALSE(FileExists(path + L"\\bin\\内嵌.txt")) << U(c.folder);  // the volumes, not the embedded payload
  }
  CleanUp(path);
}

TEST(EnginePaths, AMissingVolumeIsNamedAndNothingIsInstalled) {
  const std::wstring path = L"C:\\缺卷 测试";
  CleanUp(path);
  // A listed volume missing, and a count of two thousand million numbered volumes of which two
  // are there: the first missing one is named, without listing the rest.
  for (const auto& [name, missing] : {std::pair{L"vol-missing", "卷二.bin"}, std::pair{L"vol-huge", "鹬鹬-商家版.003"}}) {
    RecordingUi ui;
    SetupEngine engine(ui, EngineResources{GetModuleHandleW(nullptr)});
    const std::wstring folder = DataDir() + L"\\" + name;
    EXPECT_EQ(engine.StartUp(folder + L"\\setup.exe", L"-path=\"" + path + L"\""), SetupEngine::StartResult::kFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "运行失败|缺少分卷文件:" + U(folder) + "\\" + missing);
    EXPECT_FALSE(FolderExists(path));
  }
  const std::wstring folder = DataDir() + L"\\vol-missing";
  // The same package as a process, in background mode: a failure exit code, nothing installed.
  const auto rc = RunSetup(folder + L"\\setup.exe", L"-hp -hideend -path=\"" + path + L"\"");
  ASSERT_TRUE(rc);
  EXPECT_NE(*rc, 0u);
  EXPECT_FALSE(FolderExists(path));
}

// The bare engine at the front of an uninst.dat: everything before its first block.
std::string BareEngineOf(const std::wstring& uninstDat) {
  const std::string dat = ReadWholeFile(uninstDat).value_or("");
  MemorySource src(dat);
  const auto first = FindBlockForward(src, Marker::kUninstDatStart, Marker::kUninstDatEnd);
  return first ? dat.substr(0, size_t(first->gap)) : std::string();
}

TEST(EnginePaths, APackedEngineGivesAnUnpackedUninstaller) {
  const std::wstring path = L"C:\\压缩 测试";
  CleanUp(path);
  const auto packed = ReadWholeFile(DataDir() + L"\\packed\\setup-engine.exe");
  const auto bare = ReadWholeFile(L"setup-engine.exe");
  ASSERT_TRUE(packed && bare);
  ASSERT_NE(*packed, *bare);
  ASSERT_NE(packed->substr(0, 4096).find("UPX1"), std::string::npos);
  const auto rc = RunSetup(DataDir() + L"\\packed\\pkg-packed.exe", L"-hp -hideend -path=\"" + path + L"\"");
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0u);
  EXPECT_TRUE(BareEngineOf(path + L"\\uninst.dat") == *bare);
  CleanUp(path);
}

TEST(EnginePaths, AFailingOrHangingUpxToolKeepsThePackedEngine) {
  const std::wstring path = L"C:\\压缩失败 测试";
  const auto probe = ReadWholeFile(L"installer_test_probe.exe");
  const auto packed = ReadWholeFile(DataDir() + L"\\packed\\setup-engine.exe");
  ASSERT_TRUE(probe && packed);
  for (const wchar_t* mode : {L"fail", L"hang"}) {
    CleanUp(path);
    SetEnvironmentVariableW(L"YY_PROBE_UPX", mode);
    RecordingUi ui;
    EngineResources resources{GetModuleHandleW(nullptr)};
    resources.upxTool = *probe;
    resources.upxTimeoutMs = 2000;
    SetupEngine engine(ui, resources);
    ASSERT_EQ(engine.StartUp(DataDir() + L"\\packed\\pkg-packed.exe", L"-hideend -path=\"" + path + L"\""),
              SetupEngine::StartResult::kInstaller);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(engine.Install(PageChoices{}), InstallOutcome::kInstalled) << U(mode);
    EXPECT_LT(GetTickCount64() - start, 60000u) << U(mode);
    EXPECT_TRUE(BareEngineOf(path + L"\\uninst.dat") == *packed) << U(mode);
  }
  SetEnvironmentVariableW(L"YY_PROBE_UPX", nullptr);
  CleanUp(path);
}

}  // namespace
}  // namespace installer
