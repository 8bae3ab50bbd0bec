/*
 * Parses JSON text by recursive descent and quotes strings back into JSON. ParseJson runs a
 * one-shot Parser over a string_view that must outlive it; Value dispatches on the first non-blank
 * character, recurses into objects and arrays, and String decodes escapes into UTF-8. The first
 * failure's reason is kept and reported together with the offset at which parsing stopped. Object
 * members keep their order and any duplicates, and Find returns the first match.
 */
#include "tools/platform-sim/json.h"

#include <cstdio>
#include <cstdlib>

namespace yy::sim {

// A linear scan in member order, so for a repeated key the first occurrence wins; any value that
// is not an object has no members and yields null.
const Json* Json::Find(std::string_view key) const {
  for (const auto& [k, v] : members) {
    if (k == key) return &v;
  }
  return nullptr;
}

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // Whitespace may follow the value, but nothing else: for "1 2" the value 1 is read, Skip stops
  // at offset 2, and the result is "trailing characters at offset 2".
  std::optional<Json> Document(std::string* error) {
    std::optional<Json> value = Value(0);
    Skip();
    if (value && at_ != s_.size()) value.reset(), error_ = "trailing characters";
    if (!value && error) *error = error_ + " at offset " + std::to_string(at_);
    return value;
  }

 private:
  void Skip() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
      ++at_;
  }
  bool Eat(char c) {
    Skip();
    if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
    return false;
  }
  // Unlike Eat, this matches at the current position without skipping whitespace, and it checks a
  // prefix only, so in "[truex]" the literal true is taken and the x then fails as "']' expected".
  bool Word(std::string_view w) {
    if (s_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  std::optional<Json> Value(int depth) {
    // Depth counts from 0 at the top value; a value nested at depth 65 is refused, which bounds
    // the recursion.
    if (depth > 64) return Fail("nested too deeply");
    Skip();
    if (at_ >= s_.size()) return Fail("unexpected end");
    Json v;
    const char c = s_[at_];
    if (c == '{') {
      ++at_;
      v.kind = Json::Kind::kObject;
      // An empty container is accepted here; a trailing comma such as "[1,]" fails later, because
      // Value then sees ']' and reports "value expected".
      if (Eat('}')) return v;
      do {
        Skip();
        // String does not skip whitespace itself, so Skip must run first.
        std::optional<std::string> key = String();
        if (!key) return std::nullopt;
        if (!Eat(':')) return Fail("':' expected");
        std::optional<Json> member = Value(depth + 1);
        if (!member) return std::nullopt;
        v.members.emplace_back(std::move(*key), std::move(*member));
      } while (Eat(','));
      if (!Eat('}')) return Fail("'}' expected");
      return v;
    }
    if (c == '[') {
      ++at_;
      v.kind = Json::Kind::kArray;
      if (Eat(']')) return v;
      do {
        std::optional<Json> item = Value(depth + 1);
        if (!item) return std::nullopt;
        v.items.push_back(std::move(*item));
      } while (Eat(','));
      if (!Eat(']')) return Fail("']' expected");
      return v;
    }
    if (c == '"') {
      std::optional<std::string> text = String();
      if (!text) return std::nullopt;
      v.kind = Json::Kind::kString;
      v.text = std::move(*text);
      return v;
    }
    // The comma operator sets the fields and then returns v; false needs only the kind, since
    // boolean already defaults to false.
    if (Word("true")) return v.kind = Json::Kind::kBool, v.boolean = true, v;
    if (Word("false")) return v.kind = Json::Kind::kBool, v;
    if (Word("null")) return v;
    const size_t start = at_;
    // Collects any run of these characters and lets strtod judge the whole run: for "1-2", strtod
    // stops at the '-', so the run is refused as "bad number".
    while (at_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[at_]) != std::string_view::npos)
      ++at_;
    if (start == at_) return Fail("value expected");
    const std::string number(s_.substr(start, at_ - start));
    char* end = nullptr;
    v.number = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size()) return Fail("bad number");
    v.kind = Json::Kind::kNumber;
    return v;
  }

  // Encodes the code point as 1 to 4 bytes, chosen by its range; for example, U+4E2D becomes E4 B8
  // AD.
  static void AppendUtf8(std::string* out, unsigned long cp) {
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out->push_back(static_cast<char>(0xC0 | cp >> 6));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | cp >> 12));
      out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | cp >> 18));
      out->push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // Advances four characters even on failure, but every caller then stops with an error, so the
  // moved position is never used for further parsing.
  bool Hex4(unsigned long* out) {
    if (at_ + 4 > s_.size()) return false;
    const std::string hex(s_.substr(at_, 4));
    char* end = nullptr;
    *out = std::strtoul(hex.c_str(), &end, 16);
    at_ += 4;
    return end == hex.c_str() + 4;
  }

  std::optional<std::string> String() {
    if (at_ >= s_.size() || s_[at_] != '"') return Fail("string expected"), std::nullopt;
    ++at_;
    std::string out;
    while (at_ < s_.size() && s_[at_] != '"') {
      char c = s_[at_++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      // A backslash at the very end leaves the loop, and the check below then reports
      // "unterminated string".
      if (at_ >= s_.size()) break;
      c = s_[at_++];
      switch (c) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'u': {
          unsigned long cp;
          if (!Hex4(&cp)) return Fail("bad \\u escape"), std::nullopt;
          if (cp >= 0xD800 && cp < 0xDC00 && Word("\\u")) {
            unsigned long low;
            if (!Hex4(&low)) return Fail("bad \\u escape"), std::nullopt;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(&out, cp);
          break;
        }
        default: out.push_back(c);
      }
    }
    if (at_ >= s_.size()) return Fail("unterminated string"), std::nullopt;
    ++at_;
    return out;
  }

  // Only the first reason is kept, so the innermost cause is what gets reported.
  std::optional<Json> Fail(const char* why) {
    if (error_.empty()) error_ = why;
    return std::nullopt;
  }

  std::string_view s_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  return Parser(text).Document(error);
}

std::string QuoteJson(std::string_view utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

}  // namespace yy::sim
