#include "printdesk/status_details.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/files.h"
#include "printing/measure.h"

namespace printdesk {
namespace {

// Enough for every queued job and a few that just left it.
constexpr std::size_t kRecentNeedsKept = 8;

// The length of the well-formed UTF-8 character bytes start with, 0 when
// they start with none (no overlong forms, surrogates or code points past
// U+10FFFF, no sequence cut short).
std::size_t utf8_length(std::string_view bytes) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char c = static_cast<unsigned char>(bytes[k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// Bytes from outside (names, messages) as a JSON string: at most `most` of
// them, never cutting a character; every character as it is, controls
// escaped, each byte that is no part of a character as U+FFFD.
std::string quoted(std::string_view bytes, std::size_t most) {
  std::string out = "\"";
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    std::string_view rest = bytes.substr(taken);
    std::size_t length = utf8_length(rest);
    if (taken + std::max<std::size_t>(length, 1) > most) break;
    unsigned char lead = static_cast<unsigned char>(rest[0]);
    if (length == 0) {
      out += "\xef\xbf\xbd";
      taken += 1;
      continue;
    }
    if (lead == '"' || lead == '\\') {
      out += '\\';
      out += static_cast<char>(lead);
    } else if (lead < 0x20 || lead == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", lead);
      out += escape;
    } else {
      out.append(rest.substr(0, length));
    }
    taken += length;
  }
  out += '"';
  return out;
}

std::string name_text(const std::string& name) { return quoted(name, kLongestDetailsName); }

std::string name_or_null(const std::string& name) {
  return name.empty() ? "null" : name_text(name);
}

std::string whole(long long value) { return std::to_string(value); }

const char* truth(bool value) { return value ? "true" : "false"; }

// The members of one object, joined.
class Members {
 public:
  Members& add(const char* key, const std::string& value) {
    text_ += text_.empty() ? "{\"" : ",\"";
    text_ += key;
    text_ += "\":";
    text_ += value;
    return *this;
  }
  Members& add(const char* key, long long value) { return add(key, whole(value)); }
  std::string done() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  std::string text_;
};

std::string list(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) text += ',';
    text += items[i];
  }
  return text + "]";
}

std::string need_text(bool known, long long sheets, long long ink, long long lines) {
  if (!known) return "null";
  return Members().add("sheets", sheets).add("ink", ink).add("lines", lines).done();
}

std::string forecast_text(const JobForecast& job) {
  bool prints = job.verdict == Verdict::kPrints;
  bool told = prints || job.verdict == Verdict::kRefused || job.verdict == Verdict::kFileMissing;
  return Members()
      .add("verdict", quoted(kVerdictWords[static_cast<int>(job.verdict)], 32))
      .add("starts_ms", told ? whole(job.starts_ms) : "null")
      .add("ends_ms", told ? whole(job.ends_ms) : "null")
      .add("short_sheets", job.short_sheets)
      .add("short_ink", job.short_ink)
      .done();
}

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

const RecentNeed* recent_need(const std::vector<RecentNeed>& recent, const std::string& file) {
  for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
    if (it->file == file) return &*it;
  }
  return nullptr;
}

std::string printing_text(const StatusSnapshot& snap, const Forecast& forecast) {
  if (snap.queue.empty()) return "null";
  const WorkerJob& job = snap.details.job;
  JobStage stage = head_stage(snap);
  bool admitted = stage == JobStage::kPrinting || stage == JobStage::kFinished;
  long long pages = job.measured ? job.need.sheets : 0;
  long long page = 0;
  if (admitted) page = stage == JobStage::kFinished ? pages : std::min(job.sheets_used + 1, pages);
  long long line = std::min(job.sheets_used * kLinesPerSheet, job.measured ? job.need.lines : 0);
  bool ends_known = forecast.head.verdict != Verdict::kUnknown;
  return Members()
      .add("user", name_text(snap.queue[0].user))
      .add("file", name_text(snap.queue[0].file))
      .add("stage", quoted(kStageWords[static_cast<int>(stage)], 32))
      .add("output", admitted ? name_or_null(snap.head_output) : "null")
      .add("page", page)
      .add("pages", pages)
      .add("line", line)
      .add("lines", job.measured ? job.need.lines : 0)
      .add("sheets_used", job.sheets_used)
      .add("ink_used", job.ink_used)
      .add("need", need_text(job.measured, job.need.sheets, job.need.ink, job.need.lines))
      .add("taken_ms", job.taken ? whole(job.taken_ms) : "null")
      .add("ends_ms", ends_known ? whole(forecast.head.ends_ms) : "null")
      .add("forecast", forecast_text(forecast.head))
      .done();
}

std::string queue_text(const StatusSnapshot& snap, const Forecast& forecast) {
  std::vector<std::string> jobs;
  for (std::size_t row = 1; row < snap.queue.size(); ++row) {
    const QueuedJob& job = snap.queue[row];
    jobs.push_back(Members()
                       .add("place", static_cast<long long>(row))
                       .add("user", name_text(job.user))
                       .add("file", name_text(job.file))
                       .add("found", truth(job.need.found))
                       .add("need", need_text(job.need.known, job.need.sheets, job.need.ink,
                                              job.need.lines))
                       .add("forecast", forecast_text(forecast.waiting[row - 1]))
                       .done());
  }
  return list(jobs);
}

