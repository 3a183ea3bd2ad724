// A reader of JSON text for the panel's look at printdesk's detailed status,
// made for text from outside: any bytes give a value or nothing, never a
// crash or a hang. Nesting is bounded, strings must be well-formed UTF-8
// (escapes decoded, lone surrogates refused), and numbers are kept as whole
// numbers where they are ones. The text is bounded by its caller. Text only:
// no lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printdesk {

inline constexpr int kDeepestJson = 16;

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool truth = false;      // kBool
  bool whole = false;      // kNumber: a whole number that fits number
  long long number = 0;    // kNumber, when whole
  std::string text;        // kString
  std::vector<JsonValue> items;                             // kArray
  std::vector<JsonMember> members;  // kObject, in order

  // The member of an object by its key (the first of that key), or nullptr.
  const JsonValue* member(std::string_view key) const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// The one value text holds (white space around it allowed), or nothing when
// it is no JSON or nests deeper than kDeepestJson.
std::optional<JsonValue> parse_json(std::string_view text);

}  // namespace printdesk
