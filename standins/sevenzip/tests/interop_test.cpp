// Archives made at test time by 7-Zip (7zz) from a generated tree must extract to that tree:
// names, bytes, empty files and folders, and modification times to the second. Selections are
// checked against what 7-Zip itself extracts for the same lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "standins/sevenzip/archive.h"
#include "standins/sevenzip/tests/test_util.h"

namespace sevenzip::testing {
namespace {

// Runs the generation script on the first call only, because the function-local static is
// initialised once. A nonzero exit records a failure in whichever test asked first but still
// returns the folder, so the other tests go on and fail on their own missing archives.
const std::string& DataDir() {
  static const std::string dir = [] {
    const std::string d = SEVENZIP_TEST_DATA;
    const std::string cmd = std::string("bash '") + SEVENZIP_TEST_SCRIPT + "' '" + d + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not build the test archives";
    return d;
  }();
  return dir;
}

// Maps a form name to its archive, e.g. "lzma2" to DataDir()/lzma2.7z, and so triggers the
// one-time build.
std::string ArchivePath(const std::string& name) { return DataDir() + "/" + name + ".7z"; }

// The single quotes keep spaces and non-ASCII names as one shell argument in the 7zz command line.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Parameterised by the archive's form name, so one test body covers every compression, encryption
// and header variant listed below.
class EveryForm : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryForm, ExtractsTheSourceTreeExactly) {
  ScratchDir out;
  ExtractOptions o;
  o.destination = out / "x";
  // Only "aes_header" gets the non-ASCII password; every other form is given "secret".
  o.password = std::string(GetParam() == std::string("aes_header") ? "密码 pass" : "secret");
  RecordingCallback cb;
  const ExtractResult r = RunExtract(ArchivePath(GetParam()), o, &cb);
  // The callback's first message, when there is one, says why extraction failed.
  ASSERT_TRUE(r.ok()) << (cb.messages.empty() ? "" : cb.messages[0]);
  EXPECT_EQ(TreeDiff(Snapshot(out / "x"), Snapshot(DataDir() + "/src")), "");
  // The same options are reused, so the test-mode run sees the same password and destination as
  // the extraction.
  o.mode = ExtractOptions::Mode::kTest;
  EXPECT_TRUE(RunExtract(ArchivePath(GetParam()), o).ok());
}

INSTANTIATE_TEST_SUITE_P(SevenZip, EveryForm,
                         ::testing::Values("lzma", "lzma2", "lzma2_chunks", "bcj", "aes", "aes_header", "nonsolid",
                                           "solid", "store", "copy_header"));

TEST(Interop, NumberedVolumesFromSevenZipExtractAsOneArchive) {
  // Finding a second volume shows that 7-Zip really split the archive, so the test cannot pass on
  // one plain file.
  ASSERT_TRUE(std::filesystem::exists(DataDir() + "/volumes.7z.002"));  // really split
  ScratchDir out;
  ExtractOptions o;
  o.destination = out / "x";
  // Opening the ".001" name is what makes the reader join the numbered volumes.
  const ExtractResult r = RunExtract(DataDir() + "/volumes.7z.001", o);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(TreeDiff(Snapshot(out / "x"), Snapshot(DataDir() + "/src")), "");
}

TEST(Interop, WrongOrMissingPasswordFailsAndLeavesNoFiles) {
  // Two archives times two passwords make four cases, each in its own scratch folder.
  for (const char* name : {"aes", "aes_header"}) {
    for (const char* pw : {"wrong", ""}) {
      ScratchDir out;
      ExtractOptions o;
      o.destination = out / "x";
      // An empty pw leaves the password unset instead of setting it to an empty string.
      if (*pw) o.password = std::string(pw);
      const ExtractResult r = RunExtract(ArchivePath(name), o);
      EXPECT_FALSE(r.ok()) << name << " " << pw;
      EXPECT_EQ(r.firstError, ErrorKind::kPassword) << name << " " << pw;
      EXPECT_EQ(ExitCodeOf(r), 2);
      // Only empty files and folders (which need no decoding) may exist; no data file, no temp.
      std::error_code ec;
      // The error_code form ends quietly when "x" was never created, which is the expected outcome
      // when nothing was written.
      for (auto& e : fs::recursive_directory_iterator(out / "x", ec)) {
        if (e.is_regular_file()) {
          EXPECT_EQ(fs::file_size(e.path()), 0u) << e.path();
        }
      }
    }
  }
}

// Each case: the switches as 7-Zip takes them and the same lists for our extractor.
struct Selection {
  // The label printed with failures; flat selects 7zz "e" and kExtractFlat, and is otherwise "x"
  // and kExtract.
  const char* what;
  bool flat;
  std::vector<std::string> include, exclude;
};

TEST(Interop, SelectionsMatchSevenZip) {
  // The installer case repeats "*" and includes items it also excludes, so however 7-Zip resolves
  // duplicates and conflicts, the extractor must resolve them the same way.
  const Selection cases[] = {
      {"everything", false, {"*"}, {}},
      {"a folder", false, {"bin"}, {}},
      {"wildcard in a folder", false, {"bin/*.wav"}, {}},
      {"root wildcard", false, {"*.txt"}, {}},
      {"nested Chinese folder", false, {"中文目录/子目录"}, {}},
      {"exclude a folder", false, {"*"}, {"bin"}},
      {"installer style exclusions", false, {"bin/code.exe", "空文件.txt", "*", "*"}, {"bin/code.exe", "空文件.txt"}},
      {"flat folder", true, {"bin"}, {}},
      {"flat everything", true, {"*"}, {"bin/2.wav"}},
  };
  for (const Selection& s : cases) {
    ScratchDir out;
    // -y answers every prompt with yes, -bd turns off the progress indicator, and -bso0 and -bse0
    // silence stdout and stderr.
    std::string cmd = std::string("7zz ") + (s.flat ? "e" : "x") + " -y -bd -bso0 -bse0 " + Quote(ArchivePath("lzma2")) +
                      " -o" + Quote(out / "7zz");
    for (auto& i : s.include) cmd += " " + Quote(i);
    // 7-Zip takes each exclusion as a separate "-x!" switch; the extractor takes the bare list.
    for (auto& x : s.exclude) cmd += " " + Quote("-x!" + x);
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ExtractOptions o;
    o.mode = s.flat ? ExtractOptions::Mode::kExtractFlat : ExtractOptions::Mode::kExtract;
    o.destination = out / "ours";
    o.include = s.include;
    o.exclude = s.exclude;
    // Matches -y, which lets 7-Zip overwrite when flat extraction brings same-named files from
    // different folders together.
    o.overwrite = true;
    ASSERT_TRUE(RunExtract(ArchivePath("lzma2"), o).ok()) << s.what;
    // 7-Zip sets no time on folders it creates only as parents; compare times of files only.
    auto ours = Snapshot(out / "ours"), theirs = Snapshot(out / "7zz");
    // Snapshot values begin with "D " or "F ", so every folder's value is cut down to "D" and its
    // time drops out of the comparison.
    for (auto* m : {&ours, &theirs})
      for (auto& [k, v] : *m)
        if (v[0] == 'D') v = "D";
    EXPECT_EQ(TreeDiff(ours, theirs), "") << s.what;
  }
}

TEST(Interop, CrcErrorKeepsTheGoodFileInPlace) {
  ScratchDir work;
  // A stored archive holds file data as it is: damage one byte of the first file.
  const std::string damaged = work / "damaged.7z";
  // The whole archive as bytes. Its damaged copy is written separately, so the original stays
  // intact for the good extraction.
  std::string bytes = ReadAll(ArchivePath("store"));
  ReadOnlyFile f;
  ASSERT_TRUE(f.Open(ArchivePath("store")));
  Archive a;
  // The archive is opened only to find the first item that has data.
  a.Open(f, {});
  const Item* first = nullptr;
  for (const Item& i : a.items())
    if (i.hasStream && !first) first = &i;
  ASSERT_NE(first, nullptr);
  // The 7z start header is 32 bytes, as Wrap writes it, and stored data follows it directly, so
  // this hits the middle of the first file's bytes. For a 10-byte first file it flips byte 37.
  bytes[32 + first->size / 2] ^= 0x55;
  WriteAll(damaged, bytes);

  ExtractOptions o;
  o.destination = work / "x";
  o.overwrite = true;
  // Extracting the intact archive first gives the target its good content.
  ASSERT_TRUE(RunExtract(ArchivePath("store"), o).ok());
  const std::string target = work / ("x/" + first->name);
  const std::string good = ReadAll(target);
  RecordingCallback cb;
  // overwrite is still true, so only the CRC failure keeps the damaged data from replacing the
  // good file.
  const ExtractResult r = RunExtract(damaged, o, &cb);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.firstError, ErrorKind::kCrc);
  EXPECT_NE(ExitCodeOf(r), 0);
  EXPECT_EQ(ReadAll(target), good);
  // Names containing "~un7z" mark the extractor's temporary files; none may remain after the
  // failure.
  for (auto& e : fs::recursive_directory_iterator(work / "x"))
    EXPECT_EQ(e.path().string().find("~un7z"), std::string::npos) << e.path();
}

