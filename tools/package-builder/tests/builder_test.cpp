// The builder against the format code: a package it writes reads back block by block, and what
// the engine could not read back is refused with a message.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/md5.h"
#include "base/text.h"
#include "installer/config.h"
#include "installer/config_codec.h"
#include "installer/package_format.h"
#include "tools/package-builder/builder.h"

namespace {
namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates the parent folders first, so fixtures can be placed at nested paths such as payload/bin.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs apart, and remove_all clears whatever an earlier run
    // left; SetUp is also called once per case in the refusal test, so it must fully reset both
    // the folder and the options.
    dir = fs::temp_directory_path() / ("yy-builder-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The product source is copied so that each case may edit its texts without touching the
    // shared fixture.
    fs::copy(PRODUCT_DIR, dir / "product", fs::copy_options::recursive);
    // The payload has a non-ASCII file name and an empty file; their contents total 2 bytes ("MZ"
    // plus nothing), which is the 压缩原大小 value expected later.
    Write(dir / "payload/bin/主程序.exe", "MZ");
    Write(dir / "payload/空.txt", "");
    // The text after the 5000 filler bytes is 37 bytes long, so the engine file is 5037 bytes, the
    // gap checked in the first test.
    Write(dir / "engine.exe", std::string(5000, 'E') + "SHA-mark=7zipdataA text in the engine");
    options = builder::Options{};
    options.engine = (dir / "engine.exe").string();
    options.payload = (dir / "payload").string();
    options.product = (dir / "product").string();
    options.out = (dir / "setup.exe").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  builder::Options options;
};

// keepConfig is set so that the generated configuration files can be read straight from disk and
// not only out of the package.
TEST_F(Builder, PackageReadsBackWithTheFormatCode) {
  options.installPassword = "安装密码1";
  options.keepConfig = (dir / "config").string();
  ASSERT_EQ(builder::BuildPackage(options), "");
  const std::string package = Read(options.out);
  installer::MemorySource src(package);
  const auto mode = installer::FindBlockForward(src, installer::Marker::kModeStart, installer::Marker::kModeEnd);
  ASSERT_TRUE(mode);
  // A gap of 5037 equals the engine file's length, so the mode block begins right after the
  // unchanged engine bytes.
  EXPECT_EQ(mode->gap, 5000u + 37u);  // the bare engine is the engine file
  EXPECT_EQ(installer::ReadSpan(src, mode->content, mode->contentSize), "sha-1");
  const auto payload = installer::FindBlockForward(src, installer::Marker::kPayloadStart, installer::Marker::kPayloadEnd);
  ASSERT_TRUE(payload);
  // The payload block's first nine bytes need no repair, while the configuration block's do.
  EXPECT_FALSE(installer::SignatureNeedsRepair(*installer::ReadSpan(src, payload->content, 9)));
  const auto config = installer::FindBlockBackward(src, installer::Marker::kConfigStart, installer::Marker::kConfigEnd);
  ASSERT_TRUE(config);
  EXPECT_TRUE(installer::SignatureNeedsRepair(*installer::ReadSpan(src, config->content, 9)));  // stored damaged

  // The configuration files as the engine reads them.
  const installer::IniText data(yy::GbkToUtf8Lossy(Read(dir / "config/data.ini")));
  EXPECT_EQ(data.Get(installer::kSetupSection, "傻子软件名称"), "鹬鹬-商家版");
  // The install password is stored as the MD5 hex of its GBK bytes, not of the UTF-8 text given on
  // the command line.
  EXPECT_EQ(data.Get(installer::kSetupSection, "安装密码"), yy::Md5Hex(*yy::Utf8ToGbk("安装密码1")));
  EXPECT_EQ(data.Get("安装包命令行", "p"), "-path=");
  EXPECT_EQ(data.Get(installer::kSetupSection, "压缩原大小"), "2");
  const std::string dataText = yy::GbkToUtf8Lossy(Read(dir / "config/data.ini"));
  // value_or("") turns a missing record into a failed find, so the expectation fails instead of
  // dereferencing an empty optional.
  EXPECT_NE(installer::FindRecord(dataText, "自述文本_开始").value_or("").find("软件许可协议"), std::string::npos);
  // GUItext.ini and choosegment.ini each come back through Decipher with their own key, and
  // SHAREG.db through Decompress; the counts of 5 components and 3 registry rows follow from the
  // product fixture.
  const auto gui = installer::Decipher(Read(dir / "config/GUItext.ini"), installer::kKeyGuiText);
  ASSERT_TRUE(gui);
  EXPECT_EQ(installer::FindRecord(yy::GbkToUtf8Lossy(*gui), "安装0"), "正在安装");
  const auto scripts = installer::Decipher(Read(dir / "config/choosegment.ini"), installer::kKeyComponents);
  ASSERT_TRUE(scripts);
  EXPECT_EQ(installer::ParseComponents(yy::GbkToUtf8Lossy(*scripts)).size(), 5u);
  const auto registry = installer::Decompress(Read(dir / "config/SHAREG.db"));
  ASSERT_TRUE(registry);
  const auto table = installer::ParseRegistryTable(yy::GbkToUtf8Lossy(*registry));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1].data, "%InstallPath%");
  EXPECT_EQ(table[2].type, "REG_DWORD");
}

