/*
 * Checks that ReadOnlyFile, opened on a ".001" name, reads the numbered volumes as one file until
 * a number is missing, and that any other name opens just that file. The test makes five volume
 * files in a temp folder, including an empty one and one past a gap. It reads them back through
 * ReadAt in 7-byte steps, then removes the files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "standins/sevenzip/file_sys.h"

namespace sevenzip {
namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadAll(ReadOnlyFile& f) {
  std::string out(size_t(f.Size()), '\0');
  size_t got = 0;
  // Stops on a 0 return, so a short result shows up as a mismatch instead of an endless loop.
  while (got < out.size()) {
    // Odd sizes so that reads cross volume boundaries.
    const size_t n = f.ReadAt(got, out.data() + got, std::min<size_t>(7, out.size() - got));
    if (n == 0) break;
    got += n;
  }
  out.resize(got);
  return out;
}

TEST(Volumes, NumberedVolumesReadAsOneFile) {
  char dir[] = "/tmp/yy-volumes-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string base = std::string(dir) + "/data.7z";
  Write(base + ".001", "first part|");
  Write(base + ".002", "second|");
  // The empty volume adds no bytes but still links .002 to .004.
  Write(base + ".003", "");
  Write(base + ".004", "fourth");
  Write(base + ".006", "not reached: .005 is missing");
  ReadOnlyFile all;
  ASSERT_TRUE(all.Open(base + ".001"));
  // 11 + 7 + 0 + 6 = 24; .006 is not counted because .005 is missing.
  EXPECT_EQ(all.Size(), 24u);
  EXPECT_EQ(ReadAll(all), "first part|second|fourth");
  char buf[8] = {};
  // A read at exactly the end returns 0.
  EXPECT_EQ(all.ReadAt(24, buf, 8), 0u);
  // Any other name, a later volume included, is one file.
  ReadOnlyFile one;
  ASSERT_TRUE(one.Open(base + ".002"));
  EXPECT_EQ(ReadAll(one), "second|");
  ReadOnlyFile missing;
  // A ".001" name whose file does not exist fails to open.
  EXPECT_FALSE(missing.Open(std::string(dir) + "/other.001"));
  for (const char* ext : {".001", ".002", ".003", ".004", ".006"}) std::remove((base + ext).c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace sevenzip
