/*
 * Parses JSON by recursive descent over one shared cursor. whole_text asks value_at for the
 * outermost value; value_at picks the reading method by the first character, and object_at and
 * array_at call it again, one level deeper, for what they hold. The cursor at_ only moves forward.
 * A refusal passes up as false through the callers with nothing rewound, so the half-filled value
 * is dropped and the caller of parse_json gets nothing.
 */
#include "screen/json_read.h"

#include "text/utf8.h"

namespace printdesk {
namespace {

// One parser serves one text: at_ is not reset, and text_ is a view, so the bytes must outlive the
// parser. at_ must stay at or below text_.size(), or text_.substr(at_) would throw.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> whole_text() {
    JsonValue value;
    if (!value_at(0, &value)) return std::nullopt;
    skip_blanks();
    // Anything but blanks after the value refuses the whole text, as in "1 2".
    if (at_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void skip_blanks() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }

  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  bool take_word(std::string_view word) {
    // What follows the word is not looked at: "trueish" passes here and is refused later, where an
    // "i" stands in place of a comma, a bracket or the end.
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool value_at(int depth, JsonValue* value) {
    // Bounds the recursion, and so the stack. The outermost value has depth 0 and kDeepestJson
    // itself passes, so 17 arrays may nest if the innermost is empty; an item in it would have
    // depth 17.
    if (depth > kDeepestJson) return false;
    skip_blanks();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    if (c == '{') return object_at(depth, value);
    if (c == '[') return array_at(depth, value);
    if (c == '"') {
      value->kind = JsonValue::Kind::kString;
      return string_at(&value->text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number_at(value);
    if (take_word("true")) {
      value->kind = JsonValue::Kind::kBool;
      value->truth = true;
      return true;
    }
    // truth is left at its default, which holds because callers pass a freshly made value.
    if (take_word("false")) {
      value->kind = JsonValue::Kind::kBool;
      return true;
    }
    if (take_word("null")) {
      value->kind = JsonValue::Kind::kNull;
      return true;
    }
    return false;
  }

  bool object_at(int depth, JsonValue* value) {
    value->kind = JsonValue::Kind::kObject;
    ++at_;  // '{'
    skip_blanks();
    // The empty object is settled before the loop, so a comma must be followed by a key: {"a":1,}
    // is refused.
    if (take('}')) return true;
    for (;;) {
      skip_blanks();
      std::string key;
      // string_at steps over its first character unchecked, so the quote must be seen here first.
      if (at_ >= text_.size() || text_[at_] != '"' || !string_at(&key)) return false;
      skip_blanks();
      if (!take(':')) return false;
      JsonValue member;
      if (!value_at(depth + 1, &member)) return false;
      // A repeated key is kept as well; member() then finds the earlier one.
      value->members.push_back(JsonMember{std::move(key), std::move(member)});
      skip_blanks();
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  bool array_at(int depth, JsonValue* value) {
    value->kind = JsonValue::Kind::kArray;
    ++at_;  // '['
    skip_blanks();
    if (take(']')) return true;
    for (;;) {
      JsonValue item;
      // After a comma this meets the ']' of "[1,]" and refuses it, as no value starts with one.
      if (!value_at(depth + 1, &item)) return false;
      value->items.push_back(std::move(item));
      skip_blanks();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  bool digits() {
    std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  bool number_at(JsonValue* value) {
    value->kind = JsonValue::Kind::kNumber;
    std::size_t start = at_;
    bool negative = take('-');
    std::size_t first_digit = at_;
    if (!digits()) return false;
    // No leading zeros but a lone one.
    if (text_[first_digit] == '0' && at_ - first_digit > 1) return false;
    std::size_t whole_end = at_;
    bool fraction = false;
    if (take('.')) {
      fraction = true;
      if (!digits()) return false;
    }
    if (take('e') || take('E')) {
      fraction = true;
      // The exponent's sign may be missing, but at most one is taken: "1e+-2" fails at the digits.
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    std::string_view whole_digits = text_.substr(first_digit, whole_end - first_digit);
    // Eighteen digits always fit a long long, so the sum below cannot overflow. Longer numbers,
    // and those with a fraction or exponent such as 1.0, are accepted as JSON but leave whole
    // false and number 0.
    if (!fraction && whole_digits.size() <= 18) {
      long long number = 0;
      for (char d : whole_digits) number = number * 10 + (d - '0');
      value->whole = true;
      value->number = negative ? -number : number;
    }
    return at_ > start;
  }

  bool hex4(unsigned* out) {
    // Checked once for all four digits, so the loop can read without looking at the end.
    if (at_ + 4 > text_.size()) return false;
    unsigned code = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text_[at_++];
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      code = code * 16 + digit;
    }
    *out = code;
    return true;
  }

  // Writes code in one to four bytes, six bits in each byte after the first: 0xE9 becomes C3 A9.
  // It does not check for surrogates; escape_at has refused or joined them before.
  static void append_utf8(unsigned code, std::string* out) {
    if (code < 0x80) {
      *out += static_cast<char>(code);
    } else if (code < 0x800) {
      *out += static_cast<char>(0xC0 | (code >> 6));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *out += static_cast<char>(0xE0 | (code >> 12));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (code >> 18));
      *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool escape_at(std::string* out) {
    if (at_ >= text_.size()) return false;
    char c = text_[at_++];
    switch (c) {
      case '"': *out += '"'; return true;
      case '\\': *out += '\\'; return true;
      case '/': *out += '/'; return true;
      case 'b': *out += '\b'; return true;
      case 'f': *out += '\f'; return true;
      case 'n': *out += '\n'; return true;
      case 'r': *out += '\r'; return true;
      case 't': *out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned code;
    if (!hex4(&code)) return false;
    // A low half may only come after a high one, which takes it below.
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low;
      if (!take('\\') || !take('u') || !hex4(&low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(code, out);
    return true;
  }

  // One well-formed UTF-8 character's bytes from at_, or false.
  bool character_at(std::string* out) {
    std::size_t length = utf8_sequence_length(text_.substr(at_));
    if (length == 0) return false;
    out->append(text_.substr(at_, length));
    at_ += length;
    return true;
  }

  bool string_at(std::string* out) {
    ++at_;  // '"'
    while (at_ < text_.size()) {
      // Unsigned, because where char is signed the bytes from 0x80 up would be negative and fail
      // the control character test below.
      unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++at_;
        if (!escape_at(out)) return false;
      } else if (c < 0x80) {
        *out += static_cast<char>(c);
        ++at_;
      } else if (!character_at(out)) {
        return false;
      }
    }
    // The text ended before the closing quote.
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// The pointer leads into members, so it holds only while this value lives and its members are
// unchanged. A value of another kind from the parser has no members and gives nullptr.
const JsonValue* JsonValue::member(std::string_view key) const {
  for (const JsonMember& one : members) {
    if (one.key == key) return &one.value;
  }
  return nullptr;
}

// Strings are copied out of text, so the result does not depend on it afterwards.
std::optional<JsonValue> parse_json(std::string_view text) { return JsonParser(text).whole_text(); }

}  // namespace printdesk
