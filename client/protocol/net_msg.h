// NetMsgBase and the field codec behind every message class.
//
// A message class declares its fields once, in wire order:
//
//   struct InitSnd : Message<InitSnd> {
//     static constexpr int32_t kType = 1004;
//     ...
//     int32_t userId = 0;
//     std::string accountName;
//     template <class S, class V> static void Fields(S& s, V& v) {
//       v("userId", s.userId);
//       v("accountName", s.accountName);
//     }
//   };
//
// Message<> runs that one list with a size visitor, a writer and a reader, so the size, the
// bytes written and the bytes read cannot disagree. Tools and tests run their own visitors over
// the same list (field names are there for them).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "client/protocol/wire.h"

namespace yy::protocol {

using Blob = std::vector<uint8_t>;

// Which way a class travels (the client's point of view).
enum Flow : int { kToServer = 1, kToClient = 2, kBothWays = 3 };

class NetMsgBase {
 public:
  virtual ~NetMsgBase() = default;

  // The exact body size (msgType included). When `buffer` is non-null and `capacity` is at
  // least that size, also writes msgType and every field into `buffer`; otherwise writes
  // nothing. Returns -1 for a message too large to describe in an int32.
  // A string is written up to its first 0 byte (the wire has no way to carry one).
  virtual int32_t Encode(uint8_t* buffer, int32_t capacity) const = 0;

  // Reads the fields after msgType from `remaining` bytes at `cursor`. On success stores the
  // bytes read in `consumed` and returns true; surplus bytes are ignored. On failure the
  // object is partly filled and must not be used.
  virtual bool Decode(const uint8_t* cursor, size_t remaining, size_t* consumed) = 0;

  virtual const char* ClassName() const = 0;

  int32_t msgType = 0;  // set by the constructor, never read from the wire

