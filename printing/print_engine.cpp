#include "printing/print_engine.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "messages/text_format.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/pacing.h"
#include "platform/pause_point.h"
#include "printing/job_queue.h"
#include "printing/job_source.h"
#include "printing/line_reader.h"
#include "printing/measure.h"
#include "printing/output_file.h"
#include "state/details_notes.h"
#include "state/printer.h"
#include "state/say.h"
#include "state/state_change.h"

namespace printdesk {
namespace {

// A time to name files by until the clock has been read once.
std::tm unknown_time() {
  std::tm time{};
  time.tm_mday = 1;
  return time;
}

// Replaces *time with the local time now; keeps the old reading, with a
// message, when the clock cannot be read.
void read_naming_time(Printer& printer, std::tm* time) EXCLUDES(printer.lock) {
  std::tm now{};
  if (platform::local_time(&now)) {
    *time = now;
  } else {
    say_line(printer, "The local time cannot be read; the last reading is used");
  }
}

// Takes the job in row 0 as the current job; false when the queue is empty,
// in which case the run is over and its marks are cleared in the same step,
// or when a signal is ending the process, which leaves the queue as the
// signal thread reported it.
bool take_next_job(Printer& printer, PrintRequest* job) EXCLUDES(printer.lock) {
  long long now = platform::steady_ms();
  MutexLock hold(printer.lock);
  if (printer.shutting_down) return false;
  if (printer.arraysize == 0) {
    printer.printing = 0;
    printer.Stop_Signal = 0;
    printer.worker_running = false;
    return false;
  }
  *job = queued_request(printer, 0);
  note_job_taken(printer, now);
  return true;
}

// A stop request, or a signal ending the process: either ends the job before
// its next line.
bool stop_requested(Printer& printer) EXCLUDES(printer.lock) {
  MutexLock hold(printer.lock);
  return printer.Stop_Signal != 0 || printer.shutting_down;
}

// What became of a job, as the detailed status tells it: its outcome, the
// output it left and the first thing said of it.
struct JobEnding {
  JobOutcome outcome = JobOutcome::kPrinted;
  std::string output;
  std::string message;
};

// Says text of the job; the first thing said is what its ending keeps.
void tell(Printer& printer, JobEnding& ending, const std::string& text) EXCLUDES(printer.lock) {
  say(printer, text);
  if (ending.message.empty()) ending.message = text;
}

// The worker is done with the job in row 0. Not while a signal is ending the
// process: its report still counts the job as unprinted or incomplete.
void finish_head_job(Printer& printer, const JobEnding& ending) EXCLUDES(printer.lock) {
  long long now = platform::steady_ms();
  MutexLock hold(printer.lock);
  if (printer.shutting_down) return;
  printer.head_job = HeadJob::kFinished;
  note_job_ended(printer, ending.outcome, ending.output, ending.message, now);
}

// The admission measure, during which a stop request is taken as for a job
// that prints.
JobMeasure measure_with_stop(Printer& printer, const platform::File& source)
    EXCLUDES(printer.lock) {
  {
    MutexLock hold(printer.lock);
    printer.admission_measure_under_way = printer.Stop_Signal == 0;
  }
  JobMeasure need = measure_for_admission(printer, source);
  long long now = platform::steady_ms();
  MutexLock hold(printer.lock);
  printer.admission_measure_under_way = false;
  if (!need.stopped && !need.unreadable) {
    note_job_measured(printer, JobNeed{need.lines, need.sheets, need.ink}, now);
  }
  return need;
}

bool shutting_down_now(Printer& printer) EXCLUDES(printer.lock) {
  MutexLock hold(printer.lock);
  return printer.shutting_down;
}

// Tells why a job is refused; true when it may print.
bool admit(Printer& printer, const JobMeasure& need, JobEnding& ending) EXCLUDES(printer.lock) {
  int ink_ok = Compare_RealInk(printer, saturate_to_int(need.ink));
  int paper_ok = Compare_RealPaper(printer, saturate_to_int(need.sheets));
  if (ink_ok && paper_ok) return true;
  if (!ink_ok && paper_ok) {
    ending.outcome = JobOutcome::kRefusedInk;
    tell(printer, ending, "Ink is not enough...Request Admin\n\n");
  } else if (ink_ok) {
    ending.outcome = JobOutcome::kRefusedPaper;
    tell(printer, ending, "Paper is not enough...Request Admin\n\n");
  } else {
    ending.outcome = JobOutcome::kRefusedInkAndPaper;
    tell(printer, ending, "Ink & Paper are not enough...Request Admin\n\n");
  }
  return false;
}

// Stamps the page in progress with the time and writes it with its sheet.
OutputStep end_page(Printer& printer, JobOutput& out, std::string* page, long long ink,
                    bool completes_job, std::tm* naming) EXCLUDES(printer.lock) {
  read_naming_time(printer, naming);
  *page += timeToString(*naming);
  *page += platform::line_end();
  return append_to_output(printer, out, *page, ink, 1, completes_job);
}

// Appends one line as printed: at most 30 characters, ended by a newline
// that takes no ink when the line was cut at the width or by a NUL byte (so
// a cut line never runs on into the next). Returns the ink it takes: one
// unit for each character, the line's own newline among them.
long long print_line(std::string_view text, bool cut_by_nul, std::string* page) {
  long long width = ink_for_line(text.size());
  std::string_view printed = text.substr(0, static_cast<std::size_t>(width));
  bool own_newline = !printed.empty() && printed.back() == '\n';
  if (own_newline) printed.remove_suffix(1);
  page->append(printed);
  bool cut_at_width = width == kLineWidth && !own_newline;
  if (own_newline || cut_at_width || cut_by_nul) page->append(platform::line_end());
  return width;
}

enum class JobEnd {
  kComplete,       // every measured line printed, the last page stamped
  kStopped,        // a stop request or a signal ended it
  kSourceChanged,  // the source ended early or wanted more ink than admitted
  kChangedWhileRead,  // every measured line printed, but the source is no
                      // longer the file that was measured
  kSourceUnreadable,  // a read of the source failed
  kWriteFailed,
};

JobEnd after_write(OutputStep step) {
  return step == OutputStep::kFailed ? JobEnd::kWriteFailed : JobEnd::kStopped;
}

// Copies the source into the output page by page, within what the job was
// admitted with: its measured lines (and so its sheets) and its ink. A
// source that changed since it was measured can then neither run the stock
// below zero nor take more than was checked; the page it leaves unfinished
// still gets its stamp. *printed counts the lines that went into pages.
JobEnd print_pages(Printer& printer, const platform::File& source, const JobMeasure& need,
                   JobOutput& out, std::tm* naming, long long* printed) EXCLUDES(printer.lock) {
  LineReader reader;
  start_reading(reader, source);
  platform::Pacer pacer = platform::start_pacing();
  std::string page;
  long long page_ink = 0;
  long long ink_left = need.ink;
  for (long long line = 1; line <= need.lines; ++line) {
    platform::pause_point(platform::PausePoint::kWorkerBeforeLine);
    if (stop_requested(printer)) {
      // The unfinished page's lines are kept, with no stamp and no sheet.
      if (page.empty()) return JobEnd::kStopped;
      return after_write(append_to_output(printer, out, page, page_ink, 0, false));
    }
    std::string_view text;
    if (!next_line(reader, &text) || ink_for_line(text.size()) > ink_left) {
      JobEnd early = reader.failed ? JobEnd::kSourceUnreadable : JobEnd::kSourceChanged;
      if (page.empty()) return early;
      OutputStep step = end_page(printer, out, &page, page_ink, false, naming);
      return step == OutputStep::kDone ? early : after_write(step);
    }
    long long ink = print_line(text, reader.cut_by_nul, &page);
    *printed = line;
    ink_left -= ink;
    page_ink += ink;
    bool last = line == need.lines;
    if (line % kLinesPerSheet != 0 && !last) continue;

    OutputStep step = end_page(printer, out, &page, page_ink, last, naming);
    if (step != OutputStep::kDone) return after_write(step);
    platform::pause_point(platform::PausePoint::kPageWritten);
    page.clear();
    page_ink = 0;
    state_changed(printer);
    if (!last) platform::pace_step(pacer, kPauseAfterPageMs);
  }
  return JobEnd::kComplete;
}

// Whether the source is still the file that was measured, as far as its
// identity, size and modification time tell.
// An identity that cannot be had now tells nothing either way: the job is
// not called incomplete on that alone.
bool unchanged(const platform::File& source, const platform::FileIdentity& measured) {
  platform::FileIdentity now;
  return !platform::identify_file(source, &now) || now == measured;
}

JobEnding print_current_job(Printer& printer, const PrintRequest& job, std::tm* naming)
    EXCLUDES(printer.lock) {
  JobEnding ending;
  std::string refusal;
  platform::File source = open_job_file_to_print(printer, job.contentname, &refusal);
  if (!source.valid()) {
    ending.outcome = refusal.empty() ? JobOutcome::kFileMissing : JobOutcome::kFileRefused;
    ending.message = std::move(refusal);
    tell(printer, ending, "Not exist File!!.\n\n");
    return ending;
  }
  platform::FileIdentity measured;
  bool known = platform::identify_file(source, &measured);
  JobMeasure need = measure_with_stop(printer, source);
  if (need.unreadable) {
    // Printing what could be read would print a job nobody asked for.
    ending.outcome = JobOutcome::kFileRefused;
    tell(printer, ending,
         format_text("The job file %s cannot be read; it is not printed\n",
                     job.contentname.c_str()));
    return ending;
  }
  if (need.stopped) {
    ending.outcome = JobOutcome::kStopped;
    if (!shutting_down_now(printer)) {
      tell(printer, ending,
           format_text(
               "The stop came while %s for %s was being measured; nothing of it was printed\n",
               job.contentname.c_str(), job.username.c_str()));
    }
    return ending;
  }
  if (!admit(printer, need, ending)) return ending;

  JobOutput out;
  OutputStep created = start_job_output(printer, makeToString(*naming), &out);
  if (created != OutputStep::kDone) {
    ending.outcome = JobOutcome::kNotPrinted;
    if (created == OutputStep::kFailed) {
      tell(printer, ending,
           format_text("Cannot create an output file for %s of %s; it is not printed\n",
                       job.contentname.c_str(), job.username.c_str()));
    }
    return ending;
  }
  platform::pause_point(platform::PausePoint::kJobAdmitted);
  state_changed(printer);
  JobEnd end = JobEnd::kSourceUnreadable;
  long long printed = 0;
  if (platform::rewind_file(source)) {
    end = print_pages(printer, source, need, out, naming, &printed);
  } else {
    abandon_output(printer, out);
  }
  if (end == JobEnd::kComplete && known && !unchanged(source, measured)) {
    end = JobEnd::kChangedWhileRead;
  }
  bool closed = out.file.close();
  ending.output = out.removed ? "" : out.name;
  // A job printed whole from what was read is printed, though its file
  // changed meanwhile; its message says so.
  ending.outcome = end == JobEnd::kComplete || end == JobEnd::kChangedWhileRead
                       ? JobOutcome::kPrinted
                   : end == JobEnd::kStopped ? JobOutcome::kStopped
                                             : JobOutcome::kIncomplete;
  if (end == JobEnd::kWriteFailed || !closed) {
    ending.outcome = out.removed ? JobOutcome::kNotPrinted : JobOutcome::kIncomplete;
    tell(printer, ending,
         format_text("Output file %s could not be written completely\n", out.name.c_str()));
    if (out.removed) {
      tell(printer, ending,
           format_text("Nothing of %s for %s was printed; its empty output file was removed\n",
                       job.contentname.c_str(), job.username.c_str()));
    }
    if (out.part_page_left) {
      tell(printer, ending,
           format_text("Output file %s ends in part of a page that could not be cut off\n",
                       out.name.c_str()));
    }
  } else if (end == JobEnd::kSourceChanged) {
    tell(printer, ending,
         format_text("Output file %s is incomplete: its source file changed while it printed; it "
                     "holds %lld of its %lld lines as they were read\n",
                     out.name.c_str(), printed, need.lines));
  } else if (end == JobEnd::kChangedWhileRead) {
    // Printed from what was read, which the reader may have held before
    // the change: the output is whole, the file is another now.
    tell(printer, ending,
         format_text("Output file %s holds the %lld lines of %s as they were read; the file "
                     "changed while it printed\n",
                     out.name.c_str(), need.lines, job.contentname.c_str()));
  } else if (end == JobEnd::kSourceUnreadable && out.removed) {
    ending.outcome = JobOutcome::kFileRefused;
    tell(printer, ending,
         format_text("The job file %s cannot be read; it is not printed\n",
                     job.contentname.c_str()));
    tell(printer, ending,
         format_text("Nothing of %s for %s was printed; its empty output file was removed\n",
                     job.contentname.c_str(), job.username.c_str()));
  } else if (end == JobEnd::kSourceUnreadable) {
    tell(printer, ending,
         format_text("Output file %s is incomplete: its source file could not be read to its end\n",
                     out.name.c_str()));
  }
  return ending;
}

std::string format_time(const char* format, const std::tm& time) {
  char text[96];
  std::snprintf(text, sizeof text, format, time.tm_year + 1900,
                time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min,
                time.tm_sec);
  return text;
}

}  // namespace

std::string timeToString(const std::tm& time) {
  return format_time("%04d-%02d-%02d %02d:%02d:%02d", time);
}

std::string makeToString(const std::tm& time) {
  return format_time("%04d%02d%02d%02d%02d%02d.txt", time);
}

void update_reseve(Printer& printer) {
  {
    MutexLock hold(printer.lock);
    // A signal is ending the process: the queue stays as it was reported.
    if (printer.shutting_down) return;
    pop_Queue(printer);
    printer.head_job = HeadJob::kNotStarted;
  }
  state_changed(printer);
}

void print(Printer& printer) {
  platform::pause_point(platform::PausePoint::kWorkerStarts);
  std::tm naming = unknown_time();
  read_naming_time(printer, &naming);
  // The worker's current job: a copy of row 0, taken in the step that finds
  // the queue not empty.
  PrintRequest job;
  while (take_next_job(printer, &job)) {
    JobEnding ending = print_current_job(printer, job, &naming);
    platform::pause_point(platform::PausePoint::kJobDone);
    finish_head_job(printer, ending);
    update_reseve(printer);
    platform::pause_point(platform::PausePoint::kWorkerBeforeEmptyTest);
  }
  platform::pause_point(platform::PausePoint::kWorkerFoundQueueEmpty);
  // The run has cleared its flags: the printer is idle again.
  state_changed(printer);
}

}  // namespace printdesk
