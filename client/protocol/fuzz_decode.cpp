// libFuzzer target: the fields of every class the client receives. The first byte picks the
// class; the rest is the body after msgType. A successful decode must re-encode to a body that
// decodes again and is consumed exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/protocol/catalogue.h"

namespace {

std::vector<int32_t> ReceivedTypes() {
  std::vector<int32_t> types;
  yy::protocol::ForEachMessageClass([&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    if (T::kFlow & yy::protocol::kToClient) types.push_back(T::kType);
  });
  return types;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace yy::protocol;
  static const std::vector<int32_t> types = ReceivedTypes();
  if (size < 1) return 0;
  auto message = CreateReceived(types[data[0] % types.size()]);
  size_t consumed = 0;
  if (!message->Decode(data + 1, size - 1, &consumed)) return 0;
  if (consumed > size - 1) std::abort();

  const int32_t encoded = message->Encode(nullptr, 0);
  std::vector<uint8_t> body(static_cast<size_t>(encoded));
  if (message->Encode(body.data(), encoded) != encoded) std::abort();
  auto again = CreateReceived(message->msgType);
  size_t consumed_again = 0;
  if (!again->Decode(body.data() + 4, body.size() - 4, &consumed_again)) std::abort();
  if (consumed_again != body.size() - 4) std::abort();
  return 0;
}
