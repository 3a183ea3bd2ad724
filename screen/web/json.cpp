/*
 * Builds the state of one reading as a single JSON object, by appending text in a fixed order.
 * state_json writes the top level and calls details_json, which calls a builder for each section;
 * these return a complete value, or a bare null, to go straight after a key. Whether printdesk
 * counts as running is settled once in state_json and handed down as a flag, so that the sections
 * agree on which plans to leave out. stamped_json puts the time in front of a finished object
 * later, which keeps the clock out of the state's own text.
 */
#include "screen/web/json.h"

#include <algorithm>
#include <cstdio>

#include "screen/presence.h"
#include "screen/shown_text.h"
#include "state/status_details_format.h"
#include "state/status_format.h"

namespace printdesk {
namespace {

std::string number(long long value) { return std::to_string(value); }

const char* truth(bool value) { return value ? "true" : "false"; }

// text as the page shows it: printable, and no more than its first most
// bytes, never cutting a character (printable text is whole UTF-8).
std::string shown(const std::string& text, std::size_t most) {
  // The raw text is cut to four times most first, so a huge name costs printable() no more than a
  // bounded one. That cut may split a character, which is why it comes before printable() and not
  // after.
  std::string out = printable(text.size() > 4 * most ? text.substr(0, 4 * most) : text);
  if (out.size() <= most) return out;
  // out[most] exists, since out is longer than most. With most 5 and "abcdé" (six bytes, the last
  // two one character), out[5] is a continuation byte, so end steps back to 4, where the character
  // begins, and "abcd" is left.
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
  out.resize(end);
  return out;
}

std::string name_json(const std::string& name) {
  return json_string(shown(name, kLongestDetailsName));
}

// A name, or null for none.
std::string name_or_null(const std::string& name) {
  // The null goes out without quotes, so a reader can tell it from a user whose name is the word
  // null.
  return name.empty() ? "null" : name_json(name);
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

// A JSON value and not a string: state_json appends it without quotes. Unknown becomes null here,
// although state_json goes on as if printdesk ran.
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

// A printdesk that ended while printing or stopping: what it was doing, and
// when, in the panel's words.
std::string stopped_while(const StatusReading& reading, const DetailedStatus* details) {
  // Called only when the file still says printing or stopping and printdesk is gone. The head user
  // stands in until the details have a job to name; page 0 is left out. For ann's a.txt on page 2
  // of 5 this gives "printdesk stopped while printing ann's a.txt, page 2 of 5, at " and the time
  // of writing. Nothing is escaped yet: the caller passes the result through json_string.
  const PrinterStatus& status = reading.status;
  std::string whose = shown(status.head_user, kLongestDetailsName) + "'s job";
  std::string page;
  if (details != nullptr && details->printing.present) {
    const DetailPrinting& job = details->printing;
    whose = shown(job.user, kLongestDetailsName) + "'s " + shown(job.file, kLongestDetailsName);
    if (job.page > 0) page = ", page " + number(job.page) + " of " + number(job.pages);
  }
  return std::string("printdesk stopped while ") + (status.stopping ? "stopping" : "printing") +
         " " + whose + page + ", at " + clock_time(reading.written);
}

// ,"NAME_at":ms,"NAME_time":"hh:mm:ss", both null for a moment not known.
std::string moment_members(const char* name, const DetailedStatus& details,
                           const DetailMoment& moment) {
  // The key is left open after the name, so it serves for both members: "ends" with no known
  // moment gives ,"ends_at":null,"ends_time":null. The leading comma means that another member
  // must already stand in the object. The name is not escaped, so it has to be a plain word.
  std::string key = std::string(",\"") + name;
  if (!moment.known) return key + "_at\":null" + key + "_time\":null";
  return key + "_at\":" + number(moment_epoch_ms(details, moment)) + key + "_time\":" +
         json_string(moment_time(details, moment));
}

std::string need_json(const DetailNeed& need) {
  if (!need.known) return "null";
  return "{\"sheets\":" + number(need.sheets) + ",\"ink\":" + number(need.ink) +
         ",\"lines\":" + number(need.lines) + "}";
}

// Null from a printdesk that is not running: nothing of it is to come.
std::string forecast_json(const DetailedStatus& details, const DetailForecast& forecast,
                          bool running) {
  if (!running) return "null";
  // The verdict comes first because the moments after it begin with a comma.
  std::string out = "{\"verdict\":" + json_string(forecast.verdict);
  out += moment_members("starts", details, forecast.starts);
  out += moment_members("ends", details, forecast.ends);
  out += ",\"short_sheets\":" + number(forecast.short_sheets);
  out += ",\"short_ink\":" + number(forecast.short_ink);
  return out + "}";
}

std::string printing_json(const DetailedStatus& details, bool running) {
  const DetailPrinting& job = details.printing;
  if (!job.present) return "null";
  std::string out = "{\"user\":" + name_json(job.user);
  out += ",\"file\":" + name_json(job.file);
  out += ",\"stage\":" + json_string(job.stage);
  out += ",\"output\":" + name_or_null(job.output);
  out += ",\"page\":" + number(job.page) + ",\"pages\":" + number(job.pages);
  out += ",\"line\":" + number(job.line) + ",\"lines\":" + number(job.lines);
  out += ",\"sheets_used\":" + number(job.sheets_used) + ",\"ink_used\":" + number(job.ink_used);
  out += ",\"need\":" + need_json(job.need);
  // The progress made so far is still given for a printdesk that has stopped, but the expected end
  // is replaced by an empty moment, as it will not come true.
  out += moment_members("ends", details, running ? job.ends : DetailMoment{});
  out += ",\"forecast\":" + forecast_json(details, job.forecast, running);
  return out + "}";
}

std::string queue_json(const DetailedStatus& details, bool running) {
  std::string out = "[";
  // Jobs past the bound are left out without a sign, which keeps the size of the whole state
  // limited. An empty queue gives [].
  std::size_t listed = std::min(details.queue.size(), kMostDetailQueued);
  for (std::size_t i = 0; i < listed; ++i) {
    const DetailQueued& job = details.queue[i];
    if (i > 0) out += ",";
    out += "{\"place\":" + number(job.place);
    out += ",\"user\":" + name_json(job.user);
    out += ",\"file\":" + name_json(job.file);
    out += ",\"found\":" + std::string(truth(job.found));
    out += ",\"need\":" + need_json(job.need);
    out += ",\"forecast\":" + forecast_json(details, job.forecast, running) + "}";
  }
  return out + "]";
}

std::string ended_json(const DetailedStatus& details) {
  std::string out = "[";
  // std::min wants both arguments of one type, hence the cast. No running flag is needed here:
  // what has ended stays true after printdesk stops.
  std::size_t listed = std::min(details.ended.size(), static_cast<std::size_t>(kEndedJobsKept));
  for (std::size_t i = 0; i < listed; ++i) {
    const DetailEnded& job = details.ended[i];
    if (i > 0) out += ",";
    out += "{\"user\":" + name_json(job.user);
    out += ",\"file\":" + name_json(job.file);
    out += ",\"output\":" + name_or_null(job.output);
    out += ",\"outcome\":" + json_string(job.outcome);
    // The parentheses are needed: + binds tighter than ?:, so without them the key would become
    // part of the condition.
    out += ",\"message\":" +
           (job.message.empty() ? "null" : json_string(shown(job.message, kLongestDetailsMessage)));
    out += moment_members("taken", details, job.taken);
    out += moment_members("ended", details, job.ended) + "}";
  }
  return out + "]";
}

// A refill of a printdesk that is not running is under way no more.
std::string refill_json(const DetailedStatus& details, bool running) {
  const DetailRefill& refill = details.refill;
  if (!refill.present || !running) return "null";
  return std::string("{\"what\":\"") + (refill.paper ? "paper" : "ink") +
         "\",\"asked\":" + number(refill.asked) + ",\"added\":" + number(refill.added) + "}";
}

std::string message_json(const DetailedStatus& details) {
  const DetailMessage& message = details.message;
  if (!message.present) return "null";
  std::string out = "{\"text\":" + json_string(shown(message.text, kLongestDetailsMessage));
  out += ",\"user\":" + name_json(message.user);
  out += ",\"file\":" + name_json(message.file);
  out += moment_members("said", details, message.at);
  return out + "}";
}

std::string details_json(const DetailedStatus& details, bool running) {
  // The details carry their own time of writing, in milliseconds, apart from the reading's "as_of"
  // at the top level.
  std::string out = "{\"as_of_ms\":" + number(details.written_ms);
  out += ",\"printing\":" + printing_json(details, running);
  out += ",\"queue\":" + queue_json(details, running);
  out += ",\"ended\":" + ended_json(details);
  out += ",\"refill\":" + refill_json(details, running);
  out += ",\"last_message\":" + message_json(details);
  return out + "}";
}

}  // namespace

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, a byte such as 0xC3 is negative and would pass for a control below
    // 0x20. As an unsigned value it reaches the last branch, and UTF-8 goes through unchanged.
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

std::string state_json(const StatusReading& reading, const DetailedStatus* details,
                       Presence printdesk, const std::string& folder) {
  bool good = reading.kind == StatusKind::kOk;
  const PrinterStatus& status = reading.status;
  PresenceWords words = presence_words(reading, printdesk);
  // Where the lock cannot be asked, the file is all there is to go by.
  bool running = printdesk != Presence::kAbsent;
  // The file outlives the process that wrote it: one that ended in the middle of a job leaves its
  // flags set. Only a reading that is good, with printdesk known to be absent, is turned into
  // "stopped"; an unknown presence leaves the file's word standing.
  bool gone = good && !running && (status.printing || status.stopping);

  std::string out = "{";
  out += "\"folder\":" + json_string(printable(folder));
  out += ",\"status\":\"" + std::string(kind_word(reading.kind)) + "\"";
  out += ",\"running\":" + std::string(running_word(printdesk));
  out += ",\"as_of\":" + (good ? number(reading.written) : "null");
  out += ",\"as_of_time\":" + (good ? json_string(clock_time(reading.written)) : "null");
  // front() of an empty list is undefined, so no forms gives an empty string instead.
  out += ",\"presence\":" + json_string(words.forms.empty() ? "" : words.forms.front());
  if (good) {
    out += ",\"paper\":" + number(status.paper);
    out += ",\"ink\":" + number(status.ink);
    out += ",\"head_user\":" + name_or_null(status.head_user);
    out += ",\"printing\":" + std::string(truth(status.printing));
    out += ",\"stopping\":" + std::string(truth(status.stopping));
    out += ",\"next_user\":" + name_or_null(status.next_user);
    out += ",\"next_sheets\":" + number(status.next_sheets);
    out += ",\"state\":\"" + std::string(gone ? "stopped" : state_word(status)) + "\"";
    out += ",\"state_text\":" +
           (gone ? json_string(stopped_while(reading, details))
                 : "\"" + std::string(state_word(status)) + "\"");
    out += ",\"paper_low\":" + std::string(truth(is_low(status.paper, kPaperCapacity)));
    out += ",\"ink_low\":" + std::string(truth(is_low(status.ink, kInkCapacity)));
  } else {
    // The same keys in the same order as the branch above, so a reader finds each of them whether
    // or not the file could be read. A key added there belongs here too.
    for (const char* key : {"paper", "ink", "head_user", "printing", "stopping", "next_user",
                            "next_sheets", "state", "state_text", "paper_low", "ink_low"}) {
      out += ",\"" + std::string(key) + "\":null";
    }
  }
  out += ",\"paper_capacity\":" + number(kPaperCapacity);
  out += ",\"ink_capacity\":" + number(kInkCapacity);
  // Details are dropped when the reading is not good, even if the caller passed some.
  out += ",\"details\":" + (good && details != nullptr ? details_json(*details, running) : "null");
  return out + "}";
}

std::string stamped_json(const std::string& state, std::time_t now) {
  // Drops the opening brace and joins the rest to a new one. {"a":1} at time 5 becomes
  // {"now":5,"a":1}, while {} leaves only the closing brace and must get no comma: {"now":5}. A
  // text of one character or none is taken as an empty object.
  std::string rest = state.size() > 1 ? state.substr(1) : "}";
  return "{\"now\":" + number(now) + (rest == "}" ? "" : ",") + rest;
}

}  // namespace printdesk
