#include "client/ui/update/update_install.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "base/testing/openssl_signer.h"
#include "client/ui/update/update_manifest.h"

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

// Every file and folder below `root` with its bytes (folders: "<dir>").
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    out[name] = entry.is_directory() ? "<dir>" : Read(entry.path());
  }
  return out;
}

bool AnyTemporaryLeft(const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".tmp") return true;
  }
  return false;
}

constexpr int32_t kRunning = 154;
const char kProduct[] = "yuyu-merchant";

class InstallUpdateTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signer_.ok());
    root_ = fs::temp_directory_path() / ("update_install_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    folder_ = root_ / "c";
    fs::create_directories(folder_);
    target_.folder = folder_;
    target_.key = signer_.PublicKey();
    target_.runningVersion = kRunning;
    target_.programName = "\xC9\xCC\xBC\xD2.exe";  // 商家.exe
    target_.startProgram = [this](const fs::path& program) {
      started_.push_back(program);
      return true;
    };
    target_.beforeStart = [this] { ++shortcutRemovals_; };
    target_.product = kProduct;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The update list as a release server sends it: the files, the manifest naming them (size
  // and SHA-256 of `manifestBytes`, or of the files themselves) and its signature.
  std::vector<UpdateFile> Signed(std::vector<UpdateFile> files, int32_t version = kRunning + 1,
                                 const std::vector<UpdateFile>& manifestFiles = {},
                                 const std::string& product = kProduct) {
    UpdateManifest manifest;
    manifest.product = product;
    manifest.version = version;
    for (const UpdateFile& f : manifestFiles.empty() ? files : manifestFiles)
      manifest.files.push_back(ManifestEntryFor(f.name, f.bytes));
    const std::string text = FormatUpdateManifest(manifest);
    files.push_back({std::string(kManifestName), text});
    files.push_back({std::string(kManifestSignatureName), signer_.Sign(text)});
    return files;
  }

  yy::testing::OpensslSigner signer_{"update"};
  fs::path root_, folder_;
  UpdateTarget target_;
  std::vector<fs::path> started_;
  int shortcutRemovals_ = 0;
};

const char kProgram[] = "bin\\\xC9\xCC\xBC\xD2.exe";
const fs::path kProgramPath = fs::path("bin") / "商家.exe";

TEST_F(InstallUpdateTest, SignedFilesReplaceTheOldOnesAndOnlyTheProgramStarts) {
  Write(folder_ / kProgramPath, "old program");
  Write(folder_ / "bin" / "商家.del", "older backup");
  UpdateReport report = InstallUpdate(
      Signed({{kProgram, "new program"}, {"bin\\DuiLib.dll", "new toolkit"}}), target_);

  EXPECT_EQ(report.outcome, UpdateOutcome::Started);
  EXPECT_EQ(Read(folder_ / kProgramPath), "new program");
  EXPECT_EQ(Read(folder_ / "bin" / "商家.del"), "old program");
  EXPECT_EQ(Read(folder_ / "bin" / "DuiLib.dll"), "new toolkit");
  EXPECT_FALSE(fs::exists(folder_ / "update.manifest")) << "the manifest is not installed";
  EXPECT_FALSE(AnyTemporaryLeft(root_));
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0], folder_ / kProgramPath);
  EXPECT_EQ(shortcutRemovals_, 1);
}

// The list's own names are not signed: a name that only resolves to a signed one (another
// case here; an 8.3 short name on Windows) is written, backed up and started under the
// manifest's name.
TEST_F(InstallUpdateTest, FilesAreWrittenBackedUpAndStartedUnderTheirSignedNamesOnly) {
  Write(folder_ / kProgramPath, "old program");
  const std::string aliased = "BIN\\\xC9\xCC\xBC\xD2.EXE";  // BIN\商家.EXE
  UpdateReport report = InstallUpdate(Signed({{aliased, "new program"}}, kRunning + 1, {{kProgram, "new program"}}),
                                      target_);
  EXPECT_EQ(report.outcome, UpdateOutcome::Started);
  EXPECT_EQ(Read(folder_ / kProgramPath), "new program");
  EXPECT_EQ(Read(folder_ / "bin" / "商家.del"), "old program");
  EXPECT_FALSE(fs::exists(folder_ / "BIN")) << "nothing is written under the unsigned name";
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0], folder_ / kProgramPath);
  EXPECT_FALSE(AnyTemporaryLeft(root_));
}

