/*
 * Renders a message as one JSON object by having its class's Fields function visit each field with
 * a Printer, which appends a key and a JSON value for each field. Describe finds the class by
 * comparing ClassName() with each catalogue kName. The Printer tracks whether a comma is due, so
 * nested lists and records stay well formed.
 */
#include "client/protocol/describe.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "client/protocol/catalogue.h"

namespace yy::protocol {
namespace {

void AppendJsonString(std::string* out, const std::string& utf8) {
  out->push_back('"');
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out->append("\\\""); break;
      case '\\': out->append("\\\\"); break;
      case '\n': out->append("\\n"); break;
      case '\r': out->append("\\r"); break;
      case '\t': out->append("\\t"); break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out->append(buf);
        } else {
          out->push_back(static_cast<char>(c));
        }
    }
  }
  out->push_back('"');
}

bool IsSecret(const char* name) {
  // This is a substring test, so any field name that contains it anywhere is masked.
  return std::strstr(name, "assword") != nullptr;  // password, oldPassword, newPassword
}

class Printer {
 public:
  Printer(std::string* out, const DescribeOptions& options) : out_(out), options_(options) {}

  void operator()(const char* name, const int32_t& v) { Number(name, std::to_string(v)); }
  void operator()(const char* name, const int16_t& v) { Number(name, std::to_string(v)); }
  void operator()(const char* name, const uint8_t& v) { Number(name, std::to_string(v)); }
  void operator()(const char* name, const bool& v) { Number(name, v ? "true" : "false"); }
  void operator()(const char* name, const double& v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    Number(name, buf);
  }
  void operator()(const char* name, const std::string& s) {
    Key(name);
    if (options_.maskSecrets && IsSecret(name)) {
      out_->append("\"***\"");
    } else {
      // Only the part that EncodedTextLength counts is shown, so the text matches what encoding
      // would send; that part is then converted from GBK to UTF-8.
      AppendJsonString(out_, GbkToUtf8Lossy(s.substr(0, codec::EncodedTextLength(s))));
    }
  }
  void operator()(const char* name, const Blob& b) {
    Key(name);
    static const char kHex[] = "0123456789abcdef";
    // With maxBlobBytes 2, a 5-byte blob starting 0xab 0x01 prints "ab01...(5 bytes)"; the default
    // SIZE_MAX shows every byte.
    const size_t shown = b.size() < options_.maxBlobBytes ? b.size() : options_.maxBlobBytes;
    out_->push_back('"');
    for (size_t i = 0; i < shown; ++i) {
      out_->push_back(kHex[b[i] >> 4]);
      out_->push_back(kHex[b[i] & 15]);
    }
    if (shown < b.size()) out_->append("...(" + std::to_string(b.size()) + " bytes)");
    out_->push_back('"');
  }
  template <class B>
  void operator()(const char* name, codec::Capped<B> c) {
    (*this)(name, c.bytes);
  }
  template <class T>
  void operator()(const char* name, const std::vector<T>& list) {
    Key(name);
    List(list);
  }
  template <class Vec>
  void operator()(const char* name, codec::Tail<Vec> tail) {
    Key(name);
    List(tail.items);
  }

 private:
  template <class T>
  void List(const std::vector<T>& list) {
    out_->push_back('[');
    bool first = true;
    for (const T& e : list) {
      if (!first) out_->push_back(',');
      first = false;
      // Records become nested objects, and need_comma_ is cleared so their first field gets no
      // comma; the first flag handles commas between elements.
      if constexpr (codec::kIsRecord<T>) {
        out_->push_back('{');
        need_comma_ = false;
        T::Fields(e, *this);
        out_->push_back('}');
      } else {
        // Plain elements go through the same overloads with a null name, so Key writes only the
        // separator.
        need_comma_ = false;
        (*this)(nullptr, e);
      }
    }
    out_->push_back(']');
    // The list was itself a field, so whatever follows it needs a comma.
    need_comma_ = true;
  }

  void Key(const char* name) {
    if (need_comma_) out_->push_back(',');
    need_comma_ = true;
    if (name == nullptr) return;  // a list element without a name
    out_->push_back('"');
    out_->append(name);
    out_->append("\":");
  }
  void Number(const char* name, const std::string& text) {
    Key(name);
    out_->append(text);
  }

  std::string* out_;
  const DescribeOptions& options_;
  bool need_comma_ = false;
};

}  // namespace

std::string Describe(const NetMsgBase& message, const DescribeOptions& options) {
  std::string out;
  ForEachMessageClass([&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    // Once out is filled, the remaining classes are skipped, so the first class with a matching
    // name is used; the static_cast below relies on that name match.
    if (!out.empty() || std::strcmp(message.ClassName(), T::kName) != 0) return;
    out = "{\"class\":\"" + std::string(T::kName) + "\",\"type\":" +
          std::to_string(message.msgType) + ",\"fields\":{";
    Printer printer(&out, options);
    T::Fields(static_cast<const T&>(message), printer);
    out += "}}";
  });
  // No matching class leaves out empty.
  return out.empty() ? "{}" : out;
}

}  // namespace yy::protocol
