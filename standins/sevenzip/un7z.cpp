// un7z: extracts, tests and lists 7z archives with 7-Zip's command syntax.
//   un7z x ARCHIVE [-oDEST] [-pPASSWORD] [-y] [ITEM...] [-x!ITEM...]
//   un7z e ...   like x, without folders
//   un7z t ARCHIVE [-pPASSWORD]
//   un7z l ARCHIVE [-pPASSWORD]
// Exit codes: 0 ok, 1 warning (items skipped), 2 error, 7 bad command line, 255 stopped.
#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "standins/sevenzip/archive.h"
#include "standins/sevenzip/extract.h"

namespace {

using sevenzip::ExtractOptions;

// Prints the reason and the syntax, then returns 7, the bad-command-line exit code, so callers can
// return its result directly.
int Usage(const char* why) {
  std::fprintf(stderr,
               "un7z: %s\n"
               "usage: un7z <x|e|t|l> ARCHIVE [-oDEST] [-pPASSWORD] [-y] [ITEM...] [-x!ITEM...]\n",
               why);
  return 7;
}

// Prints one line as each item ends, "T" when testing and "-" otherwise, and sends messages to
// stderr; it never stops the extraction.
class ConsoleCallback : public sevenzip::ExtractCallback {
 public:
  explicit ConsoleCallback(bool testing) : testing_(testing) {}
  bool OnProgress(const sevenzip::FileProgress& p) override {
    if (p.phase == sevenzip::FileProgress::Phase::kEnd)
      std::printf("%s %s\n", testing_ ? "T" : "-", p.path.c_str());
    return true;
  }
  void OnMessage(const std::string& line) override { std::fprintf(stderr, "%s\n", line.c_str()); }

 private:
  bool testing_;
};

// FILETIME counts 100-ns ticks from 1601, and kUnixEpoch is 1970 on that scale, so dividing by
// 10^7 gives Unix seconds. Example: kUnixEpoch + 10000000 prints 1970-01-01 00:00:01 UTC. Earlier
// times print 19 spaces, the width of a formatted time.
std::string FormatTime(uint64_t fileTime) {
  constexpr uint64_t kUnixEpoch = 116444736000000000ull;
  if (fileTime < kUnixEpoch) return "                   ";
  const std::time_t t = std::time_t((fileTime - kUnixEpoch) / 10000000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// Opens the archive with the password so encrypted headers can be read, then prints time,
// attributes, size and name per item, and then totals. Returns 2 if the archive cannot be opened
// or read and 8 when memory runs out.
int List(const std::string& path, const ExtractOptions& options) {
  sevenzip::ReadOnlyFile file;
  if (!file.Open(path)) {
    std::fprintf(stderr, "ERROR: cannot open the archive: %s\n", path.c_str());
    return 2;
  }
  try {
    sevenzip::Archive archive;
    sevenzip::OpenOptions open;
    open.password = options.password;
    archive.Open(file, open);
    uint64_t total = 0;
    size_t files = 0, folders = 0;
    for (const sevenzip::Item& item : archive.items()) {
      // Five flag positions plus the terminator; the bits tested below are the Windows read-only,
      // hidden, system and archive attributes.
      char attr[6] = ".....";
      if (item.isDirectory) attr[0] = 'D';
      if (item.hasAttributes) {
        if (item.attributes & 1) attr[1] = 'R';
        if (item.attributes & 2) attr[2] = 'H';
        if (item.attributes & 4) attr[3] = 'S';
        if (item.attributes & 0x20) attr[4] = 'A';
      }
      std::printf("%s %s %12llu  %s\n", item.hasMtime ? FormatTime(item.mtime).c_str() : "                   ", attr,
                  static_cast<unsigned long long>(item.size), item.name.c_str());
      // Folder sizes are added too, so the total is the sum of item sizes as listed.
      total += item.size;
      item.isDirectory ? ++folders : ++files;
    }
    std::printf("%llu bytes in %zu files and %zu folders\n", static_cast<unsigned long long>(total), files, folders);
    return 0;
  } catch (const sevenzip::ArchiveError& e) {
    std::fprintf(stderr, "ERROR: %s\n", e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ERROR: not enough memory\n");
    return 8;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Every command needs at least a command letter and an archive.
  if (argc < 3) return Usage("missing command or archive");
  const std::string command = argv[1];
  ExtractOptions options;
  if (command == "x") {
    options.mode = ExtractOptions::Mode::kExtract;
  } else if (command == "e") {
    options.mode = ExtractOptions::Mode::kExtractFlat;
  } else if (command == "t") {
    options.mode = ExtractOptions::Mode::kTest;
  } else if (command != "l") {
    return Usage("unknown command");
  }
  std::string archive;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // A lone "-" is not taken as a switch, so it becomes the archive or an item name.
    if (a.size() > 1 && a[0] == '-') {
      // Like 7-Zip, -o and -p take their value from the same argument, with no space.
      if (a.compare(0, 2, "-o") == 0) {
        options.destination = a.substr(2);
      } else if (a.compare(0, 2, "-p") == 0) {
        options.password = a.substr(2);
      } else if (a == "-y") {
        options.overwrite = true;
      } else if (a.compare(0, 3, "-x!") == 0) {
        options.exclude.push_back(a.substr(3));
      } else if (a.compare(0, 3, "-i!") == 0) {
        options.include.push_back(a.substr(3));
      } else if (a == "-bd" || a == "-r-") {
        // no progress indicator to switch off; recursion is never implied
      } else {
        return Usage(("unknown switch " + a).c_str());
      }
    } else if (archive.empty()) {
      archive = a;
    } else {
      options.include.push_back(a);
    }
  }
  if (archive.empty()) return Usage("missing archive");
  if (command == "l") return List(archive, options);

  ConsoleCallback callback(options.mode == ExtractOptions::Mode::kTest);
  const sevenzip::ExtractResult r = sevenzip::Extract(archive, options, callback);
  // ExitCodeOf maps the result to the codes in the header, and only a zero code prints the success
  // summary.
  const int code = sevenzip::ExitCodeOf(r);
  if (code == 0) {
    std::printf("Everything is Ok: %llu files, %llu folders, %llu bytes\n", static_cast<unsigned long long>(r.files),
                static_cast<unsigned long long>(r.folders), static_cast<unsigned long long>(r.bytes));
  } else {
    // r.fatal separates a run that stopped from one that finished with errors.
    std::fprintf(stderr, "%s: %d error(s)\n", r.fatal ? "Failed" : "Finished with errors", r.errors);
  }
  return code;
}
