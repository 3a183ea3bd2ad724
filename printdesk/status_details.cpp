/*
 * Turns one printer snapshot and the forecast made from it into a JSON text, which the caller's
 * callback puts in place. A rewrite first gathers the forecast's input from the snapshot and from
 * the needs remembered by earlier rewrites, then remembers the jobs waiting now, then writes the
 * text section by section through one writer onto one string. The needs and the failure flag are
 * the state that lasts between rewrites, so the caller must hold the lock that guards them. A
 * section with nothing to show is written as null or an empty list, so the top-level keys stay the
 * same.
 */
#include "printdesk/status_details.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/files.h"
#include "printdesk/status_news.h"
#include "printing/measure.h"
#include "state/details_notes.h"
#include "text/utf8.h"

namespace printdesk {
namespace {

// Enough for every queued job and a few that just left it.
constexpr std::size_t kRecentNeedsKept = 8;

// Bytes from outside (names, messages) as a JSON string onto out: at most
// `most` of them, never cutting a character; every character as it is,
// controls escaped, each byte that is no part of a character as U+FFFD.
void append_quoted(std::string* out, std::string_view bytes, std::size_t most) {
  *out += '"';
  const std::string kept = well_formed_prefix(bytes, most);
  for (std::size_t taken = 0; taken < kept.size();) {
    std::string_view rest = std::string_view(kept).substr(taken);
    // Stepping by whole characters means the tests below see a first byte, not one from the middle
    // of a character. The length must be at least 1, or the loop would not end.
    std::size_t length = utf8_sequence_length(rest);
    unsigned char lead = static_cast<unsigned char>(rest[0]);
    if (lead == '"' || lead == '\\') {
      *out += '\\';
      *out += static_cast<char>(lead);
    } else if (lead < 0x20 || lead == 0x7f) {
      // Six characters and the terminating zero take 7 of the 8 bytes, as lead is at most 0x7f
      // here.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", lead);
      *out += escape;
    } else {
      out->append(rest.substr(0, length));
    }
    taken += length;
  }
  *out += '"';
}

// Writes one JSON text straight onto a string: members and items are
// separated as they come, so nothing is built apart and joined.
class JsonWriter {
 public:
  // The string is borrowed and must outlive the writer. It is appended to, never cleared.
  explicit JsonWriter(std::string* out) : out_(out) {}

  JsonWriter& open() { return start('{'); }
  JsonWriter& close() { return end('}'); }
  JsonWriter& open_list() { return start('['); }
  JsonWriter& close_list() { return end(']'); }
  // The key of the member whose value comes next.
  JsonWriter& key(const char* name) {
    // The name goes out unescaped, so it must be a plain literal without quotes, backslashes or
    // controls.
    separate();
    *out_ += '"';
    *out_ += name;
    *out_ += "\":";
    // The comma, if one was due, now stands before the key, so the value after the colon must not
    // add another. Writing that value clears the flag again, so
    // key("paper").number(5).key("ink").number(7) in a fresh object gives "paper":5,"ink":7.
    first_ = true;
    return *this;
  }
  JsonWriter& number(long long value) {
    separate();
    // The longest value, -9223372036854775808, takes 20 characters and the terminating zero, so
    // nothing is cut.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    *out_ += text;
    return *this;
  }
  JsonWriter& word(const char* text) { return bytes(text, 64); }
  JsonWriter& name(const std::string& text) { return bytes(text, kLongestDetailsName); }
  JsonWriter& name_or_null(const std::string& text) { return text.empty() ? null() : name(text); }
  JsonWriter& bytes(std::string_view text, std::size_t most) {
    separate();
    append_quoted(out_, text, most);
    return *this;
  }
  JsonWriter& truth(bool value) { return literal(value ? "true" : "false"); }
  JsonWriter& null() { return literal("null"); }
  // A moment, or null when it is not one.
  JsonWriter& moment(bool known, long long ms) { return known ? number(ms) : null(); }

 private:
  JsonWriter& start(char bracket) {
    separate();
    *out_ += bracket;
    first_ = true;
    return *this;
  }
  // Clearing the flag matters most after an empty list, where start left it set: without that, the
  // next key would follow the bracket with no comma. Nothing checks that brackets match; each
  // caller closes what it opened.
  JsonWriter& end(char bracket) {
    *out_ += bracket;
    first_ = false;
    return *this;
  }
  JsonWriter& literal(const char* text) {
    separate();
    *out_ += text;
    return *this;
  }
  void separate() {
    if (!first_) *out_ += ',';
    first_ = false;
  }