// Lists that must be refused whole, before anything on disk changes.
TEST_F(InstallUpdateTest, RefusedListsChangeNothingOnDisk) {
  const std::string program = "client.exe";
  struct Case {
    const char* what;
    std::vector<UpdateFile> files;
    UpdateOutcome outcome;
    UpdateRefusal refusal;
  };
  yy::testing::OpensslSigner other("other");
  std::vector<UpdateFile> otherKey = Signed({{program, "new"}});
  otherKey.back().bytes = other.Sign(otherKey[otherKey.size() - 2].bytes);
  std::vector<UpdateFile> tamperedManifest = Signed({{program, "new"}});
  tamperedManifest[tamperedManifest.size() - 2].bytes += "0000000000000000000000000000000000000000000000000000000000000000 3 x\n";
  const Case cases[] = {
      {"no manifest", {{program, "new"}}, UpdateOutcome::Unsigned, UpdateRefusal::None},
      {"manifest without signature", {Signed({{program, "new"}})[0], Signed({{program, "new"}})[1]},
       UpdateOutcome::Unsigned, UpdateRefusal::None},
      {"manifest signed by another key", otherKey, UpdateOutcome::Unsigned, UpdateRefusal::None},
      {"manifest changed after signing", tamperedManifest, UpdateOutcome::Unsigned, UpdateRefusal::None},
      {"one name twice", Signed({{program, "new"}, {program, "new"}}, kRunning + 1, {{program, "new"}}),
       UpdateOutcome::Refused, UpdateRefusal::SameFile},
      {"one name in two cases", Signed({{"Client.exe", "new"}, {"CLIENT.EXE", "new"}}, kRunning + 1, {{"Client.exe", "new"}}),
       UpdateOutcome::Refused, UpdateRefusal::SameFile},
      {"two cases in the manifest", Signed({{"Client.exe", "new"}, {"CLIENT.EXE", "new"}}),
       UpdateOutcome::Refused, UpdateRefusal::BadManifest},
      {"a name that is another's backup", Signed({{program, "new"}, {"client.del", "x"}}),
       UpdateOutcome::Refused, UpdateRefusal::SameFile},
      {"a file not in the manifest", Signed({{program, "new"}, {"other\\tool.exe", "new"}}, kRunning + 1, {{program, "new"}}),
       UpdateOutcome::Refused, UpdateRefusal::NotInManifest},
      {"a file signed for another name", Signed({{"other\\tool.exe", "new"}}, kRunning + 1, {{program, "new"}}),
       UpdateOutcome::Refused, UpdateRefusal::NotInManifest},
      {"a swapped pair", Signed({{program, "B"}, {"b.dll", "A"}}, kRunning + 1, {{program, "A"}, {"b.dll", "B"}}),
       UpdateOutcome::Refused, UpdateRefusal::Mismatch},
      {"a file the manifest names but the list lacks", Signed({{program, "new"}}, kRunning + 1, {{program, "new"}, {"b.dll", "B"}}),
       UpdateOutcome::Refused, UpdateRefusal::Missing},
      {"an older version", Signed({{program, "new"}}, kRunning - 1), UpdateOutcome::Refused,
       UpdateRefusal::OlderVersion},
      {"another product's update", Signed({{program, "new"}}, kRunning + 1, {}, "yuyu-worker"),
       UpdateOutcome::Refused, UpdateRefusal::OtherProduct},
      {"an unsafe name in the manifest", Signed({{program, "new"}}, kRunning + 1, {{program, "new"}, {"..\\evil.exe", "e"}}),
       UpdateOutcome::Refused, UpdateRefusal::BadManifest},
  };
  Write(folder_ / program, "old program");
  Write(folder_ / "client.del", "old backup");
  Write(folder_ / "client.exe.new", "a stranger's file");
  const auto before = Snapshot(root_);
  for (const Case& c : cases) {
    UpdateReport report = InstallUpdate(c.files, target_);
    EXPECT_EQ(report.outcome, c.outcome) << c.what;
    EXPECT_EQ(report.refusal, c.refusal) << c.what;
    EXPECT_EQ(Snapshot(root_), before) << c.what;
  }
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(shortcutRemovals_, 0);
}

