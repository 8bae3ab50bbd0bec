// Keyed records. Hostile data: finding and writing never crash. Records written from scratch
// (names and values taken from the input, including names that are suffixes of each other):
// every record reads back with the last value written.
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
    bool writable = installer::RecordWritable(name, value);
    // A value must not end a record of any name already present, nor may a new name end
    // values already written: the builder refuses both.
    for (const auto& [n, v] : written) {
      writable = writable && value.find(n + "end") == std::string::npos && v.find(name + "end") == std::string::npos &&
                 value.find(n + '\x01') == std::string::npos && v.find(name + '\x01') == std::string::npos &&
                 n.find(name + '\x01') == std::string::npos;
    }
    if (!writable || name.find('\r') != std::string::npos || name.find("end") != std::string::npos) continue;
    installer::WriteRecord(blob, name, value);
    written[name] = value;
  }
  for (const auto& [name, value] : written)
    if (installer::FindRecord(blob, name) != value) std::abort();
  return 0;
}