  std::string* out_;
  // One flag serves every depth: once an inner object or list has closed, the outer one holds at
  // least that item, so its state is known without a stack.
  bool first_ = true;
};

// Writes null for an unknown need, so a reader can tell it from a need of zero. Like the other
// section writers, it writes one value and relies on the caller having written the key.
void write_need(JsonWriter& json, bool known, long long sheets, long long ink, long long lines) {
  if (!known) {
    json.null();
    return;
  }
  json.open();
  json.key("sheets").number(sheets).key("ink").number(ink).key("lines").number(lines);
  json.close();
}

void write_forecast(JsonWriter& json, const JobForecast& job) {
  // Only these three verdicts come with moments to show; for the others both are null, whatever
  // the fields hold.
  bool told = job.verdict == Verdict::kPrints || job.verdict == Verdict::kRefused ||
              job.verdict == Verdict::kFileMissing;
  json.open();
  // The verdict is the index into the word table, so the table must follow the enum's order; the
  // stage and outcome words work the same way.
  json.key("verdict").word(kVerdictWords[static_cast<int>(job.verdict)]);
  json.key("starts_ms").moment(told, job.starts_ms);
  json.key("ends_ms").moment(told, job.ends_ms);
  json.key("short_sheets").number(job.short_sheets);
  json.key("short_ink").number(job.short_ink);
  json.close();
}

// Means something only while the queue has a head. A job not started falls out of the switch and
// is told apart by whether the worker has taken it.
JobStage head_stage(const StatusSnapshot& snap) {
  switch (snap.head_job) {
    case HeadJob::kPrinting:
      return JobStage::kPrinting;
    case HeadJob::kFinished:
      return JobStage::kFinished;
    case HeadJob::kNotStarted:
      break;
  }
  return snap.details.job.taken ? JobStage::kChecking : JobStage::kQueued;
}

// Searches from the latest entry back. The result points into the vector, so it must not be used
// after remember_needs changes it; null means the file is not remembered.
const RecentNeed* recent_need(const std::vector<RecentNeed>& recent, const std::string& file) {
  for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
    if (it->file == file) return &*it;
  }
  return nullptr;
}

void write_printing(JsonWriter& json, const StatusSnapshot& snap, const Forecast& forecast) {
  if (snap.queue.empty()) {
    json.null();
    return;
  }
  const WorkerJob& job = snap.details.job;
  JobStage stage = head_stage(snap);
  bool admitted = stage == JobStage::kPrinting || stage == JobStage::kFinished;
  long long pages = job.measured ? job.need.sheets : 0;
  long long page = 0;
  // The page being printed is the one after those used up: with 5 pages, 2 used gives page 3, and
  // 5 used stays at 5. A job not measured has 0 pages and so shows page 0.
  if (admitted) page = stage == JobStage::kFinished ? pages : std::min(job.sheets_used + 1, pages);
  long long lines = job.measured ? job.need.lines : 0;
  json.open();
  json.key("user").name(snap.queue[0].user);
  json.key("file").name(snap.queue[0].file);
  json.key("stage").word(kStageWords[static_cast<int>(stage)]);
  json.key("output");
  if (admitted) {
    json.name_or_null(snap.head_output);
  } else {
    json.null();
  }
  json.key("page").number(page);
  json.key("pages").number(pages);
  // The last sheet may be only partly filled, so the product is capped: with one line more than
  // two full sheets, three sheets used show all the lines and no more.
  json.key("line").number(std::min(job.sheets_used * kLinesPerSheet, lines));
  json.key("lines").number(lines);
  json.key("sheets_used").number(job.sheets_used);
  json.key("ink_used").number(job.ink_used);
  json.key("need");
  write_need(json, job.measured, job.need.sheets, job.need.ink, job.need.lines);
  json.key("taken_ms").moment(job.taken, job.taken_ms);
  // This has its own test: the moment is shown for every verdict but kUnknown, whereas the one
  // inside the forecast needs one of write_forecast's three.
  json.key("ends_ms").moment(forecast.head.verdict != Verdict::kUnknown, forecast.head.ends_ms);
  json.key("forecast");
  write_forecast(json, forecast.head);
  json.close();
}

void write_queue(JsonWriter& json, const StatusSnapshot& snap, const Forecast& forecast) {
  json.open_list();
  // Row 0 is the head, which write_printing shows. An empty queue or a lone head gives an empty
  // list.
  for (std::size_t row = 1; row < snap.queue.size(); ++row) {
    const QueuedJob& job = snap.queue[row];
    json.open();
    json.key("place").number(static_cast<long long>(row));
    json.key("user").name(job.user);
    json.key("file").name(job.file);
    json.key("found").truth(job.need.found);
    json.key("need");
    write_need(json, job.need.known, job.need.sheets, job.need.ink, job.need.lines);
    json.key("forecast");
    // Waiting forecasts start at row 1, so a queue of three uses entries 0 and 1. The forecast
    // must come from this same snapshot, or the index could miss its job or run past the end.
    write_forecast(json, forecast.waiting[row - 1]);
    json.close();
  }
  json.close_list();
}

void write_ended(JsonWriter& json, const std::vector<EndedRecord>& all, std::size_t kept) {
  json.open_list();
  // Counts back from the end, so with 5 records and 3 kept it writes records 4, 3 and 2. The
  // smaller of the two sizes keeps the index from going below zero when fewer are there.
  for (std::size_t i = 0; i < std::min(kept, all.size()); ++i) {
    const EndedJob& job = *all[all.size() - 1 - i];
    json.open();
    json.key("user").name(job.user);
    json.key("file").name(job.file);
    json.key("output").name_or_null(job.output);
    json.key("outcome").word(kOutcomeWords[static_cast<int>(job.outcome)]);
    json.key("message");
    if (job.message.empty()) {
      json.null();
    } else {
      json.bytes(job.message, kLongestDetailsMessage);
    }
    json.key("taken_ms").moment(job.taken, job.taken_ms);
    json.key("ended_ms").number(job.ended_ms);
    json.close();
  }
  json.close_list();
}

void write_refill(JsonWriter& json, const RefillUnderWay& refill) {
  if (!refill.active) {
    json.null();
    return;
  }
  json.open();
  json.key("what").word(refill.paper ? "paper" : "ink");
  json.key("asked").number(refill.asked);
  json.key("added").number(refill.added);
  json.key("started_ms").number(refill.started_ms);
  json.close();
}

void write_message(JsonWriter& json, const EndedRecord& said) {
  if (said == nullptr) {
    json.null();
    return;
  }
  json.open();
  json.key("text").bytes(said->message, kLongestDetailsMessage);
  json.key("user").name(said->user);
  json.key("file").name(said->file);
  json.key("at_ms").number(said->ended_ms);
  json.close();
}

void write_seven_lines(JsonWriter& json, const StatusSnapshot& snap) {
  // Without a second job the user is null and the sheets are 0, whatever the snapshot's next
  // fields hold.
  bool next = snap.size >= 2;
  json.open();
  json.key("paper").number(snap.paper);
  json.key("ink").number(snap.ink);
  json.key("head_user").name(snap.head_user);
  json.key("printing").number(snap.printing);
  json.key("stop").number(snap.stop);
  json.key("next_user");
  if (next) {
    json.name(snap.next_user);
  } else {
    json.null();
  }
  json.key("next_sheets").number(next ? snap.next_sheets : 0);
  json.close();
}

// Enough for the file in all but the rarest states, so it is written into
// one allocation.
constexpr std::size_t kUsualDetailsBytes = 4 * 1024;

// Builds the whole text afresh at each call; ended_kept changes only how many ended jobs are
// listed, which is what lets status_details_text shorten it.
std::string details_json(const StatusSnapshot& snap, const Forecast& forecast,
                         std::size_t ended_kept) {
  std::string text;
  text.reserve(kUsualDetailsBytes);
  JsonWriter json(&text);
  json.open();
  json.key("format").number(kStatusDetailsFormat);
  json.key("now_ms").number(snap.now_ms);
  json.key("status_file");
  write_seven_lines(json, snap);
  json.key("stock").open();
  json.key("paper").number(snap.paper).key("ink").number(snap.ink);
  json.key("paper_capacity").number(kPaperCapacity).key("ink_capacity").number(kInkCapacity);
  json.close();
  json.key("printing");
  write_printing(json, snap, forecast);
  json.key("queue");
  write_queue(json, snap, forecast);
  json.key("ended");
  write_ended(json, snap.details.ended, ended_kept);
  json.key("refill");
  write_refill(json, snap.details.refill);
  json.key("last_message");
  write_message(json, snap.details.last_message);
  json.close();
  text += '\n';
  return text;
}

void remember_needs(StatusDetails& details, const StatusSnapshot& snap) {
  // Under the name the head's is looked up by once it comes to the head.
  for (std::size_t row = 1; row < snap.queue.size(); ++row) {
    std::string file = kept_name(snap.queue[row].file);
    auto same = std::find_if(details.recent.begin(), details.recent.end(),
                             [&file](const RecentNeed& need) { return need.file == file; });
    // Erasing before appending keeps one entry a name and moves it to the end: A, B, C with A
    // still waiting becomes B, C, A. If two waiting jobs share a name, the later row's need stays.
    if (same != details.recent.end()) details.recent.erase(same);
    details.recent.push_back(RecentNeed{file, snap.queue[row].need});
  }
  // The test is needed, not just a saving: with fewer than 8 entries the end of the range would
  // lie before its beginning. With 10, the first 2 go.
  if (details.recent.size() > kRecentNeedsKept) {
    details.recent.erase(details.recent.begin(),
                         details.recent.end() - static_cast<long>(kRecentNeedsKept));
  }
}

}  // namespace

