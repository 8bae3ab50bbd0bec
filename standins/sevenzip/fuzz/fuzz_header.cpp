// The container: the input is a header database (first byte: length of the packed data that
// precedes it), wrapped into an archive with correct CRCs, then tested (decoded, not written)
// with a password, so folders, coders and their chains are built from fuzzed descriptions.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "standins/sevenzip/extract.h"
#include "standins/sevenzip/fuzz/fuzz_util.h"
#include "standins/sevenzip/tests/test_archive_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size - 1 < data[0]) return 0;
  const std::vector<uint8_t> packed(data + 1, data + 1 + data[0]);
  const std::vector<uint8_t> header(data + 1 + data[0], data + size);
  const auto archive = sevenzip::testing::TestArchiveWriter::Wrap(packed, header);
  static const int fd = memfd_create("fuzz7z", 0);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, archive.data(), archive.size(), 0) != ssize_t(archive.size())) return 0;
  sevenzip::ExtractOptions o;
  o.mode = sevenzip::ExtractOptions::Mode::kTest;
  // Tested, never written; a fixed destination keeps the run apart from the folder it starts in.
  o.destination = "/fuzz-destination";
  o.password = std::string("pw");
  o.limits.maxHeaderSize = 1 << 20;
  o.limits.maxWindow = 1 << 22;
  sevenzip::ExtractCallback quiet;
  sevenzip::Extract("/proc/self/fd/" + std::to_string(fd), o, quiet);
  return 0;
}