 protected:
  NetMsgBase() = default;
  NetMsgBase(const NetMsgBase&) = default;
  NetMsgBase& operator=(const NetMsgBase&) = default;
};

// Element records inside lists derive from this tag and declare Fields like a message.
struct Record {};

namespace codec {

// A list read to the end of the body whatever its count says, as the server reads it (`declared`
// only tells how many elements a writer means to send). Written without a count of its own (the
// count is a field before it).
template <class Vec>
struct Tail {
  Vec& items;
  const int32_t& declared;
};
template <class Vec>
Tail<Vec> AsTail(Vec& items, const int32_t& declared) {
  return Tail<Vec>{items, declared};
}

// A blob whose count must not exceed `limit` (checked before allocating).
template <class B>
struct Capped {
  B& bytes;
  size_t limit;
};
template <class B>
Capped<B> WithLimit(B& bytes, size_t limit) {
  return Capped<B>{bytes, limit};
}

template <class T>
inline constexpr bool kIsRecord = std::is_base_of_v<Record, T>;

inline size_t EncodedTextLength(const std::string& s) {
  const void* zero = std::memchr(s.data(), 0, s.size());
  return zero ? static_cast<size_t>(static_cast<const char*>(zero) - s.data()) : s.size();
}

// Smallest number of bytes an element can take on the wire (bounds list pre-allocation).
struct MinSizer {
  size_t size = 0;
  void operator()(const char*, const int32_t&) { size += 4; }
  void operator()(const char*, const int16_t&) { size += 2; }
  void operator()(const char*, const uint8_t&) { size += 1; }
  void operator()(const char*, const bool&) { size += 1; }
  void operator()(const char*, const double&) { size += 8; }
  void operator()(const char*, const std::string&) { size += 1; }
  void operator()(const char*, const Blob&) { size += 4; }
  template <class B>
  void operator()(const char*, Capped<B>) { size += 4; }
  template <class T>
  void operator()(const char*, const std::vector<T>&) { size += 4; }
};

template <class T>
size_t MinWireSize() {
  if constexpr (kIsRecord<T>) {
    static const size_t size = [] {
      const T probe{};
      MinSizer sizer;
      T::Fields(probe, sizer);
      return std::max<size_t>(sizer.size, 1);
    }();
    return size;
  } else {
    MinSizer sizer;
    const T probe{};
    sizer("", probe);
    return sizer.size;
  }
}

template <class V, class T>
void VisitElement(V& v, T& element) {
  if constexpr (kIsRecord<std::remove_const_t<T>>) {
    std::remove_const_t<T>::Fields(element, v);
  } else {
    v("", element);
  }
}

struct Sizer {
  uint64_t size = 0;
  void operator()(const char*, const int32_t&) { size += 4; }
  void operator()(const char*, const int16_t&) { size += 2; }
  void operator()(const char*, const uint8_t&) { size += 1; }
  void operator()(const char*, const bool&) { size += 1; }
  void operator()(const char*, const double&) { size += 8; }
  void operator()(const char*, const std::string& s) { size += EncodedTextLength(s) + 1; }
  void operator()(const char*, const Blob& b) { size += 4 + uint64_t{b.size()}; }
  template <class B>
  void operator()(const char* name, Capped<B> c) { (*this)(name, c.bytes); }
  template <class T>
  void operator()(const char*, const std::vector<T>& list) {
    size += 4;
    for (const T& e : list) VisitElement(*this, e);
  }
  template <class Vec>
  void operator()(const char*, Tail<Vec> tail) {
    for (const auto& e : tail.items) VisitElement(*this, e);
  }
};

// Writes into a buffer already known to be large enough (Sizer ran first).
struct Writer {
  uint8_t* at;
  void operator()(const char*, const int32_t& v) { StoreInt32(at, v), at += 4; }
  void operator()(const char*, const int16_t& v) {
    at[0] = static_cast<uint8_t>(static_cast<uint16_t>(v));
    at[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    at += 2;
  }
  void operator()(const char*, const uint8_t& v) { *at++ = v; }
  void operator()(const char*, const bool& v) { *at++ = v ? 1 : 0; }
  void operator()(const char*, const double& v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) *at++ = static_cast<uint8_t>(bits >> (8 * i));
  }
  void operator()(const char*, const std::string& s) {
    const size_t n = EncodedTextLength(s);
    if (n) std::memcpy(at, s.data(), n);
    at += n;
    *at++ = 0;
  }
  void operator()(const char*, const Blob& b) {
    StoreInt32(at, static_cast<int32_t>(b.size()));
    at += 4;
    if (!b.empty()) std::memcpy(at, b.data(), b.size());
    at += b.size();
  }
  template <class B>
  void operator()(const char* name, Capped<B> c) { (*this)(name, c.bytes); }
  template <class T>
  void operator()(const char*, const std::vector<T>& list) {
    StoreInt32(at, static_cast<int32_t>(list.size()));
    at += 4;
    for (const T& e : list) VisitElement(*this, e);
  }
  template <class Vec>
  void operator()(const char*, Tail<Vec> tail) {
    for (const auto& e : tail.items) VisitElement(*this, e);
  }
};

// Reads fields in order; after the first failure it reads nothing more.
struct Reader {
  WireReader in;
  bool ok = true;
  void operator()(const char*, int32_t& v) { ok = ok && in.ReadInt32(&v); }
  void operator()(const char*, int16_t& v) { ok = ok && in.ReadInt16(&v); }
  void operator()(const char*, uint8_t& v) { ok = ok && in.ReadByte(&v); }
  void operator()(const char*, bool& v) { ok = ok && in.ReadBool(&v); }
  void operator()(const char*, double& v) { ok = ok && in.ReadDouble(&v); }
  void operator()(const char*, std::string& s) { ok = ok && in.ReadString(&s); }
  void operator()(const char*, Blob& b) { ok = ok && in.ReadBlob(&b); }
  void operator()(const char*, Capped<Blob> c) { ok = ok && in.ReadBlob(&c.bytes, c.limit); }
  template <class T>
  void operator()(const char*, std::vector<T>& list) {
    list.clear();
    int32_t count = 0;
    ok = ok && in.ReadInt32(&count);
    if (!ok || count <= 0) return;
    // Never trust the count for the allocation: at most as many elements as could fit.
    list.reserve(std::min(static_cast<size_t>(count), in.remaining() / MinWireSize<T>()));
    for (int32_t i = 0; i < count && ok; ++i) {
      VisitElement(*this, list.emplace_back());
    }
  }
  template <class T>
  void operator()(const char*, Tail<std::vector<T>> tail) {
    tail.items.clear();
    // Fewer elements than announced is no error: what is acceptable is decided by the reader
    // of the list (for update files, their signed manifest). A partial element still fails.
    while (ok && in.remaining() > 0) VisitElement(*this, tail.items.emplace_back());
  }
};

}  // namespace codec

// Implements Encode and Decode of `Derived` from its Fields list. `Base` is NetMsgBase, or an
// intermediate class whose Fields the derived list starts with.
template <class Derived, class Base = NetMsgBase>
class Message : public Base {
 public:
  Message() { this->msgType = Derived::kType; }

  int32_t Encode(uint8_t* buffer, int32_t capacity) const override {
    const Derived& self = static_cast<const Derived&>(*this);
    codec::Sizer sizer;
    Derived::Fields(self, sizer);
    const uint64_t size = 4 + sizer.size;
    if (size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
    if (buffer != nullptr && capacity >= 0 && static_cast<uint64_t>(capacity) >= size) {
      codec::Writer writer{buffer};
      writer("msgType", this->msgType);
      Derived::Fields(self, writer);
    }
    return static_cast<int32_t>(size);
  }

  bool Decode(const uint8_t* cursor, size_t remaining, size_t* consumed) override {
    codec::Reader reader{WireReader(cursor, remaining)};
    Derived::Fields(static_cast<Derived&>(*this), reader);
    if (!reader.ok) return false;
    if (consumed != nullptr) *consumed = remaining - reader.in.remaining();
    return true;
  }

  const char* ClassName() const override { return Derived::kName; }
};

// Base of the replies that carry nothing but a result code.
class NetBaseBackMsg : public NetMsgBase {
 public:
  uint8_t result = 0;
  template <class S, class V>
  static void Fields(S& s, V& v) {
    v("result", s.result);
  }
};

}  // namespace yy::protocol
