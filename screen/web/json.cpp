#include "screen/web/json.h"

#include <cstdio>

#include "screen/presence.h"
#include "screen/shown_text.h"
#include "state/status_format.h"

namespace printdesk {
namespace {

std::string number(long long value) { return std::to_string(value); }

const char* truth(bool value) { return value ? "true" : "false"; }

// A name of the status file, or null for none.
std::string name_or_null(const std::string& name) {
  return name.empty() ? "null" : json_string(printable(name));
}

const char* kind_word(StatusKind kind) {
  switch (kind) {
    case StatusKind::kOk:
      return "ok";
    case StatusKind::kUnreadable:
      return "unreadable";
    case StatusKind::kMissing:
      break;
  }
  return "missing";
}

const char* running_word(Presence printdesk) {
  switch (printdesk) {
    case Presence::kRunning:
      return "true";
    case Presence::kAbsent:
      return "false";
    case Presence::kUnknown:
      break;
  }
  return "null";
}

}  // namespace

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<' || c == '>' || c == '&' || byte == 0x7f) {
      // Markup characters too, so a name can never close a script or a tag
      // of a page the text is put into.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string state_json(const StatusReading& reading, Presence printdesk,
                       const std::string& folder) {
  bool good = reading.kind == StatusKind::kOk;
  const PrinterStatus& status = reading.status;
  PresenceWords words = presence_words(reading, printdesk);

  std::string out = "{";
  out += "\"folder\":" + json_string(printable(folder));
  out += ",\"status\":\"" + std::string(kind_word(reading.kind)) + "\"";
  out += ",\"running\":" + std::string(running_word(printdesk));
  out += ",\"as_of\":" + (good ? number(reading.written) : "null");
  out += ",\"as_of_time\":" + (good ? json_string(clock_time(reading.written)) : "null");
  out += ",\"presence\":" + json_string(words.forms.empty() ? "" : words.forms.front());
  if (good) {
    out += ",\"paper\":" + number(status.paper);
    out += ",\"ink\":" + number(status.ink);
    out += ",\"head_user\":" + name_or_null(status.head_user);
    out += ",\"printing\":" + std::string(truth(status.printing));
    out += ",\"stopping\":" + std::string(truth(status.stopping));
    out += ",\"next_user\":" + name_or_null(status.next_user);
    out += ",\"next_sheets\":" + number(status.next_sheets);
    out += ",\"state\":\"" + std::string(state_word(status)) + "\"";
    out += ",\"paper_low\":" + std::string(truth(is_low(status.paper, kPaperCapacity)));
    out += ",\"ink_low\":" + std::string(truth(is_low(status.ink, kInkCapacity)));
  } else {
    for (const char* key : {"paper", "ink", "head_user", "printing", "stopping", "next_user",
                            "next_sheets", "state", "paper_low", "ink_low"}) {
      out += ",\"" + std::string(key) + "\":null";
    }
  }
  out += ",\"paper_capacity\":" + number(kPaperCapacity);
  out += ",\"ink_capacity\":" + number(kInkCapacity);
  return out + "}";
}

std::string stamped_json(const std::string& state, std::time_t now) {
  std::string rest = state.size() > 1 ? state.substr(1) : "}";
  return "{\"now\":" + number(now) + (rest == "}" ? "" : ",") + rest;
}

}  // namespace printdesk