// Lists that install, including names that used to collide with the installer's own files.
TEST_F(InstallUpdateTest, AcceptedListsInstallEveryFileWhole) {
  struct Case {
    const char* what;
    std::vector<UpdateFile> files;
    std::map<fs::path, std::string> after;  // files expected afterwards
  };
  // 数据.db: its backup 数.del keeps the double-byte character whole.
  const std::string data = "\xCA\xFD\xBE\xDD.db";
  const Case cases[] = {
      {"a name the old scheme used for a temporary file",
       {{"client.exe", "new program"}, {"client.exe.new", "a file of that name"}},
       {{"client.exe", "new program"}, {"client.exe.new", "a file of that name"}, {"client.del", "old program"}}},
      {"a Chinese name whose backup would split a character",
       {{data, "new data"}}, {{"数据.db", "new data"}, {"数.del", "old data"}}},
      {"the same version again", {{"readme.txt", "again"}}, {{"readme.txt", "again"}}},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_);
    Write(folder_ / "client.exe", "old program");
    Write(folder_ / "数据.db", "old data");
    const int32_t version = std::string(c.what).find("same version") != std::string::npos ? kRunning : kRunning + 1;
    UpdateReport report = InstallUpdate(Signed(c.files, version), target_);
    EXPECT_EQ(report.outcome, UpdateOutcome::Installed) << c.what;
    for (const auto& [path, bytes] : c.after) EXPECT_EQ(Read(folder_ / path), bytes) << c.what << ": " << path;
    EXPECT_FALSE(AnyTemporaryLeft(root_)) << c.what;
  }
}

// While the signer changes, updates signed by the next key pinned beside the current one install
// too; a key pinned nowhere is refused.
TEST_F(InstallUpdateTest, TheNextKeyIsAcceptedBesideTheCurrentOne) {
  yy::testing::OpensslSigner next("next");
  std::vector<UpdateFile> files = Signed({{"readme.txt", "by the next key"}});
  files.back().bytes = next.Sign(files[files.size() - 2].bytes);
  EXPECT_EQ(InstallUpdate(files, target_).outcome, UpdateOutcome::Unsigned);
  EXPECT_FALSE(fs::exists(folder_ / "readme.txt"));
  target_.nextKey = next.PublicKey();
  EXPECT_EQ(InstallUpdate(files, target_).outcome, UpdateOutcome::Installed);
  EXPECT_EQ(Read(folder_ / "readme.txt"), "by the next key");
  EXPECT_EQ(InstallUpdate(Signed({{"readme.txt", "by the current key"}}), target_).outcome, UpdateOutcome::Installed);
  EXPECT_EQ(Read(folder_ / "readme.txt"), "by the current key");
}

TEST_F(InstallUpdateTest, UnsafeNamesAreNeverWritten) {
  std::vector<UpdateFile> files;
  for (const char* name : {"..\\evil.exe", "bin\\..\\..\\evil.exe", "C:evil.exe", "\\evil.exe", "CON"})
    files.push_back({name, "evil"});
  UpdateReport report = InstallUpdate(Signed(files), target_);
  EXPECT_EQ(report.outcome, UpdateOutcome::NothingToDo);
  EXPECT_EQ(report.skippedNames.size(), files.size());
  EXPECT_FALSE(fs::exists(root_ / "evil.exe"));
  EXPECT_TRUE(fs::is_empty(folder_));
  EXPECT_TRUE(started_.empty());
}