TEST_F(Builder, AShortWriteOfThePackageIsAnError) {
  // A disk that fills up near the end (the last bytes may still sit in the stream's buffer until
  // it is closed): no finished package, nothing half-written. The package's size varies by some
  // bytes from build to build (the archives' random salts), hence the margin.
  ASSERT_EQ(builder::BuildPackage(options), "");
  // A first, unlimited build gives the full size that the limit below is derived from.
  const auto size = fs::file_size(options.out);
  fs::remove(options.out);
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
  struct rlimit limited = old;
  // The limit sits 1024 bytes under a complete package, so the write fails near the end even if
  // this build's size differs by a few bytes.
  limited.rlim_cur = rlim_t(size - 1024);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::string error = builder::BuildPackage(options);
  // The old limit and signal handler are restored before any expectation is checked, so later
  // tests run without the limit.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(options.out));
  EXPECT_FALSE(fs::exists(options.out + ".part"));  // nothing half-written left behind
}

// Each case starts from a fresh SetUp, applies one change, and must get a message containing its
// fragment and leave no package behind.
TEST_F(Builder, RefusesWhatTheEngineCouldNotReadBack) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"quote in the install password", [&] { options.installPassword = "a\"b"; }, "double quote"},
      {"quote in the payload password",
       [&] {
         std::string d = Read(dir / "product/data.ini");
         // Replaces only the five characters "safe=", so x"y is inserted in front of the existing
         // value.
         d.replace(d.find("safe="), 5, "safe=x\"y");
         Write(dir / "product/data.ini", d);
       },
       "double quote"},
      {"missing key",
       [&] {
         std::string d = Read(dir / "product/data.ini");
         d.erase(d.find("任务栏进度=真"), 13);
         Write(dir / "product/data.ini", d);
       },
       "lacks the key 任务栏进度"},
      {"record terminator in a value",
       [&] { Write(dir / "product/GUItext.ini", "[GUItext]\n欢迎标题=x 欢迎标题end y\n"); }, "terminator"},
      {"value whose end runs into the record's terminator",  // stored "id=den" + "dend"
       [&] { Write(dir / "product/GUItext.ini", "[GUItext]\nd=id=den\n"); }, "terminator"},
      {"engine that already carries blocks",
       [&] {
         // The engine is one byte followed by an encoded mode block.
         Write(dir / "engine.exe", "E" + installer::EncodeBlock(installer::Marker::kModeStart, installer::Marker::kModeEnd, "sha-1"));
       },
       "already carries blocks"},
      {"product name that is a path",
       [&] {
         std::string d = Read(dir / "product/data.ini");
         const size_t at = d.find("傻子软件名称=");
         // Replaces everything from the key up to the end of its line, so the whole value becomes
         // a relative path with backslashes.
         d.replace(at, d.find('\n', at) - at, "傻子软件名称=..\\..\\出去");
         Write(dir / "product/data.ini", d);
       },
       "file name"},
      {"payload file name GBK cannot hold",
       [&] { Write(dir / "payload/bin/表情😀.txt", "x"); }, "payload file name"},
      {"text GBK cannot hold", [&] { Write(dir / "product/licence.txt", "emoji 😀"); }, "GBK"},
  };
  for (const Case& c : cases) {
    // SetUp is called directly for each case; the framework's own TearDown runs only once, after
    // the loop.
    SetUp();
    c.arrange();
    const std::string error = builder::BuildPackage(options);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(fs::exists(options.out)) << c.what;
  }
}

}  // namespace