ForecastInput forecast_input(const StatusSnapshot& snap, const std::vector<RecentNeed>& recent) {
  ForecastInput in;
  in.now_ms = snap.now_ms;
  in.paper = snap.paper;
  in.ink = snap.ink;
  in.stop = snap.stop != 0;
  if (!snap.queue.empty()) {
    const WorkerJob& job = snap.details.job;
    ForecastHead& head = in.head;
    head.present = true;
    head.stage = head_stage(snap);
    // The worker's own measurement wins over a remembered need. With neither, found and need keep
    // the defaults of ForecastHead.
    if (job.measured) {
      head.need = ForecastNeed{true, job.need.sheets, job.need.ink};
    } else if (const RecentNeed* known = recent_need(recent, snap.queue[0].file)) {
      head.found = known->need.found;
      head.need = ForecastNeed{known->need.known, known->need.sheets, known->need.ink};
    }
    head.sheets_used = job.sheets_used;
    head.ink_used = job.ink_used;
    head.pages_from_ms = job.measured_ms;
  }
  // One entry a waiting row, in queue order, which write_queue relies on when it pairs rows with
  // forecasts.
  for (std::size_t row = 1; row < snap.queue.size(); ++row) {
    const WaitingNeed& need = snap.queue[row].need;
    in.waiting.push_back(ForecastWaiting{need.found, ForecastNeed{need.known, need.sheets, need.ink}});
  }
  const RefillUnderWay& refill = snap.details.refill;
  // Filled by position, so the order here must follow the fields of ForecastRefill.
  in.refill = ForecastRefill{refill.active, refill.paper, refill.asked,
                             refill.added, refill.step,  refill.started_ms};
  return in;
}

