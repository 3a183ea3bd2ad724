/*
 * Keeps a running account of the worker's job and turns it into a finished record when the job
 * ends. Taking a job resets the account, measuring and charging fill it in, and ending copies its
 * start out before resetting it again. A job turned away by a full queue goes straight to the list
 * of ended jobs, leaving the account of the worker's job as it was.
 */
#include "state/details_notes.h"

#include <algorithm>

namespace printdesk {
namespace {

// What is kept of a message: its first line, without the newlines it is
// said with, as far as the detailed status shows it.
std::string first_line(const std::string& message) {
  // Without a newline find gives npos, so the limit decides; a newline at 5 keeps at most 5 bytes,
  // and one at 0 keeps nothing.
  return message.substr(0, std::min(message.find('\n'), kLongestDetailsMessage));
}

void keep_ended(Printer& printer, EndedJob ended) REQUIRES(printer.lock) {
  PrinterDetails& details = printer.details;
  EndedRecord record = std::make_shared<const EndedJob>(std::move(ended));
  // The record is shared, so the last message outlives its entry in the list; a job that ended
  // without a message leaves the earlier one standing.
  if (!record->message.empty()) details.last_message = record;
  if (details.ended.size() >= static_cast<std::size_t>(kEndedJobsKept)) {
    details.ended.erase(details.ended.begin());
  }
  details.ended.push_back(std::move(record));
}

}  // namespace

std::string kept_name(const std::string& name) {
  // A character that begins within the bytes shown ends within 3 more.
  return name.substr(0, kLongestDetailsName + 3);
}

void note_job_taken(Printer& printer, long long now_ms) {
  printer.details.job = WorkerJob{};
  printer.details.job.taken = true;
  printer.details.job.taken_ms = now_ms;
}

void note_job_measured(Printer& printer, const JobNeed& need, long long now_ms) {
  printer.details.job.measured = true;
  printer.details.job.need = need;
  printer.details.job.measured_ms = now_ms;
}

void note_job_charged(Printer& printer, long long ink, long long sheets) {
  printer.details.job.ink_used += ink;
  printer.details.job.sheets_used += sheets;
}

void note_job_ended(Printer& printer, JobOutcome outcome, const std::string& output,
                    const std::string& message, long long now_ms) {
  EndedJob ended;
  ended.user = kept_name(printer.userarray[0]);
  ended.file = kept_name(printer.contentarray[0]);
  ended.output = kept_name(output);
  ended.outcome = outcome;
  ended.message = first_line(message);
  ended.taken = printer.details.job.taken;
  ended.taken_ms = printer.details.job.taken_ms;
  ended.ended_ms = now_ms;
  // Reset only now, since the record above needs the job's taken fields.
  printer.details.job = WorkerJob{};
  keep_ended(printer, std::move(ended));
}

void note_queue_full(Printer& printer, const std::string& user, const std::string& file,
                     const std::string& message, long long now_ms) {
  EndedJob ended;
  ended.user = kept_name(user);
  ended.file = kept_name(file);
  ended.outcome = JobOutcome::kQueueFull;
  ended.message = first_line(message);
  ended.ended_ms = now_ms;
  keep_ended(printer, std::move(ended));
}

void note_refill_step(Printer& printer, bool paper, long long asked, long long added,
                      long long step, long long started_ms) {
  RefillUnderWay& refill = printer.details.refill;
  // With 50 asked, a step bringing added to 40 leaves the refill active, and the one reaching 50
  // ends it.
  refill.active = added < asked;
  refill.paper = paper;
  refill.asked = asked;
  refill.added = added;
  refill.step = step;
  refill.started_ms = started_ms;
}

}  // namespace printdesk