std::string ended_text(const EndedJob& job) {
  return Members()
      .add("user", name_text(job.user))
      .add("file", name_text(job.file))
      .add("output", name_or_null(job.output))
      .add("outcome", quoted(kOutcomeWords[static_cast<int>(job.outcome)], 32))
      .add("message", job.message.empty() ? "null" : quoted(job.message, kLongestDetailsMessage))
      .add("taken_ms", job.taken ? whole(job.taken_ms) : "null")
      .add("ended_ms", job.ended_ms)
      .done();
}

std::string refill_text(const RefillUnderWay& refill) {
  if (!refill.active) return "null";
  return Members()
      .add("what", refill.paper ? "\"paper\"" : "\"ink\"")
      .add("asked", refill.asked)
      .add("added", refill.added)
      .add("started_ms", refill.started_ms)
      .done();
}

std::string message_text(const SaidOfAJob& said) {
  if (!said.said) return "null";
  return Members()
      .add("text", quoted(said.text, kLongestDetailsMessage))
      .add("user", name_text(said.user))
      .add("file", name_text(said.file))
      .add("at_ms", said.at_ms)
      .done();
}

std::string seven_lines_text(const StatusSnapshot& snap) {
  bool next = snap.size >= 2;
  return Members()
      .add("paper", snap.paper)
      .add("ink", snap.ink)
      .add("head_user", name_text(snap.head_user))
      .add("printing", snap.printing)
      .add("stop", snap.stop)
      .add("next_user", next ? name_text(snap.next_user) : "null")
      .add("next_sheets", next ? snap.next_sheets : 0)
      .done();
}

std::string details_json(const StatusSnapshot& snap, const Forecast& forecast,
                         std::size_t ended_kept) {
  std::vector<std::string> ended;
  const std::deque<EndedJob>& all = snap.details.ended;
  for (std::size_t i = 0; i < std::min(ended_kept, all.size()); ++i) {
    ended.push_back(ended_text(all[all.size() - 1 - i]));
  }
  return Members()
             .add("format", kStatusDetailsFormat)
             .add("now_ms", snap.now_ms)
             .add("status_file", seven_lines_text(snap))
             .add("stock", Members()
                               .add("paper", snap.paper)
                               .add("ink", snap.ink)
                               .add("paper_capacity", kPaperCapacity)
                               .add("ink_capacity", kInkCapacity)
                               .done())
             .add("printing", printing_text(snap, forecast))
             .add("queue", queue_text(snap, forecast))
             .add("ended", list(ended))
             .add("refill", refill_text(snap.details.refill))
             .add("last_message", message_text(snap.details.last_message))
             .done() +
         "\n";
}

void remember_needs(StatusDetails& details, const StatusSnapshot& snap) {
  for (std::size_t row = 1; row < snap.queue.size(); ++row) {
    const QueuedJob& job = snap.queue[row];
    auto same = std::find_if(details.recent.begin(), details.recent.end(),
                             [&job](const RecentNeed& need) { return need.file == job.file; });
    if (same != details.recent.end()) details.recent.erase(same);
    details.recent.push_back(RecentNeed{job.file, job.need});
  }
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
  for (std::size_t row = 1; row < snap.queue.size(); ++row) {
    const WaitingNeed& need = snap.queue[row].need;
    in.waiting.push_back(ForecastWaiting{need.found, ForecastNeed{need.known, need.sheets, need.ink}});
  }
  const RefillUnderWay& refill = snap.details.refill;
  in.refill = ForecastRefill{refill.active, refill.paper, refill.asked,
                             refill.added, refill.step,  refill.started_ms};
  return in;
}

std::string status_details_text(const StatusSnapshot& snap, const Forecast& forecast) {
  // The bounds on every name and message keep it within its most; the ended
  // jobs give way, oldest first, should that ever fail.
  std::size_t ended = static_cast<std::size_t>(kEndedJobsKept);
  std::string text = details_json(snap, forecast, ended);
  while (text.size() > kStatusDetailsMostBytes && ended > 0) {
    text = details_json(snap, forecast, --ended);
  }
  return text;
}

std::string rewrite_status_details(StatusDetails& details, const StatusSnapshot& snap,
                                   const ReplaceStatus& replace) {
  Forecast forecast = foretell(forecast_input(snap, details.recent));
  remember_needs(details, snap);
  int failure = replace(kStatusDetailsFileName, status_details_text(snap, forecast));
  // No display is to take the last good one for the present.
  if (failure != 0) platform::remove_file(kStatusDetailsFileName);
  bool now_failing = failure != 0;
  if (now_failing == details.failing) return "";
  details.failing = now_failing;
  if (now_failing) {
    return std::string("The status file ") + kStatusDetailsFileName + " cannot be written (" +
           platform::error_text(failure) + "); printing goes on without it\n";
  }
  return std::string("The status file ") + kStatusDetailsFileName + " is written again\n";
}

}  // namespace printdesk