std::string status_details_text(const StatusSnapshot& snap, const Forecast& forecast) {
  // The bounds on every name and message keep it within its most; the ended
  // jobs give way, oldest first, should that ever fail.
  std::size_t ended = static_cast<std::size_t>(kEndedJobsKept);
  std::string text = details_json(snap, forecast, ended);
  // Each turn leaves out one more ended job and builds the text again. The test on ended comes
  // before the decrement, so the unsigned count cannot wrap below 0.
  while (text.size() > kStatusDetailsMostBytes && ended > 0) {
    text = details_json(snap, forecast, --ended);
  }
  return text;
}

std::string rewrite_status_details(StatusDetails& details, const StatusSnapshot& snap,
                                   const ReplaceStatus& replace) {
  // Must come before remember_needs, which may drop the entry of a job that has just become the
  // head, or overwrite it with the need of a waiting job of the same name.
  Forecast forecast = foretell(forecast_input(snap, details.recent));
  remember_needs(details, snap);
  // A 0 need not mean the text is in place: Screen_Interface's callback also returns 0 when a
  // reader holds the file and the text is kept pending, so the file is then not removed.
  int failure = replace(status_details_text(snap, forecast));
  // No display is to take the last good one for the present.
  if (failure != 0) platform::remove_file(kStatusDetailsFileName);
  // Called after successes too, since the flag it is given must see the recovery for that to be
  // told.
  return failing_news(&details.failing, kStatusDetailsFileName, failure != 0, failure);
}

}  // namespace printdesk