TEST_F(InstallUpdateTest, AFailedMovePutsBackWhatWasAlreadyReplaced) {
  target_.journal = root_ / "update.journal";
  Write(folder_ / "a.dll", "old a");
  Write(folder_ / "a.del", "older a");  // the backup of an earlier update stays
  Write(folder_ / "b.dll", "old b");
  Write(folder_ / "b.del" / "blocker", "");  // b's backup name is taken by a folder that cannot go
  UpdateReport report = InstallUpdate(Signed({{"a.dll", "new a"}, {"b.dll", "new b"}}), target_);
  EXPECT_EQ(report.outcome, UpdateOutcome::MoveFailed);
  EXPECT_EQ(report.failedName, "b.dll");
  EXPECT_EQ(Read(folder_ / "a.dll"), "old a");
  EXPECT_EQ(Read(folder_ / "b.dll"), "old b");
  EXPECT_EQ(Read(folder_ / "a.del"), "older a");
  EXPECT_FALSE(AnyTemporaryLeft(root_));
  EXPECT_FALSE(fs::exists(target_.journal));
  EXPECT_TRUE(started_.empty());
}

// The process is killed after each step on disk in turn (journal written, a temporary file
// written or removed, a file moved, an older backup removed). The next start's recovery leaves
// the two files all old (with the older backups) or all new (with the old ones as backups), the
// program whole, no temporary file and no journal. With the second file's backup name taken by
// a folder the update cannot complete: it is rolled back, and so is a rollback cut short.
TEST_F(InstallUpdateTest, AnUpdateKilledAfterAnyStepIsCompletedOrRolledBackAtTheNextStart) {
  constexpr int kKilled = 41, kFinished = 42;
  const std::vector<UpdateFile> files = Signed({{kProgram, "new program"}, {"bin\\DuiLib.dll", "new toolkit"}});
  target_.journal = root_ / "update.journal";
  const fs::path bin = folder_ / "bin";
  for (const bool blocked : {false, true}) {
    int rolledBack = 0, completed = 0;
    for (int killAt = 1; killAt < 100; ++killAt) {
      SCOPED_TRACE((blocked ? "blocked, killed after step " : "killed after step ") + std::to_string(killAt));
      fs::remove_all(folder_);
      Write(folder_ / kProgramPath, "old program");
      Write(bin / "商家.del", "older program");
      Write(bin / "DuiLib.dll", "old toolkit");
      Write(blocked ? bin / "DuiLib.del" / "blocker" : bin / "DuiLib.del", "older toolkit");
      int steps = 0;
      target_.afterStep = [&] {
        if (++steps == killAt) _exit(kKilled);
      };
      std::fflush(nullptr);
      const pid_t child = fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        InstallUpdate(files, target_);
        _exit(kFinished);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      const bool finished = WEXITSTATUS(status) == kFinished;

      const RecoveryOutcome outcome = RecoverInterruptedUpdate(target_.journal);
      if (finished) {
        EXPECT_EQ(outcome, RecoveryOutcome::NothingToDo);
      } else {
        EXPECT_TRUE(outcome == RecoveryOutcome::RolledBack || outcome == RecoveryOutcome::Completed);
        (outcome == RecoveryOutcome::Completed ? completed : rolledBack)++;
      }
      ASSERT_TRUE(fs::exists(folder_ / kProgramPath)) << "the program can start";
      if (Read(folder_ / kProgramPath) == "new program") {
        EXPECT_FALSE(blocked);
        EXPECT_EQ(Read(bin / "DuiLib.dll"), "new toolkit");
        EXPECT_EQ(Read(bin / "商家.del"), "old program");
        EXPECT_EQ(Read(bin / "DuiLib.del"), "old toolkit");
      } else {
        EXPECT_EQ(Read(folder_ / kProgramPath), "old program");
        EXPECT_EQ(Read(bin / "DuiLib.dll"), "old toolkit");
        EXPECT_EQ(Read(bin / "商家.del"), "older program");
        EXPECT_EQ(Read(blocked ? bin / "DuiLib.del" / "blocker" : bin / "DuiLib.del"), "older toolkit");
      }
      EXPECT_FALSE(AnyTemporaryLeft(root_));
      EXPECT_FALSE(fs::exists(target_.journal));
      EXPECT_EQ(std::distance(fs::directory_iterator(bin), fs::directory_iterator()), 4);
      if (finished) break;
    }
    if (blocked) {
      // Every kill point was undone: before and after the journal says "moving", after each of
      // the program's three moves, and in the rollback itself after its journal and, per file,
      // after each move back, its mark in the journal and its temporary file's removal.
      EXPECT_EQ(completed, 0);
      EXPECT_EQ(rolledBack, 15);
    } else {
      // Rolled back: after the journal and after each temporary file. Completed: after the
      // journal says "moving", after each of the three moves per file and after each older
      // backup's removal.
      EXPECT_EQ(rolledBack, 3);
      EXPECT_EQ(completed, 9);
    }
  }
}

