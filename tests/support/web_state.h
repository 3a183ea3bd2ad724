// The status page's state as its tests read it: /status.json asked for
// until it says what a test waits for, read with the screen's own JSON
// reader, and its members reached by a path of keys and places.
#pragma once

#include <unistd.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

#include "screen/json_read.h"
#include "support/web_client.h"

using WebStep = std::variant<const char*, int>;  // a member's key, or an item's place

// The value at path in value, or nullptr when there is none there.
inline const printdesk::JsonValue* value_at(const printdesk::JsonValue& value,
                                            std::initializer_list<WebStep> path) {
  const printdesk::JsonValue* at = &value;
  for (const WebStep& step : path) {
    if (std::holds_alternative<const char*>(step)) {
      at = at->member(std::get<const char*>(step));
    } else {
      std::size_t place = static_cast<std::size_t>(std::get<int>(step));
      at = at->kind == printdesk::JsonValue::Kind::kArray && place < at->items.size()
               ? &at->items[place]
               : nullptr;
    }
    if (at == nullptr) return nullptr;
  }
  return at;
}

// The text there, or "<none>".
inline std::string text_at(const printdesk::JsonValue& value, std::initializer_list<WebStep> path) {
  const printdesk::JsonValue* at = value_at(value, path);
  return at != nullptr && at->kind == printdesk::JsonValue::Kind::kString ? at->text : "<none>";
}

// The whole number there, or -1.
inline long long number_at(const printdesk::JsonValue& value,
                           std::initializer_list<WebStep> path) {
  const printdesk::JsonValue* at = value_at(value, path);
  return at != nullptr && at->kind == printdesk::JsonValue::Kind::kNumber && at->whole
             ? at->number
             : -1;
}

// The items there (0 for none, or no list).
inline std::size_t count_at(const printdesk::JsonValue& value,
                            std::initializer_list<WebStep> path) {
  const printdesk::JsonValue* at = value_at(value, path);
  return at != nullptr && at->kind == printdesk::JsonValue::Kind::kArray ? at->items.size() : 0;
}

// Whether there is true there.
inline bool truth_at(const printdesk::JsonValue& value, std::initializer_list<WebStep> path) {
  const printdesk::JsonValue* at = value_at(value, path);
  return at != nullptr && at->kind == printdesk::JsonValue::Kind::kBool && at->truth;
}

// Whether there is null there (or nothing at all).
inline bool null_at(const printdesk::JsonValue& value, std::initializer_list<WebStep> path) {
  const printdesk::JsonValue* at = value_at(value, path);
  return at == nullptr || at->kind == printdesk::JsonValue::Kind::kNull;
}

// /status.json of the server on port, once what holds of it; nothing when
// it did not within timeout_ms.
inline std::optional<printdesk::JsonValue> state_when(
    int port, const std::function<bool(const printdesk::JsonValue&)>& what, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    std::optional<printdesk::JsonValue> state =
        printdesk::parse_json(ask(port, get_request("/status.json")).body);
    if (state && what(*state)) return state;
    ::usleep(10000);
  }
  return std::nullopt;
}
