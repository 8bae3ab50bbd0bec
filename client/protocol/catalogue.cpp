#include "client/protocol/catalogue.h"

#include <algorithm>
#include <array>

namespace yy::protocol {
namespace {

using Factory = std::unique_ptr<NetMsgBase> (*)();

struct Entry {
  int32_t type;
  Factory create;
};

template <class T>
std::unique_ptr<NetMsgBase> Make() {
  return std::make_unique<T>();
}

// Sorted tables built once from the catalogue; a code maps to one class per direction.
template <int kWanted>
std::vector<Entry> BuildTable() {
  std::vector<Entry> table;
  ForEachMessageClass([&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    if (T::kFlow & kWanted) table.push_back(Entry{T::kType, &Make<T>});
  });
  std::sort(table.begin(), table.end(),
            [](const Entry& a, const Entry& b) { return a.type < b.type; });
  return table;
}

std::unique_ptr<NetMsgBase> Lookup(const std::vector<Entry>& table, int32_t type) {
  auto it = std::lower_bound(table.begin(), table.end(), type,
                             [](const Entry& e, int32_t t) { return e.type < t; });
  if (it == table.end() || it->type != type) return nullptr;
  return it->create();
}

}  // namespace

std::unique_ptr<NetMsgBase> CreateReceived(int32_t type) {
  static const std::vector<Entry> table = BuildTable<kToClient>();
  return Lookup(table, type);
}

std::unique_ptr<NetMsgBase> CreateSent(int32_t type) {
  static const std::vector<Entry> table = BuildTable<kToServer>();
  return Lookup(table, type);
}

}  // namespace yy::protocol
