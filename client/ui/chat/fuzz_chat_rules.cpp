// Server and worker texts through the chat record and its rules: nothing crashes or reads past a
// text, and no outside text ever starts a line of its own in the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/ui/chat/chat_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Three texts (name, text, time) cut at 0x00 bytes; the first byte picks side and kind.
  std::string parts[3];
  size_t part = 0;
  for (size_t i = 1; i < size && part < 3; ++i) {
    if (data[i] == 0) {
      ++part;
    } else {
      parts[part] += static_cast<char>(data[i]);
    }
  }
  const uint8_t choice = size > 0 ? data[0] : 0;
  using namespace yy::client;
  ChatRecord record;
  std::string out;
  for (int round = 0; round < 2; ++round) {
    const size_t before = out.size();
    if (record.Append(choice & 1, parts[0], (choice >> 1) % 5, parts[1], parts[2], out)) {
      // A message adds at most a header line and a body line, each begun by "\r\n": outside text
      // never breaks a line.
      size_t breaks = 0;
      for (size_t at = before; at < out.size(); ++at) {
        if (out[at] == '\n' && (at == 0 || out[at - 1] != '\r')) std::abort();
        if (out[at] == '\r' && (at + 1 >= out.size() || out[at + 1] != '\n')) std::abort();
        if (out[at] == '\n') ++breaks;
      }
      if (breaks == 0 || breaks > 2) std::abort();
    }
  }
  ChatPictureNameOf(parts[2], static_cast<int32_t>(choice));
  ParseChatTime(parts[2]);
  RatePageAddress("https://r/", parts[1]);
  LevelName(choice % 3, static_cast<int32_t>(parts[0].size()) - 5);
  return 0;
}
