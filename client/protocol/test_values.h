// Test support: fills every field of a message with a non-default value.
#pragma once

#include <string>

#include "base/text.h"
#include "client/protocol/net_msg.h"

namespace yy::protocol::testing {

// Each field gets a value derived from a running counter: negative numbers, fractional
// doubles, Chinese GBK text, non-empty blobs and lists with elements.
class Filler {
 public:
  explicit Filler(int seed) : n_(seed * 1000 + 1) {}

  void operator()(const char*, int32_t& v) { v = -123456 - n_++; }
  void operator()(const char*, int16_t& v) { v = static_cast<int16_t>(-300 - n_++); }
  void operator()(const char*, uint8_t& v) { v = static_cast<uint8_t>(200 + (n_++ % 50)); }
  void operator()(const char*, bool& v) { v = true, ++n_; }
  void operator()(const char*, double& v) { v = -98765.4321 - 0.125 * n_++; }
  void operator()(const char*, std::string& s) {
    s = *Utf8ToGbk("商家鹬鹬-" + std::to_string(n_++) + "号");
  }
  void operator()(const char*, Blob& b) {
    b.clear();
    for (int i = 0; i < 5 + n_ % 7; ++i) b.push_back(static_cast<uint8_t>(n_ * 31 + i));
    ++n_;
  }
  void operator()(const char* name, codec::Capped<Blob> c) { (*this)(name, c.bytes); }
  template <class T>
  void operator()(const char*, std::vector<T>& list) {
    Fill(list, 3);
  }
  template <class T>
  void operator()(const char*, codec::Tail<std::vector<T>> tail) {
    Fill(tail.items, static_cast<size_t>(tail.declared > 0 ? tail.declared : 2));
  }

 private:
  template <class T>
  void Fill(std::vector<T>& list, size_t count) {
    list.assign(count, T{});
    for (T& e : list) codec::VisitElement(*this, e);
  }
  int n_;
};

template <class T>
void FillAll(T& message, int seed = 1) {
  Filler filler(seed);
  T::Fields(message, filler);
}

}  // namespace yy::protocol::testing
