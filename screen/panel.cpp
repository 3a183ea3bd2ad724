/*
 * Builds the status panel as text in two stages. render_panel picks the lines that suit the kind
 * of reading, and the builders describe each line as a Choice: forms from fullest to poorest, made
 * of parts with levels. emit then asks fit for the fullest version that suits the width and adds
 * colours and line ends. Builders therefore say what may be given up, and in which order, while
 * the fitting is done in one place; only the stock bars are sized by width beforehand. Names, file
 * names and messages go through printable before they become parts.
 */
#include "screen/panel.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "screen/columns.h"
#include "screen/presence.h"
#include "screen/shown_text.h"
#include "state/status_details_format.h"

namespace printdesk {
namespace {

// Escape sequences take up no columns, so they stay out of Part::text, where they would be
// measured and cut. emit puts them around a part once its text is final.
constexpr const char kBold[] = "\x1b[1m";
constexpr const char kWarning[] = "\x1b[1;31m";
constexpr const char kBusy[] = "\x1b[32m";
constexpr const char kStopping[] = "\x1b[33m";
constexpr const char kReset[] = "\x1b[0m";

constexpr int kBarWidth = 20;
constexpr int kSmallestBar = 5;
constexpr int kProgressBarWidth = 10;
constexpr const char kIndent[] = "       ";  // under a label: "paper  ", "head   ", ...
// A name or folder is shortened to no fewer columns than this, marked, but
// as the last resort.
constexpr int kShortestShrunk = 8;
// The dots take 3 columns, so this leaves one column of the name itself. A smaller value would
// leave shrunk nothing to keep.
constexpr int kShortestLastResort = 4;
// The last jobs the panel lists of those the detailed status keeps.
constexpr std::size_t kEndedShown = 5;

// How a part may be shortened: its end or its start replaced by "...", or cut back to a space
// between words. Parts with kNone are shown whole or given up, and only emit cuts them.
enum class Shrink { kNone, kKeepStart, kKeepEnd, kWholeWords };

// A piece of a line. Higher levels are given up first; level 0 stays as
// long as the form does.
struct Part {
  std::string text;
  const char* colour = nullptr;
  int level = 0;
  Shrink shrink = Shrink::kNone;
};

using Line = std::vector<Part>;

// One way of saying a line: its parts, given up level by level from the
// highest down to floor.
struct Form {
  Line parts;
  // With a floor of 1 the next form takes over while the label is still there. With 0 the form
  // sheds its label first.
  int floor = 0;
};

// A line of the panel: its forms, the fullest first. No form at all is an
// empty line.
using Choice = std::vector<Form>;

int line_columns(const Line& line) {
  int total = 0;
  for (const Part& part : line) total += text_columns(part.text);
  return total;
}

// Shortens the text to at most room columns, the three dots included. Callers must pass more than
// 3; shrink_to does, as its smallest limit is 4.
std::string shrunk(const Part& part, int room) {
  const std::string& text = part.text;
  switch (part.shrink) {
    case Shrink::kKeepStart:
      return first_columns(text, room - 3) + "...";
    case Shrink::kKeepEnd:
      return "..." + last_columns(text, room - 3);
    case Shrink::kWholeWords: {
      std::string kept;
      std::size_t at = 0;
      while (at < text.size()) {
        // The search starts past at, which is the space that ended the last word kept. With "paper
        // is out" and room 9, "paper" needs 5 + 3 = 8 and is kept, "paper is" needs 11 and is not,
        // so the result is "paper...".
        std::size_t end = text.find(' ', at + 1);
        if (end == std::string::npos) end = text.size();
        std::string longer = text.substr(0, end);
        if (text_columns(longer) + 3 > room) break;
        kept = longer;
        at = end;
      }
      // Not even the first word fits, so it is cut inside rather than leaving the dots alone.
      if (kept.empty() || kept.find_first_not_of(' ') == std::string::npos) {
        return first_columns(text, room - 3) + "...";
      }
      return kept + "...";
    }
    case Shrink::kNone:
      break;
  }
  return text;
}

// Shortens the line's shrinkable parts, the last first, to fit width, none
// below shortest columns; false when that is not enough.
bool shrink_to(Line& line, int width, int shortest) {
  int over = line_columns(line) - width;
  for (auto part = line.rbegin(); part != line.rend() && over > 0; ++part) {
    if (part->shrink == Shrink::kNone) continue;
    int has = text_columns(part->text);
    // With names of 12 and 20 columns, a width of 18 and shortest 8, the line is 14 over. The last
    // name goes to 8, which leaves 2 over, and the first goes to 10.
    int room = std::max(has - over, shortest);
    // The part is already as short as it may get, and dots would only make it worse.
    if (room >= has) continue;
    part->text = shrunk(*part, room);
    // Measured afresh, because a cut at a word's end can free more columns than were asked for.
    over = line_columns(line) - width;
  }
  return over <= 0;
}

Line at_level(const Line& parts, int level) {
  Line kept;
  for (const Part& part : parts) {
    if (part.level <= level) kept.push_back(part);
  }
  return kept;
}

// The fullest form of the choice that fits width whole, else its poorest
// form with its names as short as they go (which emit then cuts).
Line fit(const Choice& choice, int width) {
  if (choice.empty()) return {};
  // A width of 0 means no limit, so the first form is used with all its parts.
  if (width <= 0) return choice.front().parts;
  for (const Form& form : choice) {
    int top = 0;
    for (const Part& part : form.parts) top = std::max(top, part.level);
    // Names are shortened down to 8 columns at each level before the next level is given up, so a
    // long name shrinks before a whole item goes. Each try works on a fresh copy, since shrink_to
    // changes the line even when it fails.
    for (int level = top; level >= form.floor; --level) {
      Line line = at_level(form.parts, level);
      if (shrink_to(line, width, kShortestShrunk)) return line;
    }
  }
  Line line = at_level(choice.back().parts, choice.back().floor);
  shrink_to(line, width, kShortestLastResort);
  return line;
}

Choice one_form(Line parts) { return {Form{std::move(parts), 0}}; }

// before, then text.
std::string after(const char* before, const std::string& text) {
  std::string joined = before;
  joined += text;
  return joined;
}

// The parameters turn the arguments into long long, so patterns must use %lld whatever type the
// caller's number has. A pattern with one number ignores b. Text beyond 63 characters is cut off,
// not written past the buffer.
std::string format(const char* pattern, long long a, long long b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

std::string plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Rounded, but a little stock never looks empty and a little use never
// looks full.
std::string bar(long long amount, long long capacity, int width) {
  // A file of no pages has capacity 0, which would divide by zero below; it gets an empty bar
  // instead.
  if (capacity <= 0) capacity = 1;
  amount = std::clamp(amount, 0LL, capacity);
  // Adding capacity before dividing by twice the capacity rounds to the nearest cell. For 300 and
  // 20 cells, an amount of 1 gives 0 and is raised to 1 below, and 299 gives 20 and is lowered to
  // 19.
  int filled = static_cast<int>((amount * width * 2 + capacity) / (2 * capacity));
  if (amount > 0) filled = std::max(filled, 1);
  if (amount < capacity) filled = std::min(filled, width - 1);
  std::string text = "[";
  text.append(static_cast<std::size_t>(filled), '#');
  text.append(static_cast<std::size_t>(width - filled), '.');
  text += "]";
  return text;
}

// The folder loses its beginning first, down to 8 columns. "printdesk in " takes 13, so with a
// long folder name it goes only below 21 columns.
Choice header(const std::string& folder) {
  return {Form{{{"printdesk in ", kBold, 1}, {folder, kBold, 0, Shrink::kKeepEnd}}, 0}};
}

// Sentences, the whole one first, each a form of its own.
Choice sentences(const std::vector<std::string>& forms, const char* colour) {
  Choice choice;
  for (const std::string& form : forms) choice.push_back(Form{{{form, colour}}, 0});
  return choice;
}

// With nothing to say this is an empty Choice, which emit turns into a blank line.
Choice presence_line(const StatusReading& reading, Presence printdesk) {
  PresenceWords words = presence_words(reading, printdesk);
  if (words.forms.empty()) return {};
  return sentences(words.forms, words.warning ? kWarning : nullptr);
}

// The figures of a stock line, from the whole ones to the fewest.
struct Figures {
  std::string whole;
  std::string fewer;
  std::string fewest;
};

// As the width shrinks the bar goes first, then the word "low", then the figures get shorter. The
// first two forms keep their label (floor 1) and only the brief one can lose it. The figures can't
// be shortened with dots, so a number is never shown as part of one unless emit has to cut the
// line.
Choice stock_line(const char* label, const char* short_label, long long amount,
                  long long capacity, const Figures& figures, int bar_width) {
  bool low = is_low(static_cast<int>(amount), static_cast<int>(capacity));
  const char* colour = low ? kWarning : nullptr;
  Line full{{label, nullptr, 1}};
  if (bar_width > 0) full.push_back({bar(amount, capacity, bar_width) + "  ", colour, 3});
  full.push_back({figures.whole, colour, 0});
  if (low) full.push_back({"  low", kWarning, 2});
  Line fewer{{label, nullptr, 1}, {figures.fewer, colour, 0}};
  if (low) fewer.push_back({"  low", kWarning, 2});
  Line brief{{short_label, nullptr, 1}, {figures.fewest, colour, 0}};
  if (low) brief.push_back({" low", kWarning, 2});
  return {Form{full, 1}, Form{fewer, 1}, Form{brief, 0}};
}

std::vector<Choice> stock_lines(const PrinterStatus& status, int width) {
  // The ink line is the widest: label, bar, "300000 / 300000  100%", "  low".
  int bar_width = kBarWidth;
  if (width > 0) bar_width = std::min(kBarWidth, width - (7 + 3 + 21 + 5));
  // A bar this short tells little, and 0 makes stock_line leave it out. Both stock lines get the
  // same width, so their bars and figures line up.
  if (bar_width < kSmallestBar) bar_width = 0;
  // Rounds down, so 100% appears only once the ink reaches its capacity, and less than one percent
  // reads 0%.
  long long percent = status.ink * 100LL / kInkCapacity;
  Figures paper{format("%3lld / %lld sheets", status.paper, kPaperCapacity),
                format("%3lld / %lld", status.paper, kPaperCapacity), std::to_string(status.paper)};
  Figures ink{format("%6lld / %lld", status.ink, kInkCapacity) + format("  %3lld%%", percent),
              format("%6lld", status.ink) + format("  %3lld%%", percent),
              std::to_string(percent) + "%"};
  return {stock_line("paper  ", "paper ", status.paper, kPaperCapacity, paper, bar_width),
          stock_line("ink    ", "ink ", status.ink, kInkCapacity, ink, bar_width)};
}

// Puts the label at level 1, so it outlives the parts of rest at level 2 and up and goes before
// those at level 0.
Choice labelled(const char* label, Line rest) {
  Line parts{{label, nullptr, 1}};
  parts.insert(parts.end(), rest.begin(), rest.end());
  return one_form(parts);
}

Choice state_line(const PrinterStatus& status) {
  // Stopping is tested first, so its colour wins when both flags are set.
  const char* colour = status.stopping ? kStopping : status.printing ? kBusy : nullptr;
  return labelled("state  ", {{state_word(status), colour}});
}

// A printdesk that ended mid-run: what it was doing, and when, in the
// colour of a fault.
Choice ended_state_line(const StatusReading& reading, const DetailedStatus* details) {
  const PrinterStatus& status = reading.status;
  // render_panel comes here only when one of the two flags is set, so not stopping means printing.
  std::string verb = status.stopping ? "stopping" : "printing";
  std::string time = clock_time(reading.written);
  std::string whose = printable(status.head_user) + "'s job";
  std::string page;
  // The detailed status names the file and page, as in "ann's plan.txt, page 2 of 5"; without it
  // only the user is known.
  if (details != nullptr && details->printing.present) {
    const DetailPrinting& job = details->printing;
    whose = printable(job.user) + "'s " + printable(job.file);
    if (job.page > 0) page = ", page " + std::to_string(job.page) + " of " + std::to_string(job.pages);
  }
  // From longest to shortest: first the program's name goes, then the page, the job and the
  // activity. These keep the label; the two forms after them do without.
  std::vector<std::string> said = {
      "printdesk stopped while " + verb + " " + whose + page + ", at " + time,
      "stopped while " + verb + " " + whose + page + ", at " + time,
      "stopped while " + verb + " " + whose + " at " + time,
      "stopped while " + verb + ", at " + time,
      "stopped at " + time,
  };
  Choice choice;
  for (const std::string& sentence : said) {
    choice.push_back(Form{{{"state  ", nullptr, 1}, {sentence, kWarning, 0}}, 1});
  }
  choice.push_back(Form{{{"stopped at " + time, kWarning}}, 0});
  choice.push_back(Form{{{"stopped", kWarning}}, 0});
  return choice;
}

// The queue as the seven-line status file knows it, for when there is no detailed status: the head
// and the next job only.
std::vector<Choice> seven_line_queue(const PrinterStatus& status) {
  std::string head = status.head_user.empty() ? "none" : printable(status.head_user);
  std::vector<Choice> lines;
  lines.push_back(labelled("head   ", {{head, nullptr, 0, Shrink::kKeepStart}}));
  if (status.next_user.empty()) {
    lines.push_back(labelled("next   ", {{"none"}}));
  } else {
    std::string need = " (" + plural(status.next_sheets, "sheet", "sheets") + ")";
    lines.push_back(labelled("next   ", {{printable(status.next_user), nullptr, 0,
                                          Shrink::kKeepStart},
                                         {need, nullptr, 2}}));
  }
  return lines;
}

// Reads for example "3 sheets and 120 ink". With neither figure above 0 it says "stock", so that
// "short of" still has something after it.
std::string shortage(const DetailForecast& forecast) {
  std::string text;
  if (forecast.short_sheets > 0) text = plural(forecast.short_sheets, "sheet", "sheets");
  if (forecast.short_ink > 0) {
    if (!text.empty()) text += " and ";
    text += std::to_string(forecast.short_ink) + " ink";
  }
  return text.empty() ? "stock" : text;
}

struct Foretold {
  std::string full;
  std::string brief;
  const char* colour = nullptr;
};

// A printdesk that isn't running prints nothing, so the forecast is ignored then. Otherwise the
// verdict is compared as text with kVerdictWords, which must stay in the order of the Verdict
// enum; a word that matches none of the four ends as "not measured yet".
Foretold foretold(const DetailedStatus& details, const DetailForecast& forecast, bool running) {
  if (!running) return {"not printed", "not printed", kWarning};
  const std::string& verdict = forecast.verdict;
  if (verdict == kVerdictWords[static_cast<int>(Verdict::kPrints)]) {
    std::string starts = moment_time(details, forecast.starts);
    std::string ends = moment_time(details, forecast.ends);
    // When both times read the same, one is enough.
    std::string span = starts == ends ? starts : starts + " to " + ends;
    return {"prints " + span, "prints " + starts, nullptr};
  }
  if (verdict == kVerdictWords[static_cast<int>(Verdict::kRefused)]) {
    return {"refused: short of " + shortage(forecast) + ", refill first", "refused", kWarning};
  }
  if (verdict == kVerdictWords[static_cast<int>(Verdict::kFileMissing)]) {
    return {"no such file", "no file", kWarning};
  }
  if (verdict == kVerdictWords[static_cast<int>(Verdict::kStopped)]) {
    return {"skipped: stop asked", "skipped", kStopping};
  }
  return {"not measured yet", "not known", nullptr};
}

std::vector<Choice> printing_lines(const DetailedStatus& details, bool running) {
  const DetailPrinting& job = details.printing;
  std::vector<Choice> lines;
  if (!job.present) {
    lines.push_back(labelled("head   ", {{"none"}}));
    return lines;
  }
  Line head{{printable(job.user), nullptr, 0, Shrink::kKeepStart},
            {after(" ", printable(job.file)), nullptr, 2, Shrink::kKeepStart}};
  if (!job.output.empty()) head.push_back({after(" -> ", printable(job.output)), nullptr, 3});
  lines.push_back(labelled("head   ", head));
  // The state line already tells where a stopped printdesk left this job, so no progress follows.
  if (!running) return lines;

  bool admitted = job.stage == kStageWords[static_cast<int>(JobStage::kPrinting)] ||
                  job.stage == kStageWords[static_cast<int>(JobStage::kFinished)];
  // Before printing starts there is no page to show, only the stage, and the verdict if it means
  // the job won't print. A good forecast is not shown here.
  if (!admitted) {
    bool checking = job.stage == kStageWords[static_cast<int>(JobStage::kChecking)];
    Line waiting{{kIndent, nullptr, 1},
                 {checking ? "checking" : "starting", nullptr, 0},
                 {checking ? " it against the stock" : " next", nullptr, 3}};
    if (job.forecast.verdict == kVerdictWords[static_cast<int>(Verdict::kRefused)] ||
        job.forecast.verdict == kVerdictWords[static_cast<int>(Verdict::kFileMissing)]) {
      Foretold verdict = foretold(details, job.forecast, running);
      waiting.push_back({after(", ", verdict.full), verdict.colour, 2});
    }
    lines.push_back(one_form(waiting));
    return lines;
  }
  bool done = job.stage == kStageWords[static_cast<int>(JobStage::kFinished)];
  // A finished job fills its bar whatever its sheet count says. Otherwise the sheets used are
  // capped at the pages: 2 of 5 fill 4 of the 10 cells.
  long long finished = done ? job.pages : std::min(job.sheets_used, job.pages);
  std::string page = job.pages == 0
                         ? std::string("empty file")
                         : "page " + std::to_string(job.page) + " of " + std::to_string(job.pages);
  // Given up in this order: the line count, the bar, the expected end. The page alone follows as a
  // form of its own, and then "2/5".
  Line progress{{kIndent, nullptr, 1},
                {bar(finished, job.pages, kProgressBarWidth) + " ", kBusy, 3},
                {page, nullptr, 0},
                {", line " + std::to_string(job.line) + " of " + std::to_string(job.lines),
                 nullptr, 4}};
  if (job.ends.known && !done) {
    progress.push_back({", ends " + moment_time(details, job.ends), nullptr, 2});
  }
  Choice choice{Form{progress, 1}, Form{{{page}}, 0}};
  // An empty file has no such short form, as "0/0" would say less than "empty file".
  if (job.pages > 0) {
    choice.push_back(Form{{{std::to_string(job.page) + "/" + std::to_string(job.pages)}}, 0});
  }
  lines.push_back(choice);
  return lines;
}

std::vector<Choice> queue_lines(const DetailedStatus& details, bool running) {
  std::vector<Choice> lines;
  if (details.queue.empty()) {
    lines.push_back(labelled("next   ", {{"none"}}));
    return lines;
  }
  bool first = true;
  for (const DetailQueued& job : details.queue) {
    const char* label = first ? "next   " : kIndent;
    first = false;
    Foretold verdict = foretold(details, job.forecast, running);
    std::string rank = std::to_string(job.place) + ". ";
    Part user{printable(job.user), nullptr, 0, Shrink::kKeepStart};
    // First the sheets go, then the file name. The floor of 2 then hands over to the brief form,
    // which says the verdict in fewer words, and at the very end rank and user remain.
    Line full{{label, nullptr, 1}, {rank}, user,
              {after(" ", printable(job.file)), nullptr, 3, Shrink::kKeepStart}};
    if (job.need.known) full.push_back({after(", ", plural(job.need.sheets, "sheet", "sheets")), nullptr, 4});
    full.push_back({after(", ", verdict.full), verdict.colour, 2});
    Line brief{{label, nullptr, 1}, {rank}, user, {after(", ", verdict.brief), verdict.colour, 2}};
    lines.push_back({Form{full, 2}, Form{brief, 0}});
  }
  return lines;
}

// What became of a job, in words and in one word, and its colour.
struct OutcomeSaid {
  const char* words;
  const char* word;
  const char* colour;
};

OutcomeSaid outcome_said(const std::string& outcome) {
  struct Said {
    JobOutcome outcome;
    OutcomeSaid said;
  };
  // The words are string literals, so the pointers stay valid after this local table is gone. An
  // outcome that isn't listed gets empty words and no colour.
  const Said said[] = {
      {JobOutcome::kPrinted, {"printed", "printed", nullptr}},
      {JobOutcome::kStopped, {"stopped", "stopped", kStopping}},
      {JobOutcome::kRefusedInk, {"refused: ink", "refused", kWarning}},
      {JobOutcome::kRefusedPaper, {"refused: paper", "refused", kWarning}},
      {JobOutcome::kRefusedInkAndPaper, {"refused: ink and paper", "refused", kWarning}},
      {JobOutcome::kFileMissing, {"no such file", "no file", kWarning}},
      {JobOutcome::kFileRefused, {"file refused", "refused", kWarning}},
      {JobOutcome::kIncomplete, {"incomplete", "partial", kWarning}},
      {JobOutcome::kNotPrinted, {"not printed", "failed", kWarning}},
      {JobOutcome::kQueueFull, {"queue full", "full", kWarning}},
  };
  for (const Said& one : said) {
    if (outcome == kOutcomeWords[static_cast<int>(one.outcome)]) return one.said;
  }
  return {"", "", nullptr};
}

std::vector<Choice> ended_lines(const DetailedStatus& details) {
  std::vector<Choice> lines;
  bool first = true;
  // Takes the first five at most, in the order the detailed status gives them.
  for (std::size_t i = 0; i < std::min(kEndedShown, details.ended.size()); ++i) {
    const DetailEnded& job = details.ended[i];
    OutcomeSaid outcome = outcome_said(job.outcome);
    Part user{printable(job.user), nullptr, 0, Shrink::kKeepStart};
    lines.push_back({Form{{{first ? "last   " : kIndent, nullptr, 1},
                           {moment_time(details, job.ended) + " ", nullptr, 3},
                           user,
                           {after(" ", printable(job.file)), nullptr, 4, Shrink::kKeepStart},
                           {after(" ", outcome.words), outcome.colour, 0}},
                          1},
                     Form{{{first ? "last   " : kIndent, nullptr, 2},
                           user,
                           {after(" ", outcome.word), outcome.colour, 1}},
                          0}});
    first = false;
  }
  return lines;
}

std::vector<Choice> refill_lines(const DetailedStatus& details) {
  const DetailRefill& refill = details.refill;
  // No Choice at all, so no line; an empty Choice would leave a blank one.
  if (!refill.present) return {};
  std::string amounts = std::to_string(refill.added) + " of " + std::to_string(refill.asked);
  // For 120 of 500 sheets: "refill paper 120 of 500 sheets", then without "sheets", then "refill
  // 120/500", and at last "refill".
  return {{Form{{{"refill ", nullptr, 1},
                 {refill.paper ? "paper " : "ink ", nullptr, 0},
                 {amounts, nullptr, 0},
                 {refill.paper ? " sheets" : " units", nullptr, 2}},
                1},
           Form{{{"refill"},
                 {" " + std::to_string(refill.added) + "/" + std::to_string(refill.asked), nullptr,
                  1}},
                0}}};
}

std::vector<Choice> message_lines(const DetailedStatus& details) {
  const DetailMessage& message = details.message;
  if (!message.present) return {};
  // The message is cut back between words, to 8 columns if need be, before the time is given up,
  // and the label goes after that.
  return {one_form({{"said   ", nullptr, 1},
                    {moment_time(details, message.at) + " ", nullptr, 2},
                    {printable(message.text), nullptr, 0, Shrink::kWholeWords}})};
}

std::vector<Choice> detail_lines(const DetailedStatus& details, bool running) {
  std::vector<Choice> lines;
  // The order here is the order on the panel. A refill is left out when printdesk isn't running,
  // as it can't be under way. section is a copy, since the elements of a braced list are const;
  // its lines can then be moved out.
  for (std::vector<Choice> section :
       {printing_lines(details, running), queue_lines(details, running),
        running ? refill_lines(details) : std::vector<Choice>{}, ended_lines(details),
        message_lines(details)}) {
    for (Choice& line : section) lines.push_back(std::move(line));
  }
  return lines;
}

std::string emit(const std::vector<Choice>& lines, const PanelStyle& style) {
  std::string out;
  for (const Choice& choice : lines) {
    int left = style.width;
    for (const Part& part : fit(choice, style.width)) {
      std::string text = part.text;
      if (style.width > 0) {
        // Cuts only lines that fit could not bring down to the width. What is left is counted in
        // columns, and the parts beyond it are dropped.
        if (left <= 0) break;
        text = first_columns(text, left);
        left -= text_columns(text);
      }
      if (style.colour && part.colour != nullptr) {
        // Reset after each coloured part, so no colour runs into the next part or line.
        out += part.colour + text + kReset;
      } else {
        out += text;
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string render_panel(const StatusReading& reading, const DetailedStatus* details,
                         Presence printdesk, const std::string& folder, const PanelStyle& style) {
  std::string shown = printable(folder);
  std::vector<Choice> lines;
  Choice presence = presence_line(reading, printdesk);
  // Only kAbsent counts as not running; with any other value the status is shown as it stands.
  bool running = printdesk != Presence::kAbsent;
  switch (reading.kind) {
    case StatusKind::kOk: {
      const PrinterStatus& status = reading.status;
      lines.push_back(header(shown));
      lines.push_back(presence);
      for (Choice& line : stock_lines(status, style.width)) lines.push_back(line);
      bool busy = status.printing || status.stopping;
      // A status file left by a printdesk that ended may still say printing, so that is told as
      // past.
      lines.push_back(busy && !running ? ended_state_line(reading, details) : state_line(status));
      std::vector<Choice> rest =
          details != nullptr ? detail_lines(*details, running) : seven_line_queue(status);
      for (Choice& line : rest) lines.push_back(line);
      break;
    }
    case StatusKind::kMissing:
      if (printdesk == Presence::kRunning) {
        lines.push_back(header(shown));
        lines.push_back(presence);
      } else {
        // Both parts are at the floor's level, so the folder is shown, shortened if need be, or
        // the whole form gives way to the next.
        lines.push_back({Form{{{"waiting for printdesk in ", nullptr, 1},
                               {shown, nullptr, 1, Shrink::kKeepEnd}},
                              1},
                         Form{{{"waiting for printdesk"}}, 0},
                         Form{{{"waiting"}}, 0}});
      }
      break;
    // The shortest form, "bad file", is 8 columns wide, so it fits whole from 8 columns up.
    case StatusKind::kUnreadable:
      lines.push_back({Form{{{"unreadable status", kWarning},
                             {" in ", nullptr, 1},
                             {shown, nullptr, 1, Shrink::kKeepEnd}},
                            0},
                       Form{{{"unreadable", kWarning}}, 0},
                       Form{{{"bad file", kWarning}}, 0}});
      if (!presence.empty()) lines.push_back(presence);
      break;
  }
  if (!style.footer.empty()) {
    lines.push_back(Choice{Form{{}, 0}});
    // A footer that is too wide gives way to an empty line instead of being cut, so the number of
    // lines doesn't depend on the width.
    lines.push_back({Form{{{style.footer}}, 0}, Form{{}, 0}});
  }
  return emit(lines, style);
}

}  // namespace printdesk
