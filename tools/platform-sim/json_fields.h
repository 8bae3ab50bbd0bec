// Fills a message's fields from a JSON object by field name (fields not named keep their
// value). Strings are UTF-8 in JSON and GBK on the wire; a blob is a hex string, or a number N
// for N bytes of a repeating pattern.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "base/text.h"
#include "client/protocol/catalogue.h"
#include "tools/platform-sim/json.h"

namespace yy::sim {

class FieldsFromJson {
 public:
  explicit FieldsFromJson(const Json& object) : object_(object) {}

  template <class T>
  void operator()(const char* name, T& field) {
    if (const Json* j = name ? object_.Find(name) : nullptr) Assign(*j, field);
  }
  template <class B>
  void operator()(const char* name, protocol::codec::Capped<B> c) {
    (*this)(name, c.bytes);
  }
  template <class Vec>
  void operator()(const char* name, protocol::codec::Tail<Vec> tail) {
    (*this)(name, tail.items);
  }

  static void Assign(const Json& j, int32_t& v) { v = static_cast<int32_t>(j.number); }
  static void Assign(const Json& j, int16_t& v) { v = static_cast<int16_t>(j.number); }
  static void Assign(const Json& j, uint8_t& v) {
    v = static_cast<uint8_t>(static_cast<int>(j.number));  // -2 gives 254
  }
  static void Assign(const Json& j, bool& v) {
    v = j.kind == Json::Kind::kBool ? j.boolean : j.number != 0;
  }
  static void Assign(const Json& j, double& v) { v = j.number; }
  static void Assign(const Json& j, std::string& v) { v = Utf8ToGbkLossy(j.text); }
  static void Assign(const Json& j, protocol::Blob& v) {
    v.clear();
    if (j.kind == Json::Kind::kNumber) {
      for (long i = 0; i < static_cast<long>(j.number); ++i) v.push_back(static_cast<uint8_t>(i * 13));
      return;
    }
    auto digit = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
    };
    for (size_t i = 0; i + 1 < j.text.size(); i += 2)
      v.push_back(static_cast<uint8_t>(digit(j.text[i]) << 4 | digit(j.text[i + 1])));
  }
  template <class T>
  static void Assign(const Json& j, std::vector<T>& list) {
    list.clear();
    for (const Json& item : j.items) {
      T& element = list.emplace_back();
      if constexpr (protocol::codec::kIsRecord<T>) {
        FieldsFromJson inner(item);
        T::Fields(element, inner);
      } else {
        Assign(item, element);
      }
    }
  }

 private:
  const Json& object_;
};

// A new message of the named catalogue class, its fields taken from `fields` (may be null).
inline std::unique_ptr<protocol::NetMsgBase> MessageFromJson(const std::string& className,
                                                             const Json* fields) {
  std::unique_ptr<protocol::NetMsgBase> out;
  protocol::ForEachMessageClass([&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    if (out || className != T::kName) return;
    auto message = std::make_unique<T>();
    if (fields) {
      FieldsFromJson visitor(*fields);
      T::Fields(*message, visitor);
    }
    out = std::move(message);
  });
  return out;
}

}  // namespace yy::sim
