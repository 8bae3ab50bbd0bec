/*
 * Runs InstallUpdate against a temporary folder named after the process id, with a test signer's
 * public key as the pinned key and a startProgram that records each path and reports success. Each
 * test writes old files, builds the update from File and Signature, where Signature signs the
 * given bytes under "name.sig", and then checks the files on disk, the report and the recorded
 * starts.
 */
#include "client/ui/update_install.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/testing/openssl_signer.h"

namespace {

namespace fs = std::filesystem;
using namespace yy::client;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Any ".new" file left under the root means a temporary escaped cleanup.
bool AnyTemporaryLeft(const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".new") return true;
  }
  return false;
}

class InstallUpdateTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signer_.ok());
    // remove_all clears a folder left by an earlier run with the same process id.
    root_ = fs::temp_directory_path() / ("update_install_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    folder_ = root_ / "c";
    fs::create_directories(folder_);
    target_.folder = folder_;
    target_.key = signer_.PublicKey();
    target_.programName = "\xC9\xCC\xBC\xD2.exe";  // 商家.exe
    // Always succeeds, so reaching this call is what turns the outcome into Started.
    target_.startProgram = [this](const fs::path& program) {
      started_.push_back(program);
      return true;
    };
    target_.beforeStart = [this] { ++shortcutRemovals_; };
  }
  void TearDown() override { fs::remove_all(root_); }

  UpdateFile File(const std::string& name, const std::string& bytes) { return {name, bytes}; }
  UpdateFile Signature(const std::string& name, const std::string& bytes) {
    return {name + ".sig", signer_.Sign(bytes)};
  }

  yy::testing::OpensslSigner signer_{"update"};
  fs::path root_, folder_;
  UpdateTarget target_;
  std::vector<fs::path> started_;
  int shortcutRemovals_ = 0;
};

// The same program twice: as the GBK bytes the update names it by, and as a path for reading the
// installed file.
const char kProgram[] = "bin\\\xC9\xCC\xBC\xD2.exe";
const fs::path kProgramPath = fs::path("bin") / "商家.exe";

TEST_F(InstallUpdateTest, SignedFilesReplaceTheOldOnesAndOnlyTheProgramStarts) {
  Write(folder_ / kProgramPath, "old program");
  // A stale backup must give way to the old program, which the check on 商家.del below confirms.
  Write(folder_ / "bin" / "商家.del", "older backup");
  const std::vector<UpdateFile> files = {
      File(kProgram, "new program"), Signature(kProgram, "new program"),
      File("bin\\DuiLib.dll", "new toolkit"), Signature("bin\\DuiLib.dll", "new toolkit"),
  };
  UpdateReport report = InstallUpdate(files, target_);

  EXPECT_EQ(report.outcome, UpdateOutcome::Started);
  EXPECT_EQ(Read(folder_ / kProgramPath), "new program");
  EXPECT_EQ(Read(folder_ / "bin" / "商家.del"), "old program");
  EXPECT_EQ(Read(folder_ / "bin" / "DuiLib.dll"), "new toolkit");
  EXPECT_FALSE(fs::exists(folder_ / "bin" / "DuiLib.dll.sig")) << "signatures are not installed";
  EXPECT_FALSE(AnyTemporaryLeft(root_));
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0], folder_ / kProgramPath);
  EXPECT_EQ(shortcutRemovals_, 1);
}

TEST_F(InstallUpdateTest, TamperedOrUnsignedFilesChangeNothingAndStartNothing) {
  struct Case {
    const char* what;
    std::vector<UpdateFile> files;
  };
  // Each case has at least one file that fails verification: bytes differing from what was signed,
  // no signature, one unsigned file beside signed ones, or a signature from another key.
  const Case cases[] = {
      {"tampered program", {File(kProgram, "evil program"), Signature(kProgram, "new program")}},
      {"unsigned program", {File(kProgram, "new program")}},
      {"unsigned library beside a signed program",
       {File(kProgram, "new program"), Signature(kProgram, "new program"), File("bin\\x.dll", "code")}},
      {"signature of another key",
       {File(kProgram, "new program"), {std::string(kProgram) + ".sig", yy::testing::OpensslSigner("other").Sign("new program")}}},
  };
  for (const Case& c : cases) {
    Write(folder_ / kProgramPath, "old program");
    // The old program is rewritten each round, while started_ and shortcutRemovals_ persist across
    // rounds, so the checks after the loop cover every case.
    UpdateReport report = InstallUpdate(c.files, target_);
    EXPECT_EQ(report.outcome, UpdateOutcome::Unsigned) << c.what;
    EXPECT_EQ(Read(folder_ / kProgramPath), "old program") << c.what;
    EXPECT_FALSE(fs::exists(folder_ / "bin" / "x.dll")) << c.what;
    EXPECT_FALSE(AnyTemporaryLeft(root_)) << c.what;
  }
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(shortcutRemovals_, 0);
}

TEST_F(InstallUpdateTest, UnsafeNamesAreNeverWritten) {
  std::vector<UpdateFile> files;
  // Parent steps, a drive, a root and a device name, each paired with its .sig; both names are
  // rejected, so skippedNames counts every entry.
  for (const char* name : {"..\\evil.exe", "bin\\..\\..\\evil.exe", "C:evil.exe", "\\evil.exe", "CON"}) {
    files.push_back(File(name, "evil"));
    files.push_back(Signature(name, "evil"));
  }
  UpdateReport report = InstallUpdate(files, target_);
  EXPECT_EQ(report.outcome, UpdateOutcome::NothingToDo);
  EXPECT_EQ(report.skippedNames.size(), files.size());
  EXPECT_FALSE(fs::exists(root_ / "evil.exe"));
  EXPECT_TRUE(fs::is_empty(folder_));
  EXPECT_TRUE(started_.empty());
}

TEST_F(InstallUpdateTest, AFailedMovePutsBackWhatWasAlreadyReplaced) {
  Write(folder_ / "a.dll", "old a");
  Write(folder_ / "b.dll", "old b");
  // A non-empty folder at b's backup name makes b's move fail after a.dll was already replaced, so
  // Restore must put a.dll back.
  Write(folder_ / "b.del" / "blocker", "");  // b's backup name is taken by a folder that cannot go
  const std::vector<UpdateFile> files = {
      File("a.dll", "new a"), Signature("a.dll", "new a"),
      File("b.dll", "new b"), Signature("b.dll", "new b"),
  };
  UpdateReport report = InstallUpdate(files, target_);
  EXPECT_EQ(report.outcome, UpdateOutcome::MoveFailed);
  EXPECT_EQ(report.failedName, "b.dll");
  EXPECT_EQ(Read(folder_ / "a.dll"), "old a");
  EXPECT_EQ(Read(folder_ / "b.dll"), "old b");
  EXPECT_FALSE(AnyTemporaryLeft(root_));
  EXPECT_TRUE(started_.empty());
}

TEST_F(InstallUpdateTest, SignedFilesWithoutTheProgramAreInstalledButNothingStarts) {
  // No file's last part matches programName, so the outcome stays Installed and startProgram is
  // never called.
  UpdateReport report = InstallUpdate({File("readme.txt", "hello"), Signature("readme.txt", "hello")}, target_);
  EXPECT_EQ(report.outcome, UpdateOutcome::Installed);
  EXPECT_EQ(Read(folder_ / "readme.txt"), "hello");
  EXPECT_TRUE(started_.empty());
}

}  // namespace
