/*
 * Reads the printer state a panel shows: the status file, and with it a JSON details file that is
 * kept only when it parses whole and agrees with the status file. read_panel_status reads both and
 * reads them again while they disagree. parse_details hands the JSON root to one reader per
 * section, and a reader that meets a missing, mistyped or out-of-range field returns false, which
 * drops the details entirely. Moments in the details count on the writer's own clock, so
 * moment_epoch_ms needs written_ms, which read_panel_status fills in and parse_details does not.
 */
#include "screen/details_read.h"

#include "platform/clock.h"
#include "platform/status_file_read.h"
#include "screen/json_read.h"
#include "screen/presence.h"
#include "state/status_details_format.h"
#include "text/utf8.h"

namespace printdesk {
namespace {

using Kind = JsonValue::Kind;

// Seconds between the two files' modification times that still make them
// one snapshot's: they are written one after the other, and a clock of
// whole seconds may tick between.
constexpr std::time_t kSameMomentSeconds = 2;

// Re-reads of the status file to catch the one written just after details,
// and the pause before each: a writer between its two renames is done with
// the second within it.
constexpr int kMostRereads = 3;
constexpr int kRereadPauseMs = 5;

// Takes the bare result of member(), so a missing key arrives as a null pointer and fails here
// instead of at each caller. Both bounds are inclusive, and out is untouched on failure.
bool whole_in(const JsonValue* value, long long low, long long high, long long* out) {
  if (value == nullptr || value->kind != Kind::kNumber || !value->whole) return false;
  if (value->number < low || value->number > high) return false;
  *out = value->number;
  return true;
}

// About 1.1 million million, far inside long long, so adding a few counts together cannot
// overflow.
constexpr long long kMostCount = 1LL << 40;

bool count_of(const JsonValue& object, const char* key, long long* out) {
  return whole_in(object.member(key), 0, kMostCount, out);
}

// An empty string passes; only a missing key or another kind of value fails.
bool text_of(const JsonValue& object, const char* key, std::string* out) {
  const JsonValue* value = object.member(key);
  if (value == nullptr || value->kind != Kind::kString) return false;
  *out = value->text;
  return true;
}

// A string, or null for empty.
bool text_or_null(const JsonValue& object, const char* key, std::string* out) {
  const JsonValue* value = object.member(key);
  // Only an explicit null means empty. A missing key falls through to text_of, which refuses it.
  if (value != nullptr && value->kind == Kind::kNull) {
    out->clear();
    return true;
  }
  return text_of(object, key, out);
}

bool flag_of(const JsonValue& object, const char* key, bool* out) {
  const JsonValue* value = object.member(key);
  if (value == nullptr || value->kind != Kind::kBool) return false;
  *out = value->truth;
  return true;
}

// A null succeeds and leaves a default DetailMoment, so a caller that cannot do without the moment
// must test known afterwards, as ended_of and message_of do.
bool moment_of(const JsonValue& object, const char* key, DetailMoment* out) {
  const JsonValue* value = object.member(key);
  if (value != nullptr && value->kind == Kind::kNull) {
    *out = DetailMoment{};
    return true;
  }
  // These bounds are the ones the arithmetic of moment_epoch_ms relies on; widening them here
  // alone could make it overflow.
  out->known = whole_in(value, -(1LL << 62), 1LL << 62, &out->ms);
  return out->known;
}

// N is deduced from the word table, so a table can grow without a change here. The text is copied
// out before it is looked up, so after a failure out may hold a word that is not in the table.
template <std::size_t N>
bool word_of(const JsonValue& object, const char* key, const char* const (&words)[N],
             std::string* out) {
  if (!text_of(object, key, out)) return false;
  for (const char* word : words) {
    if (*out == word) return true;
  }
  return false;
}

// Lets through null as well as an object, so callers test for kNull before they ask for members. A
// missing key is refused.
bool object_or_null(const JsonValue* value) {
  return value != nullptr && (value->kind == Kind::kObject || value->kind == Kind::kNull);
}

// A null need succeeds and leaves out as it was. A failure halfway can leave known set with some
// counts unread, which does no harm because parse_details then discards the whole result.
bool need_of(const JsonValue& object, DetailNeed* out) {
  const JsonValue* need = object.member("need");
  if (!object_or_null(need)) return false;
  if (need->kind == Kind::kNull) return true;
  out->known = true;
  return count_of(*need, "sheets", &out->sheets) && count_of(*need, "ink", &out->ink) &&
         count_of(*need, "lines", &out->lines);
}

bool forecast_of(const JsonValue& object, DetailForecast* out) {
  const JsonValue* forecast = object.member("forecast");
  // Unlike a need, a forecast may not be null.
  if (forecast == nullptr || forecast->kind != Kind::kObject) return false;
  return word_of(*forecast, "verdict", kVerdictWords, &out->verdict) &&
         moment_of(*forecast, "starts_ms", &out->starts) &&
         moment_of(*forecast, "ends_ms", &out->ends) &&
         count_of(*forecast, "short_sheets", &out->short_sheets) &&
         count_of(*forecast, "short_ink", &out->short_ink);
}

bool seven_of(const JsonValue& root, PrinterStatus* out) {
  const JsonValue* seven = root.member("status_file");
  if (seven == nullptr || seven->kind != Kind::kObject) return false;
  // Values are range-checked as long long first, so the casts to int below cannot lose anything;
  // 2147483647 is the largest 32-bit int.
  long long paper, ink, printing, stop, sheets;
  if (!whole_in(seven->member("paper"), 0, kPaperCapacity, &paper) ||
      !whole_in(seven->member("ink"), 0, kInkCapacity, &ink) ||
      !whole_in(seven->member("printing"), 0, 1, &printing) ||
      !whole_in(seven->member("stop"), 0, 1, &stop) ||
      !whole_in(seven->member("next_sheets"), 0, 2147483647, &sheets) ||
      !text_of(*seven, "head_user", &out->head_user) ||
      !text_or_null(*seven, "next_user", &out->next_user)) {
    return false;
  }
  out->paper = static_cast<int>(paper);
  out->ink = static_cast<int>(ink);
  out->printing = printing == 1;
  out->stopping = stop == 1;
  out->next_sheets = static_cast<int>(sheets);
  return true;
}

// A null job is valid and leaves present unset. The page check stands last because it needs both
// counts read: page 3 of 2 is refused, page 2 of 2 accepted.
bool printing_of(const JsonValue& root, DetailPrinting* out) {
  const JsonValue* job = root.member("printing");
  if (!object_or_null(job)) return false;
  if (job->kind == Kind::kNull) return true;
  out->present = true;
  return text_of(*job, "user", &out->user) && text_of(*job, "file", &out->file) &&
         word_of(*job, "stage", kStageWords, &out->stage) &&
         text_or_null(*job, "output", &out->output) && count_of(*job, "page", &out->page) &&
         count_of(*job, "pages", &out->pages) && count_of(*job, "line", &out->line) &&
         count_of(*job, "lines", &out->lines) &&
         count_of(*job, "sheets_used", &out->sheets_used) &&
         count_of(*job, "ink_used", &out->ink_used) && need_of(*job, &out->need) &&
         moment_of(*job, "ends_ms", &out->ends) && forecast_of(*job, &out->forecast) &&
         out->page <= out->pages;
}

bool queue_of(const JsonValue& root, std::vector<DetailQueued>* out) {
  const JsonValue* queue = root.member("queue");
  // The length is checked before the loop, so an overlong array is refused without copying any
  // entry.
  if (queue == nullptr || queue->kind != Kind::kArray || queue->items.size() > kMostDetailQueued) {
    return false;
  }
  for (const JsonValue& item : queue->items) {
    DetailQueued job;
    if (item.kind != Kind::kObject || !whole_in(item.member("place"), 1, 64, &job.place) ||
        !text_of(item, "user", &job.user) || !text_of(item, "file", &job.file) ||
        !flag_of(item, "found", &job.found) || !need_of(item, &job.need) ||
        !forecast_of(item, &job.forecast)) {
      return false;
    }
    out->push_back(std::move(job));
  }
  return true;
}

// One bad entry refuses the whole list. The taken moment may be null, but the ended moment must be
// known.
bool ended_of(const JsonValue& root, std::vector<DetailEnded>* out) {
  const JsonValue* ended = root.member("ended");
  if (ended == nullptr || ended->kind != Kind::kArray ||
      ended->items.size() > static_cast<std::size_t>(kEndedJobsKept)) {
    return false;
  }
  for (const JsonValue& item : ended->items) {
    DetailEnded job;
    if (item.kind != Kind::kObject || !text_of(item, "user", &job.user) ||
        !text_of(item, "file", &job.file) || !text_or_null(item, "output", &job.output) ||
        !word_of(item, "outcome", kOutcomeWords, &job.outcome) ||
        !text_or_null(item, "message", &job.message) ||
        !moment_of(item, "taken_ms", &job.taken) || !moment_of(item, "ended_ms", &job.ended) ||
        !job.ended.known) {
      return false;
    }
    out->push_back(std::move(job));
  }
  return true;
}

bool refill_of(const JsonValue& root, DetailRefill* out) {
  const JsonValue* refill = root.member("refill");
  if (!object_or_null(refill)) return false;
  if (refill->kind == Kind::kNull) return true;
  out->present = true;
  std::string what;
  if (!text_of(*refill, "what", &what) || (what != "paper" && what != "ink")) return false;
  // The test above left only two words possible, so anything but paper is ink here.
  out->paper = what == "paper";
  return count_of(*refill, "asked", &out->asked) && count_of(*refill, "added", &out->added) &&
         out->added <= out->asked;
}

// A null message is valid and leaves present unset; a message that is there must carry a known
// moment, so a null at_ms is refused.
bool message_of(const JsonValue& root, DetailMessage* out) {
  const JsonValue* message = root.member("last_message");
  if (!object_or_null(message)) return false;
  if (message->kind == Kind::kNull) return true;
  out->present = true;
  return text_of(*message, "text", &out->text) && text_of(*message, "user", &out->user) &&
         text_of(*message, "file", &out->file) && moment_of(*message, "at_ms", &out->at) &&
         out->at.known;
}

// A name of the status file as the detailed status carries it.
std::string as_carried(std::string_view bytes) {
  return well_formed_prefix(bytes, kLongestDetailsName);
}

}  // namespace

// Carries a moment over to epoch time by its distance from the snapshot's now_ms, added to the
// time the file was written. With now_ms 5000, a moment of 65000 and written_ms 1700000000000, the
// distance is 60000 and the result 1700000060000.
long long moment_epoch_ms(const DetailedStatus& details, const DetailMoment& moment) {
  // A file's moments are each within 2^62 of zero, so halves of them
  // subtract without overflow. More than a few thousand years from the
  // snapshot is no moment printdesk wrote; it is kept at that, so that the
  // sum fits too.
  constexpr long long kFarthestMs = 1LL << 47;
  // The full difference of 2^62 and -2^62 would be 2^63, one more than long long holds, while the
  // halves differ by 2^62 at most. Halving may be off by one, which matters little since this
  // value only picks the branch; the exact subtraction runs once the distance is known to be
  // small.
  long long half_apart = moment.ms / 2 - details.now_ms / 2;
  long long apart = half_apart > kFarthestMs / 2    ? kFarthestMs
                    : half_apart < -kFarthestMs / 2 ? -kFarthestMs
                                                    : moment.ms - details.now_ms;
  return details.written_ms + apart;
}

std::string moment_time(const DetailedStatus& details, const DetailMoment& moment) {
  if (!moment.known) return "--:--:--";
  long long at_ms = moment_epoch_ms(details, moment);
  // Rounds down before the epoch too, where plain division would round towards zero: -1 ms gives
  // second -1, not 0, and -1500 ms gives -2.
  long long seconds = at_ms >= 0 ? at_ms / 1000 : -((-at_ms + 999) / 1000);
  return clock_time(static_cast<std::time_t>(seconds));
}

// All or nothing: the first section that fails ends the chain and no partial result gets out.
// written and written_ms are not in the JSON, so the caller sets them before using details_agree
// or moment_epoch_ms.
std::optional<DetailedStatus> parse_details(std::string_view text) {
  std::optional<JsonValue> root = parse_json(text);
  if (!root || root->kind != Kind::kObject) return std::nullopt;
  long long format;
  DetailedStatus details;
  // Low and high bound are the same, so only this exact format number is accepted.
  if (!whole_in(root->member("format"), kStatusDetailsFormat, kStatusDetailsFormat, &format) ||
      !whole_in(root->member("now_ms"), -(1LL << 62), 1LL << 62, &details.now_ms) ||
      !seven_of(*root, &details.seven) || !printing_of(*root, &details.printing) ||
      !queue_of(*root, &details.queue) || !ended_of(*root, &details.ended) ||
      !refill_of(*root, &details.refill) || !message_of(*root, &details.message)) {
    return std::nullopt;
  }
  return details;
}

// Closeness in time alone is not enough, as two changes can fall within the same two seconds, so
// the fields both files carry must match as well. Files modified at seconds 100 and 102 can agree,
// at 100 and 103 never. Names from the status file go through as_carried first, or one the details
// hold shortened would never match.
bool details_agree(const DetailedStatus& details, const StatusReading& reading) {
  if (reading.kind != StatusKind::kOk) return false;
  std::time_t apart = details.written > reading.written ? details.written - reading.written
                                                        : reading.written - details.written;
  const PrinterStatus& seven = details.seven;
  const PrinterStatus& status = reading.status;
  return apart <= kSameMomentSeconds && seven.paper == status.paper && seven.ink == status.ink &&
         seven.printing == status.printing && seven.stopping == status.stopping &&
         seven.next_sheets == status.next_sheets &&
         seven.head_user == as_carried(status.head_user) &&
         seven.next_user == as_carried(status.next_user);
}

// The status reading is returned whatever happens to the details, which stay empty unless they
// agree with it. Only a disagreement leads to another try; an unreadable status file, or details
// that are missing or do not parse, return at once.
PanelReading read_panel_status(const std::string& folder) {
  PanelReading reading;
  for (int reread = 0;; ++reread) {
    reading.status = read_status(folder);
    reading.details.reset();
    if (reading.status.kind != StatusKind::kOk) return reading;
    platform::FileRead file =
        platform::read_small_file(folder + "/" + kStatusDetailsFileName, kStatusDetailsMostBytes);
    if (file.kind != platform::FileReadKind::kOk) return reading;
    std::optional<DetailedStatus> details = parse_details(file.text);
    if (!details) return reading;
    // Must be set before details_agree, which compares it with the status file's own time.
    details->written = file.modified;
    // A time in whole seconds is that of the second now_ms fell in: its
    // middle is the nearest guess.
    details->written_ms =
        file.modified_ms >= 0 ? file.modified_ms : static_cast<long long>(file.modified) * 1000 + 500;
    if (details_agree(*details, reading.status)) {
      reading.details = std::move(details);
      return reading;
    }
    // Tested before the pause, so the last try returns without sleeping: four reads at most, with
    // three pauses of 5 ms between them, 15 ms in all.
    if (reread == kMostRereads) return reading;
    platform::sleep_ms(kRereadPauseMs);
  }
}

}  // namespace printdesk