TEST_F(InstallUpdateTest, SignedFilesWithoutTheProgramAreInstalledButNothingStarts) {
  UpdateReport report = InstallUpdate(Signed({{"readme.txt", "hello"}}), target_);
  EXPECT_EQ(report.outcome, UpdateOutcome::Installed);
  EXPECT_EQ(Read(folder_ / "readme.txt"), "hello");
  EXPECT_TRUE(started_.empty());
  EXPECT_EQ(shortcutRemovals_, 0) << "the shortcut goes only when a new program is in place";
}

// A captured update sent again (same version, same files) finds every file in place: nothing
// moves, so the backups of the first run (the files before the update) are not replaced by
// copies of the current ones.
TEST_F(InstallUpdateTest, AReplayedUpdateKeepsTheBackupsOfTheFirstRun) {
  target_.journal = root_ / "update.journal";
  Write(folder_ / kProgramPath, "old program");
  Write(folder_ / "bin" / "DuiLib.dll", "old toolkit");
  const std::vector<UpdateFile> update = Signed({{kProgram, "new program"}, {"bin\\DuiLib.dll", "new toolkit"}});
  ASSERT_EQ(InstallUpdate(update, target_).outcome, UpdateOutcome::Started);
  const auto afterFirst = Snapshot(root_);
  target_.runningVersion = kRunning + 1;  // the new program runs now
  EXPECT_EQ(InstallUpdate(update, target_).outcome, UpdateOutcome::Started);
  EXPECT_EQ(Snapshot(root_), afterFirst);
  EXPECT_EQ(Read(folder_ / "bin" / "商家.del"), "old program");
  EXPECT_EQ(Read(folder_ / "bin" / "DuiLib.del"), "old toolkit");
}

TEST(UpdateManifest, FormatsAndParsesBack) {
  UpdateManifest manifest;
  manifest.product = "yuyu-merchant";
  manifest.version = 155;
  manifest.files.push_back(ManifestEntryFor("bin\\a b.exe", "abc"));
  const std::string text = FormatUpdateManifest(manifest);
  EXPECT_EQ(text,
            "yy-update-manifest 2\nproduct yuyu-merchant\nversion 155\n"
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad 3 bin\\a b.exe\n");
  const auto parsed = ParseUpdateManifest(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->product, "yuyu-merchant");
  EXPECT_EQ(parsed->version, 155);
  ASSERT_EQ(parsed->files.size(), 1u);
  EXPECT_EQ(parsed->files[0].name, "bin\\a b.exe");
  EXPECT_EQ(parsed->files[0].size, 3u);
  const std::string head = "yy-update-manifest 2\nproduct yuyu-merchant\n";
  for (const std::string& bad : std::vector<std::string>{"", "yy-update-manifest 2\n", head + "version 155",
                          "yy-update-manifest 1\nproduct yuyu-merchant\nversion 155\n",
                          "yy-update-manifest 2\nversion 155\n", "yy-update-manifest 2\nproduct \nversion 155\n",
                          "yy-update-manifest 2\nversion 155\nproduct yuyu-merchant\n", head + "version -1\n",
                          head + "version 155\nabc 3 x\n",
                          head + "version 155\nBA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD 3 x\n",
                          head + "version 155\nba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad 03 x\n",
                          head + "version 155\nba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad 3 \n"}) {
    EXPECT_FALSE(ParseUpdateManifest(bad)) << bad;
  }
}

}  // namespace