TEST(Interop, ExistingFilesAreKeptWithoutOverwrite) {
  ScratchDir out;
  fs::create_directories(out / "x");
  WriteAll(out / "x/text.txt", std::string("mine"));
  ExtractOptions o;
  o.destination = out / "x";
  const ExtractResult r = RunExtract(ArchivePath("lzma"), o);
  // The existing file is skipped and counted as one error; the rest still extracts.
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(ReadAll(out / "x/text.txt"), "mine");
  o.overwrite = true;
  EXPECT_TRUE(RunExtract(ArchivePath("lzma"), o).ok());
  EXPECT_EQ(ReadAll(out / "x/text.txt"), ReadAll(DataDir() + "/src/text.txt"));
}

TEST(Interop, ArchiveBehindAPrefixAsTheInstallerStagesIt) {
  // The staged payload: start marker and 0x01, the archive, end marker and 0x01.
  ScratchDir work;
  const std::string staged =
      std::string("SHA-mark=7zipdataA\x01") + ReadAll(ArchivePath("lzma")) + "SHA-mark=7zipdataB\x01";
  WriteAll(work / "payload.7zsha", staged);
  ExtractOptions o;
  o.destination = work / "x";
  ASSERT_TRUE(RunExtract(work / "payload.7zsha", o).ok());
  EXPECT_EQ(TreeDiff(Snapshot(work / "x"), Snapshot(DataDir() + "/src")), "");
  // A signature with its second byte changed (the configuration block before repair) is refused.
  std::string broken = ReadAll(ArchivePath("lzma"));
  // Only the signature's second byte differs from a valid archive, and the result must be
  // kNotArchive rather than a later parse error.
  broken[1] = 'Z';
  WriteAll(work / "broken.7z", broken);
  EXPECT_EQ(RunExtract(work / "broken.7z", o).firstError, ErrorKind::kNotArchive);
}

