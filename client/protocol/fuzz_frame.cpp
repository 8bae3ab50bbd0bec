// libFuzzer target: a received byte stream, cut into reads of fuzzer-chosen sizes, through the
// frame assembler and on to the decoder of each frame's type.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "client/protocol/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace yy::protocol;
  if (size < 1) return 0;
  const size_t chunk = 1 + data[0] % 16;  // read size pattern
  ++data, --size;
  FrameAssembler assembler;
  size_t at = 0;
  while (at < size) {
    const size_t n = std::min({chunk, assembler.Wanted(), size - at});
    std::memcpy(assembler.WritePtr(), data + at, n);
    at += n;
    const FrameAssembler::Status status = assembler.Commit(n);
    if (status == FrameAssembler::Status::kBadLength) return 0;  // the connection would close
    if (status != FrameAssembler::Status::kFrame) continue;
    uint8_t* body = assembler.Body();
    const size_t length = assembler.BodyLength();
    UnscrambleBody(body, length);
    int32_t type;
    if (!ReadMsgType(body, length, &type)) continue;
    if (auto message = CreateReceived(type)) {
      size_t consumed = 0;
      message->Decode(body + 4, length - 4, &consumed);
    }
  }
  return 0;
}
