// Keyed records. Hostile data: finding and writing never crash. Records written from scratch
// (names and values taken from the input, including names that are suffixes of each other):
// RecordWritable is exact. Every value it accepts reads back as the last value written, whatever
// other records the table holds; every value it refuses for a valid name would not read back.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "installer/package_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  std::string hostile = in;
  installer::FindRecord(hostile, "REGpath1");
  installer::WriteRecord(hostile, "num", "1");

  // Input as "name=value;name=value;...".
  std::string blob;
  std::map<std::string, std::string> written;
  size_t pos = 0;
  while (pos < in.size()) {
    size_t end = in.find(';', pos);
    if (end == std::string::npos) end = in.size();
    const std::string entry = in.substr(pos, end - pos);
    pos = end + 1;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = entry.substr(0, eq), value = entry.substr(eq + 1);
    if (!installer::RecordWritable(name, value)) {
      // A name the rule accepts with a plain value: the refusal is this value's, so it must
      // indeed fail to read back.
      if (installer::RecordWritable(name, "x")) {
        std::string alone;
        installer::WriteRecord(alone, name, value);
        if (installer::FindRecord(alone, name) == value) std::abort();
      }
      continue;
    }
    installer::WriteRecord(blob, name, value);
    written[name] = value;
  }
  for (const auto& [name, value] : written)
    if (installer::FindRecord(blob, name) != value) std::abort();
  return 0;
}