TEST(Interop, CancelInTheMiddleOfAFileLeavesNothingHalfWritten) {
  struct Cancel : RecordingCallback {
    bool OnProgress(const FileProgress& p) override {
      RecordingCallback::OnProgress(p);
      // Stops at the first progress report taken while a file is only partly written, and records
      // which file it was.
      if (p.phase == FileProgress::Phase::kData && p.written < p.size) {
        target = p.path;
        return false;
      }
      return true;
    }
    std::string target;
  } cb;
  ScratchDir out;
  ExtractOptions o;
  o.destination = out / "x";
  // The chunked LZMA2 form is used so that data progress can arrive before a file is complete.
  const ExtractResult r = RunExtract(ArchivePath("lzma2_chunks"), o, &cb);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(ExitCodeOf(r), 255);
  ASSERT_FALSE(cb.target.empty());
  // The partly written file must be gone, not left behind short.
  EXPECT_FALSE(fs::exists(cb.target));
  for (auto& e : fs::recursive_directory_iterator(out / "x"))
    EXPECT_EQ(e.path().string().find("~un7z"), std::string::npos) << e.path();
}

TEST(Interop, TruncatedArchivesFailCleanly) {
  ScratchDir work;
  const std::string whole = ReadAll(ArchivePath("lzma2"));
  // The cuts cover an empty file, a partial signature header, one byte short of the 32-byte
  // header, exactly the header, and points through the data to one byte before the end. Each must
  // give a failed result and a nonzero exit code.
  for (size_t cut : {size_t(0), size_t(10), size_t(31), size_t(32), size_t(1000), whole.size() / 2, whole.size() - 200,
                     whole.size() - 1}) {
    WriteAll(work / "cut.7z", whole.substr(0, cut));
    ExtractOptions o;
    o.destination = work / "x";
    o.overwrite = true;
    const ExtractResult r = RunExtract(work / "cut.7z", o);
    EXPECT_FALSE(r.ok()) << cut;
    EXPECT_NE(ExitCodeOf(r), 0) << cut;
  }
}

}  // namespace
}  // namespace sevenzip::testing
