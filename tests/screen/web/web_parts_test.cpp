// The status page's parts as units: the JSON of a reading (the panel's
// words, names escaped for a page) and of the detailed status beside it (a
// printdesk gone never given as printing, every name bounded), --web's
// address, the board that hands
// each new state to the event streams, a request's head read as it comes,
// the names the server answers to, its answers, and the page's files as
// the program holds them.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "screen/details_read.h"
#include "screen/options.h"
#include "screen/panel.h"
#include "screen/presence.h"
#include "screen/web/board.h"
#include "screen/web/host_names.h"
#include "screen/web/json.h"
#include "screen/web/page.h"
#include "screen/web/request.h"
#include "screen/web/routes.h"
#include "state/status_details_format.h"
#include "support/case_name.h"
#include "support/details_sample.h"
#include "support/screen_reading.h"

namespace printdesk {
namespace {

// Expected texts take the written moment from here and its time of day from clock_time, so no
// clock text is spelled out. The JSON below gives it as 1700000000 seconds since 1970.
constexpr std::time_t kWritten = kReadingWritten;

// The text is a std::string, not a char pointer, so that a case can hold raw control bytes with
// their count given.
struct Escape {
  const char* name;
  std::string text;
  std::string json;
};

// GoogleTest finds PrintTo by the argument's type, so it has to stay in the same namespace as the
// struct. A failing case then shows its name and not a dump of its bytes.
void PrintTo(const Escape& e, std::ostream* os) { *os << e.name; }

class WebJsonEscapeTest : public ::testing::TestWithParam<Escape> {};

// json_string gives the whole JSON token: the surrounding quotes are part of what is compared.
TEST_P(WebJsonEscapeTest, KeepsTextAndNoMarkup) {
  EXPECT_EQ(json_string(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WebJsonEscapeTest,
    ::testing::Values(Escape{"Plain", "userA", "\"userA\""},
                      Escape{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                      Escape{"Markup", "<b>x</b>&", "\"\\u003cb\\u003ex\\u003c/b\\u003e\\u0026\""},
                      Escape{"ClosingScript", "</script>", "\"\\u003c/script\\u003e\""},
                      Escape{"Controls", std::string("a\x01\n\x7f", 4),
                             "\"a\\u0001\\u000a\\u007f\""},
                      Escape{"Utf8Kept", "\xc3\xa9l\xc3\xa8ve", "\"\xc3\xa9l\xc3\xa8ve\""}),
    case_name<Escape>);

// The whole text is compared, so a member added, renamed or moved in state_json must be changed
// here too. Paper 5 of 100 and ink 29999 of 300000 both count as low; the next test holds the
// other side of the limit.
TEST(WebJsonTest, AReadingAsTheStatusPageGivesIt) {
  std::string time = clock_time(kWritten);
  EXPECT_EQ(state_json(reading_of(5, 29999, "userA", true, false, "userB", 1), nullptr,
                       Presence::kRunning, "/tmp/desk"),
            "{\"folder\":\"/tmp/desk\",\"status\":\"ok\",\"running\":true,\"as_of\":1700000000,"
            "\"as_of_time\":\"" +
                time + "\",\"presence\":\"printdesk is running; status as of " + time +
                "\",\"paper\":5,\"ink\":29999,\"head_user\":\"userA\",\"printing\":true,"
                "\"stopping\":false,\"next_user\":\"userB\",\"next_sheets\":1,"
                "\"state\":\"printing\",\"state_text\":\"printing\",\"paper_low\":true,"
                "\"ink_low\":true,\"paper_capacity\":100,\"ink_capacity\":300000,"
                "\"details\":null}");
}

// With 10 sheets and 30000 ink, a tenth of each capacity, neither is low: one unit of ink less, as
// in the test above, and ink_low is true. An empty user name becomes null and not an empty string.
// Both flags are set here, and stopping wins over printing in the state.
TEST(WebJsonTest, NoneStoppingAndUnknownPresence) {
  std::string json =
      state_json(reading_of(10, 30000, "", true, true, "", 0), nullptr, Presence::kUnknown, "desk");
  // Unknown presence is null, a third value beside true and false, so that a page does not take it
  // for a printdesk that is gone.
  EXPECT_NE(json.find("\"running\":null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"head_user\":null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"next_user\":null,\"next_sheets\":0,\"state\":\"stopping\","
                      "\"state_text\":\"stopping\",\"paper_low\":false,\"ink_low\":false"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("cannot tell whether printdesk is running"), std::string::npos) << json;
}

// A name the panel shows with '?' for what is no character shows so here
// too, and never as markup.
TEST(WebJsonTest, NamesAsThePanelShowsThem) {
  std::string json = state_json(
      reading_of(50, 150000, std::string("<img src=x onerror=alert(1)>\x1b[2J", 32), false, false,
                 "\xff\xfe\xc3", 2), nullptr,
      Presence::kAbsent, "f\x01<der>");
  EXPECT_NE(json.find("\"head_user\":\"\\u003cimg src=x onerror=alert(1)\\u003e?[2J\""),
            std::string::npos)
      << json;
  // One '?' stands for each byte that is no character: 0xff and 0xfe never occur in UTF-8, and
  // 0xc3 opens a two-byte character whose second byte is not there.
  EXPECT_NE(json.find("\"next_user\":\"???\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"folder\":\"f?\\u003cder\\u003e\""), std::string::npos) << json;
  // This looks at the whole state, so it also covers places where a name is worked into a longer
  // text.
  EXPECT_EQ(json.find('<'), std::string::npos) << json;
}

TEST(WebJsonTest, NoReadingGivesNullValues) {
  // A StatusReading left as constructed counts as missing. All that would come from the file is
  // then null, while the two capacities stay, as they do not depend on a reading.
  StatusReading missing;
  EXPECT_EQ(state_json(missing, nullptr, Presence::kAbsent, "desk"),
            "{\"folder\":\"desk\",\"status\":\"missing\",\"running\":false,\"as_of\":null,"
            "\"as_of_time\":null,\"presence\":\"printdesk is not running in this folder\","
            "\"paper\":null,\"ink\":null,\"head_user\":null,\"printing\":null,"
            "\"stopping\":null,\"next_user\":null,\"next_sheets\":null,\"state\":null,"
            "\"state_text\":null,\"paper_low\":null,\"ink_low\":null,\"paper_capacity\":100,"
            "\"ink_capacity\":300000,\"details\":null}");
  StatusReading unreadable;
  unreadable.kind = StatusKind::kUnreadable;
  // With neither a reading nor an answer about the lock there is nothing to say, so the presence
  // text is empty, though still a string and not null.
  std::string json = state_json(unreadable, nullptr, Presence::kUnknown, "desk");
  EXPECT_NE(json.find("\"status\":\"unreadable\",\"running\":null,\"as_of\":null"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"presence\":\"\""), std::string::npos) << json;
}

// The "details" member of a state.
std::string details_of(const std::string& json) {
  // This relies on details being the last member. The key with its comma and colon is 11
  // characters, and the 12 also takes off the closing brace of the state. For
  // {"a":1,"details":null} the key is at 6 and the size is 22, so 4 characters from 17 are taken:
  // null.
  std::size_t at = json.find(",\"details\":");
  return at == std::string::npos ? "" : json.substr(at + 11, json.size() - at - 12);
}

// ,"NAME_at":...,"NAME_time":"..." for the sample's moment ms.
std::string moment(const char* name, long long ms) {
  // The sample keeps its own clock, on which kSampleNowMs is the moment the status was written.
  // The difference from that is added to kWritten in milliseconds, so a sample time equal to
  // kSampleNowMs lands on 1700000000000. The LL keeps the product in 64 bits whatever time_t is.
  long long at = kWritten * 1000LL + ms - kSampleNowMs;
  return std::string(",\"") + name + "_at\":" + std::to_string(at) + ",\"" + name +
         "_time\":\"" + clock_time(static_cast<std::time_t>(at / 1000)) + "\"";
}

// The forecast of a job that will print, so both shortages are 0. A refused job is written out by
// hand in the test, as its verdict and shortages differ.
std::string prints(long long starts, long long ends) {
  return "{\"verdict\":\"prints\"" + moment("starts", starts) + moment("ends", ends) +
         ",\"short_sheets\":0,\"short_ink\":0}";
}

// Every member of the detailed status the page shows, each moment as
// milliseconds since 1970 and as the time of day, the queue in its order.
TEST(WebJsonDetailsTest, TheQueueTheProgressAndTheEndedJobs) {
  // The sample's times form a chain: the head job ends at 101000, where the first queued job
  // starts, and the second ends at 102000, where big.txt comes up. That one is refused three
  // sheets short, so its start and end are the same moment and it takes no time.
  DetailedStatus details = sample_status();
  std::string json = state_json(sample_seven(), &details, Presence::kRunning, "/d");
  EXPECT_NE(json.find("\"state\":\"printing\",\"state_text\":\"printing\""), std::string::npos)
      << json;
  // The order of members and of jobs is part of the comparison. Places in the queue count from 1.
  // What an ended job does not have is null: gone.txt was never printed and has no output, and
  // old.txt has no message.
  EXPECT_EQ(details_of(json),
            "{\"as_of_ms\":1700000000000,"
            "\"printing\":{\"user\":\"userA\",\"file\":\"letter.txt\",\"stage\":\"printing\","
            "\"output\":\"20261222101500.txt\",\"page\":2,\"pages\":3,\"line\":10,\"lines\":23,"
            "\"sheets_used\":1,\"ink_used\":71,\"need\":{\"sheets\":3,\"ink\":175,\"lines\":23}" +
                moment("ends", 101000) + ",\"forecast\":" + prints(99000, 101000) +
                "},"
                "\"queue\":["
                "{\"place\":1,\"user\":\"userB\",\"file\":\"memo.txt\",\"found\":true,"
                "\"need\":{\"sheets\":1,\"ink\":21,\"lines\":3},\"forecast\":" +
                prints(101000, 101000) +
                "},"
                "{\"place\":2,\"user\":\"userC\",\"file\":\"report.txt\",\"found\":true,"
                "\"need\":{\"sheets\":2,\"ink\":120,\"lines\":15},\"forecast\":" +
                prints(101000, 102000) +
                "},"
                "{\"place\":3,\"user\":\"userA\",\"file\":\"big.txt\",\"found\":true,"
                "\"need\":{\"sheets\":30,\"ink\":900,\"lines\":300},"
                "\"forecast\":{\"verdict\":\"refused\"" +
                moment("starts", 102000) + moment("ends", 102000) +
                ",\"short_sheets\":3,\"short_ink\":0}}],"
                "\"ended\":["
                "{\"user\":\"userB\",\"file\":\"gone.txt\",\"output\":null,"
                "\"outcome\":\"file_missing\",\"message\":\"Not exist File!!.\"" +
                moment("taken", 95000) + moment("ended", 95000) +
                "},"
                "{\"user\":\"userC\",\"file\":\"old.txt\",\"output\":\"20261222101400.txt\","
                "\"outcome\":\"printed\",\"message\":null" +
                moment("taken", 89000) + moment("ended", 90000) +
                "}],"
                "\"refill\":{\"what\":\"paper\",\"asked\":25,\"added\":10},"
                "\"last_message\":{\"text\":\"Not exist File!!.\",\"user\":\"userB\","
                "\"file\":\"gone.txt\"" +
                moment("said", 95000) + "}}");
}

// One row gives the lock's answer and the two flags of the status file, then what the page should
// say. The state word also steers the test: "stopped" selects the checks on the long state text.
struct Presenting {
  const char* name;
  Presence printdesk;
  bool printing;
  bool stopping;
  const char* state;
  bool foretold;  // forecasts, the end expected and the refill given
};

void PrintTo(const Presenting& p, std::ostream* os) { *os << p.name; }

class WebJsonGoneTest : public ::testing::TestWithParam<Presenting> {};

// A printdesk that is not running is never given as printing or stopping:
// its state says what it was doing and when, in the panel's words, and
// nothing of it is foretold. Where the lock cannot be asked, the file is
// all there is to go by.
TEST_P(WebJsonGoneTest, NeverPrintingWhenGone) {
  const Presenting& p = GetParam();
  DetailedStatus details = sample_status();
  // The flags go into the detailed status as well as into the reading below, so that both sources
  // tell the same story and only the presence can change the outcome.
  details.seven.printing = p.printing;
  details.seven.stopping = p.stopping;
  StatusReading reading = reading_of(97, 299310, "userA", p.printing, p.stopping, "userB", 1);
  std::string json = state_json(reading, &details, p.printdesk, "/d");
  EXPECT_NE(json.find(std::string("\"state\":\"") + p.state + "\""), std::string::npos) << json;
  bool gone = std::string(p.state) == "stopped";
  if (gone) {
    // The panel's state line, word for word.
    std::string panel = render_panel(reading, &details, p.printdesk, "/d", PanelStyle{});
    // The pattern is 8 characters with its newline, so the text starts at line + 8. The search for
    // its end starts at line + 1, or it would find the same newline again. With line at 40 and the
    // next newline at 100, the 52 characters from 48 are taken.
    std::size_t line = panel.find("\nstate  ");
    ASSERT_NE(line, std::string::npos) << panel;
    std::string said = panel.substr(line + 8, panel.find('\n', line + 1) - line - 8);
    // The panel's words pass through json_string before the comparison, as the page's text carries
    // its escapes.
    EXPECT_NE(json.find("\"state_text\":" + json_string(said) + ","), std::string::npos)
        << json << "\n" << said;
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. It ends before the time, which depends on the clock and the time zone.
    EXPECT_EQ(said.rfind(std::string("printdesk stopped while ") +
                             (p.stopping ? "stopping" : "printing") +
                             " userA's letter.txt, page 2 of 3, at ",
                         0),
              0u)
        << said;
  } else {
    EXPECT_NE(json.find(std::string("\"state_text\":\"") + p.state + "\""), std::string::npos)
        << json;
  }
  std::string sub = details_of(json);
  // Each line compares whether a text is there with whether it should be, so a forecast left in
  // for a gone printdesk fails as surely as one lost for a running one.
  EXPECT_EQ(sub.find("\"verdict\"") != std::string::npos, p.foretold) << sub;
  EXPECT_EQ(sub.find("\"forecast\":null") != std::string::npos, !p.foretold) << sub;
  EXPECT_EQ(sub.find("\"refill\":null") != std::string::npos, !p.foretold) << sub;
  // This holds for every row, also for a printdesk gone while idle: the progress is a record of
  // what was done, not a forecast, and is not dropped with the forecasts.
  EXPECT_NE(sub.find("\"printing\":{\"user\":\"userA\",\"file\":\"letter.txt\","
                     "\"stage\":\"printing\",\"output\":\"20261222101500.txt\",\"page\":2,"
                     "\"pages\":3"),
            std::string::npos)
      << "how far it came is kept: " << sub;
  // The expected end of the head job is a forecast too, though it stands outside the forecast
  // member, so it has to be made null by itself, in both its forms.
  if (!p.foretold) {
    EXPECT_NE(sub.find("\"ends_at\":null,\"ends_time\":null"), std::string::npos) << sub;
  }
  // What ended stays as it was.
  EXPECT_NE(sub.find("\"outcome\":\"printed\""), std::string::npos) << sub;
}

// A gone printdesk is "stopped" if either flag was left set, also between jobs. With neither set
// it is only "idle", yet nothing is foretold there either. An unknown presence is handled like a
// running one, forecasts included.
INSTANTIATE_TEST_SUITE_P(
    Presences, WebJsonGoneTest,
    ::testing::Values(
        Presenting{"RunningPrinting", Presence::kRunning, true, false, "printing", true},
        Presenting{"RunningStopping", Presence::kRunning, true, true, "stopping", true},
        Presenting{"GonePrinting", Presence::kAbsent, true, false, "stopped", false},
        Presenting{"GoneStopping", Presence::kAbsent, true, true, "stopped", false},
        Presenting{"GoneStoppingBetweenJobs", Presence::kAbsent, false, true, "stopped", false},
        Presenting{"GoneIdle", Presence::kAbsent, false, false, "idle", false},
        Presenting{"CannotTellPrinting", Presence::kUnknown, true, false, "printing", true}),
    case_name<Presenting>);

// Without details (an older printdesk, or only the status file) the seven
// lines stand alone, and a gone printdesk says whose job it left.
TEST(WebJsonDetailsTest, TheSevenLinesAlone) {
  std::string json = state_json(sample_seven(), nullptr, Presence::kAbsent, "/d");
  // The seven lines name the user but no file or page, so the text falls back to "userA's job".
  EXPECT_NE(json.find("\"state\":\"stopped\",\"state_text\":\"printdesk stopped while printing "
                      "userA's job, at " + clock_time(kWritten) + "\""),
            std::string::npos)
      << json;
  EXPECT_EQ(details_of(json), "null");
  // Details given with no good reading are nothing to go by.
  DetailedStatus details = sample_status();
  StatusReading unreadable;
  unreadable.kind = StatusKind::kUnreadable;
  // The kind of the reading decides: the same details that fill the page beside a good reading are
  // dropped here, even though printdesk is running.
  EXPECT_EQ(details_of(state_json(unreadable, &details, Presence::kRunning, "/d")), "null");
}

// Names from the detailed status go in as text: escaped, no markup left.
TEST(WebJsonDetailsTest, NamesAreText) {
  // The same names go into the details and into the seven lines, so that both speak of the same
  // job. The file name is set afterwards, in the details alone.
  SampleNames names;
  names.head = "<b>x</b>";
  names.next = "<img src=x onerror=alert(1)>";
  DetailedStatus details = sample_status(names);
  // As the reader gives a control the file escaped.
  details.printing.file = "\x1b[2J\"&.txt";
  std::string json = state_json(sample_seven(names), &details, Presence::kAbsent, "/d");
  EXPECT_EQ(json.find('<'), std::string::npos) << json;
  EXPECT_EQ(json.find('>'), std::string::npos) << json;
  EXPECT_NE(json.find("\"printing\":{\"user\":\"\\u003cb\\u003ex\\u003c/b\\u003e\","
                      "\"file\":\"?[2J\\\"\\u0026.txt\""),
            std::string::npos)
      << json;
  // The state text is built from the names and escaped once as a whole. Names escaped before they
  // were put in would show here with doubled backslashes.
  EXPECT_NE(json.find("\"state_text\":\"printdesk stopped while printing "
                      "\\u003cb\\u003ex\\u003c/b\\u003e's ?[2J\\\"\\u0026.txt, page 2 of 3"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"place\":1,\"user\":\"\\u003cimg src=x onerror=alert(1)\\u003e\""),
            std::string::npos)
      << json;
}

// Whatever a hostile file holds, each name is its first 255 bytes (whole
// characters only), each message its first 400, the lists as long as
// printdesk keeps, and the whole state within its bound.
TEST(WebJsonDetailsTest, BoundedWhateverTheFilesHold) {
  // The character is chosen for its cost: each '<' is one byte in the file and six in the JSON, so
  // a name at its limit of 255 bytes takes 1530 in the state.
  const std::string huge(1 << 20, '<');
  DetailedStatus details = sample_status();
  details.printing.user = details.printing.file = details.printing.output = huge;
  // Both lists are filled five past their limit with copies of their first job, so the cut must
  // happen while the JSON is made. front() needs the sample to have at least one job in each.
  details.queue.resize(kMostDetailQueued + 5, details.queue.front());
  for (DetailQueued& job : details.queue) job.user = job.file = huge;
  details.ended.resize(kEndedJobsKept + 5, details.ended.front());
  for (DetailEnded& job : details.ended) job.user = job.file = job.output = job.message = huge;
  details.message.text = details.message.user = details.message.file = huge;
  // Moments as far apart as a file's can be.
  details.now_ms = -(1LL << 62);
  // The two moments are 2^63 milliseconds apart, one more than a signed 64-bit number holds, so a
  // plain subtraction would overflow. The distance has to be limited without first being computed
  // that way.
  details.printing.ends = DetailMoment{true, 1LL << 62};
  std::string json = state_json(reading_of(97, 299310, huge, true, false, huge, 1), &details,
                                Presence::kRunning, "/d");
  // This is the bound on the whole text, after escaping. Raising a limit on names, messages or
  // lists may need a larger kMostStateBytes.
  EXPECT_LE(json.size(), kMostStateBytes);

  std::string escaped;
  for (int i = 0; i < 255; ++i) escaped += "\\u003c";
  EXPECT_NE(json.find("\"head_user\":\"" + escaped + "\""), std::string::npos);
  EXPECT_NE(json.find("\"printing\":{\"user\":\"" + escaped + "\""), std::string::npos);
  // A message may hold 400 bytes: 255 escaped characters and 145 more, at six bytes each. The
  // closing quote in the pattern shows that nothing follows them.
  EXPECT_NE(json.find("\"message\":\"" + escaped + escaped.substr(0, 145 * 6) + "\""),
            std::string::npos);
  std::size_t places = 0;
  // Stepping at on by one after each match makes the next search begin past it; without that the
  // loop would find the same place for ever.
  for (std::size_t at = 0; (at = json.find("\"place\":", at)) != std::string::npos; ++at) ++places;
  EXPECT_EQ(places, kMostDetailQueued);
  std::size_t outcomes = 0;
  for (std::size_t at = 0; (at = json.find("\"outcome\":", at)) != std::string::npos; ++at) {
    ++outcomes;
  }
  EXPECT_EQ(outcomes, static_cast<std::size_t>(kEndedJobsKept));
  // The distance is cut to 2^47 milliseconds, about 4460 years, and then added to the written
  // time, so the page still gets a moment and not null.
  EXPECT_NE(json.find("\"ends_at\":" + std::to_string(kWritten * 1000LL + (1LL << 47)) + ","),
            std::string::npos)
      << "a moment thousands of years off is kept at that";

  // A name of two-byte characters is cut before the character that
  // does not fit whole.
  std::string accents;
  // The 200 characters are 400 bytes. The limit of 255 falls inside the 128th, so the name ends
  // after 127 of them, at 254 bytes; a cut at 255 would leave half a character and break the
  // UTF-8.
  for (int i = 0; i < 200; ++i) accents += "\xc3\xa9";
  std::string cut = state_json(reading_of(97, 299310, accents, true, false, "", 0), nullptr,
                               Presence::kRunning, "/d");
  EXPECT_NE(cut.find("\"head_user\":\"" + accents.substr(0, 254) + "\""), std::string::npos) << cut;
}

// The time is put in front of a finished state and is no part of it. The board tells states apart
// by their text, so a clock inside would make every one look new. An empty object gets no comma,
// which would not be valid JSON.
TEST(WebJsonTest, StampedPutsTheTimeFirst) {
  EXPECT_EQ(stamped_json("{\"a\":1}", 42), "{\"now\":42,\"a\":1}");
  EXPECT_EQ(stamped_json("{}", 42), "{\"now\":42}");
}

// The host and port are compared only where ok is true; the other rows leave them empty.
struct AddressCase {
  const char* name;
  const char* text;
  bool ok;
  const char* host;
  int port;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

// The error text has to agree with the result: empty after success, filled after every refusal, so
// a caller has something to print.
TEST_P(WebAddressTest, Parses) {
  const AddressCase& c = GetParam();
  WebAddress address;
  std::string error;
  EXPECT_EQ(parse_web_address(c.text, &address, &error), c.ok) << error;
  if (c.ok) {
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
    EXPECT_EQ(error, "");
  } else {
    EXPECT_NE(error, "");
  }
}

// A port alone means the loopback address. Port 0 is accepted, which by the usual socket rule lets
// the system choose a free one. The port's length is limited as well as its value: 000008631 is
// refused though 8631 is in range. An IPv6 address needs brackets, since its own colons could not
// be told from the one before the port.
INSTANTIATE_TEST_SUITE_P(
    Texts, WebAddressTest,
    ::testing::Values(AddressCase{"PortAlone", "8631", true, "127.0.0.1", 8631},
                      AddressCase{"AnyPort", "0", true, "127.0.0.1", 0},
                      AddressCase{"Address", "0.0.0.0:8631", true, "0.0.0.0", 8631},
                      AddressCase{"Name", "localhost:80", true, "localhost", 80},
                      AddressCase{"Ipv6", "[::1]:8631", true, "::1", 8631},
                      AddressCase{"HighestPort", "65535", true, "127.0.0.1", 65535},
                      AddressCase{"PortTooHigh", "65536", false, "", 0},
                      AddressCase{"LongPort", "000008631", false, "", 0},
                      AddressCase{"NotANumber", "http", false, "", 0},
                      AddressCase{"NegativePort", "-1", false, "", 0},
                      AddressCase{"Empty", "", false, "", 0},
                      AddressCase{"NoAddress", ":8631", false, "", 0},
                      AddressCase{"NoPort", "127.0.0.1:", false, "", 0},
                      AddressCase{"Ipv6WithoutBrackets", "::1:8631", false, "", 0},
                      AddressCase{"UnclosedBracket", "[::1:8631", false, "", 0},
                      AddressCase{"EmptyBrackets", "[]:8631", false, "", 0}),
    case_name<AddressCase>);

// The port is passed beside the address, and a host with colons gets its brackets back, so the
// text can go straight into a URL.
TEST(WebAddressTest, TextForAUrl) {
  WebAddress v4;
  EXPECT_EQ(address_text(v4, 8631), "127.0.0.1:8631");
  WebAddress v6;
  v6.host = "::1";
  EXPECT_EQ(address_text(v6, 80), "[::1]:80");
}

// publish_state returns true only when the text differs from the current one, and only then does
// the number go up. A stream that remembers the last number it sent can tell from it whether there
// is something new.
TEST(WebBoardTest, NumbersEachNewStateOnly) {
  WebBoard board;
  EXPECT_TRUE(publish_state(board, "{\"a\":1}"));
  EXPECT_FALSE(publish_state(board, "{\"a\":1}"));
  EXPECT_EQ(current_state(board).number, 1u);
  EXPECT_TRUE(publish_state(board, "{\"a\":2}"));
  WebState state = current_state(board);
  EXPECT_EQ(state.number, 2u);
  EXPECT_EQ(state.json, "{\"a\":2}");
  // Back to an earlier text is news again.
  EXPECT_TRUE(publish_state(board, "{\"a\":1}"));
  // Only the current text is compared, not those before it, so the sequence 1, 2, 1 gives three
  // numbers.
  EXPECT_EQ(current_state(board).number, 3u);
}

// The bytes are a std::string because some cases hold a NUL. Which of the last three fields count
// depends on the verdict, as expect_verdict shows; for kMore none does.
struct HeadCase {
  const char* name;
  std::string bytes;
  HeadVerdict verdict;
  int status;         // when refused
  const char* path;   // when whole
  const char* host;   // when whole
};

void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }

class WebHeadTest : public ::testing::TestWithParam<HeadCase> {};

// Makes count header lines with different names, each with size bytes of value. With one-digit
// numbers a line is size + 5 characters before its line end, which the cases near the limits count
// on.
std::string header_lines(int count, std::size_t size) {
  std::string lines;
  for (int i = 0; i < count; ++i)
    lines += "X-" + std::to_string(i) + ": " + std::string(size, 'v') + "\r\n";
  return lines;
}

// Both ways of feeding a head go through the same checks, and the text in how tells which one
// failed. The bound on bytes received holds for every verdict, also for a head not yet whole.
void expect_verdict(const HeadReader& reader, const HeadCase& c, const char* how) {
  EXPECT_EQ(reader.verdict, c.verdict) << how << ": " << reader.why;
  if (c.verdict == HeadVerdict::kRefused) {
    EXPECT_EQ(reader.status, c.status) << how;
    EXPECT_NE(reader.why, "") << how;
  }
  if (c.verdict == HeadVerdict::kWhole) {
    EXPECT_EQ(reader.request.path, c.path) << how;
    EXPECT_EQ(reader.request.host, c.host) << how;
  }
  EXPECT_LE(reader.received, kHeadBytes) << how;
}

// The same verdict whether the head comes at once (as far as the bound
// lets it in) or a byte at a time, as from a slow client.
TEST_P(WebHeadTest, Verdict) {
  const HeadCase& c = GetParam();
  HeadReader whole;
  std::string_view rest = c.bytes;
  // Each piece is no larger than the room the reader has left. The loop ends at a verdict or when
  // no room is left, so a head that is too long stops it instead of spinning on empty pieces.
  while (!rest.empty() && whole.verdict == HeadVerdict::kMore && whole.room() > 0) {
    std::string_view piece = rest.substr(0, std::min(rest.size(), whole.room()));
    take_bytes(whole, piece);
    rest.remove_prefix(piece.size());
  }
  expect_verdict(whole, c, "at once");

  HeadReader slow;
  // Here every line end and every pair of CR and LF is split between calls, so the reader has to
  // carry all its state from one call to the next.
  for (std::size_t i = 0; i < c.bytes.size() && slow.verdict == HeadVerdict::kMore; ++i) {
    take_bytes(slow, std::string_view(c.bytes).substr(i, 1));
  }
  expect_verdict(slow, c, "a byte at a time");
}

// The empty line that ends a head is left out on purpose: cases add their own headers first, and
// NotYetWhole feeds this as it is and expects kMore.
const std::string kGet = "GET /status.json HTTP/1.1\r\nHost: 127.0.0.1:8631\r\n";

// A refusal comes as soon as it is certain: a wrong version or a doubled blank is refused at the
// end of the request line, and an overlong line before it has ended. A host in the target wins
// over the Host header, HTTP/1.1 must name one somewhere, and HTTP/1.0 need not. Too long a
// request line is 414, too much in the headers 431. The three lines of HeadTooLarge each fit the
// line bound; only their sum is too much.
INSTANTIATE_TEST_SUITE_P(
    Heads, WebHeadTest,
    ::testing::Values(
        HeadCase{"Get", kGet + "\r\n", HeadVerdict::kWhole, 0, "/status.json", "127.0.0.1:8631"},
        HeadCase{"BareLineEnds", "GET / HTTP/1.1\nHost: h\n\n", HeadVerdict::kWhole, 0, "/", "h"},
        HeadCase{"Query", "GET /status.json?x=<b> HTTP/1.1\r\nHost: h\r\n\r\n", HeadVerdict::kWhole,
                 0, "/status.json", "h"},
        HeadCase{"HostInAnyCaseAndBlanks", "GET / HTTP/1.1\r\nhOsT: \t h:1 \t\r\n\r\n",
                 HeadVerdict::kWhole, 0, "/", "h:1"},
        HeadCase{
            "TargetNamesItsServer",
            "GET http://evil.example:8631/status.json?a HTTP/1.1\r\nHost: 127.0.0.1:8631\r\n\r\n",
            HeadVerdict::kWhole, 0, "/status.json", "evil.example:8631"},
        HeadCase{"TargetNamesOnlyItsServer", "GET HTTP://h:1 HTTP/1.1\r\n\r\n", HeadVerdict::kWhole,
                 0, "/", "h:1"},
        HeadCase{"EmptyLinesBefore", "\r\n\r\n" + kGet + "\r\n", HeadVerdict::kWhole, 0,
                 "/status.json", "127.0.0.1:8631"},
        HeadCase{"Http10WithoutHost", "GET / HTTP/1.0\r\n\r\n", HeadVerdict::kWhole, 0, "/", ""},
        HeadCase{"BodyAfterTheHeadIgnored", kGet + "Content-Length: 5\r\n\r\nhello",
                 HeadVerdict::kWhole, 0, "/status.json", "127.0.0.1:8631"},
        HeadCase{"NotYetWhole", kGet, HeadVerdict::kMore, 0, "", ""},
        HeadCase{"ManyRangesFit",
                 kGet + "Range: bytes=" +
                     [] {
                       std::string ranges;
                       // The 2700 ranges make 8100 bytes, a header line of about 8.1 kB, which
                       // must still be taken. It sets a lower limit for kLineBytes.
                       for (int i = 0; i < 2700; ++i) ranges += "0-,";
                       return ranges;
                     }() +
                     "\r\n\r\n",
                 HeadVerdict::kWhole, 0, "/status.json", "127.0.0.1:8631"},
        HeadCase{"NoHost", "GET / HTTP/1.1\r\nAccept: */*\r\n\r\n", HeadVerdict::kRefused, 400, "",
                 ""},
        HeadCase{"TwoHosts", kGet + "Host: evil.example\r\n\r\n", HeadVerdict::kRefused, 400, "",
                 ""},
        HeadCase{"NotHttp", "hello\r\n\r\n", HeadVerdict::kRefused, 400, "", ""},
        HeadCase{"TlsHello", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\n", 12),
                 HeadVerdict::kRefused, 400, "", ""},
        HeadCase{"OtherVersion", "GET / HTTP/2.0\r\n", HeadVerdict::kRefused, 505, "", ""},
        HeadCase{"TwoBlanks", "GET  / HTTP/1.1\r\n", HeadVerdict::kRefused, 400, "", ""},
        HeadCase{"NoPath", "GET status.json HTTP/1.1\r\n", HeadVerdict::kRefused, 400, "", ""},
        HeadCase{"ControlInTarget", "GET /\x01 HTTP/1.1\r\n", HeadVerdict::kRefused, 400, "", ""},
        HeadCase{"NulInAHeader", kGet + std::string("X: a\0b\r\n\r\n", 10), HeadVerdict::kRefused,
                 400, "", ""},
        HeadCase{"LoneCr", kGet + "X: a\rb\r\n\r\n", HeadVerdict::kRefused, 400, "", ""},
        HeadCase{"Folded", kGet + "X: a\r\n b\r\n\r\n", HeadVerdict::kRefused, 400, "", ""},
        HeadCase{"NoName", kGet + ": a\r\n\r\n", HeadVerdict::kRefused, 400, "", ""},
        HeadCase{"BlankBeforeColon", kGet + "Host : a\r\n\r\n", HeadVerdict::kRefused, 400, "", ""},
        HeadCase{"RequestLineTooLong", "GET /" + std::string(kLineBytes, 'a'),
                 HeadVerdict::kRefused, 414, "", ""},
        HeadCase{"RequestLineOf16400", "GET /" + std::string(16400, 'a') + " HTTP/1.1\r\n\r\n",
                 HeadVerdict::kRefused, 414, "", ""},
        HeadCase{"HeaderLineTooLong", kGet + "X: " + std::string(kLineBytes, 'a'),
                 HeadVerdict::kRefused, 431, "", ""},
        HeadCase{"TooManyHeaderLines", kGet + header_lines(kMostHeaderLines, 1) + "\r\n",
                 HeadVerdict::kRefused, 431, "", ""},
        HeadCase{"HeadTooLarge", kGet + header_lines(3, kLineBytes - 10) + "\r\n",
                 HeadVerdict::kRefused, 431, "", ""},
        HeadCase{"EmptyLinesForever", std::string(kHeadBytes + 10, '\n'), HeadVerdict::kRefused,
                 400, "", ""}),
    case_name<HeadCase>);

TEST(WebHeadTest, ExactlyAtItsBoundsIsAllowed) {
  // The bound counts the line's CR too.
  std::string line = "GET /" + std::string(kLineBytes - 15, 'a') + " HTTP/1.1";
  // The fixed parts are 5 and 9 characters, 14 in all, so with kLineBytes - 15 letters the line is
  // one short of the bound, and its CR fills that place.
  ASSERT_EQ(line.size() + 1, kLineBytes);
  HeadReader reader;
  EXPECT_EQ(take_bytes(reader, line + "\r\nHost: h\r\n\r\n"), HeadVerdict::kWhole) << reader.why;
  HeadReader most;
  // The Host line in kGet counts as a header line, so one less than the limit is added here. The
  // case TooManyHeaderLines adds the full number and is one over.
  EXPECT_EQ(take_bytes(most, kGet + header_lines(kMostHeaderLines - 1, 1) + "\r\n"),
            HeadVerdict::kWhole)
      << most.why;
}

// The local field is the address the connection came in to, which decides whether the name in host
// is one of ours.
struct HostCase {
  const char* name;
  const char* host;
  const char* local;
  bool ours;
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class WebHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(WebHostTest, NamesThisServer) {
  HostNames names;
  names.port = 8631;
  // The added names stand in the form host_name_form gives, lower case for a name, while the name
  // in a request may come in any case.
  names.extra = {"printer.office", "192.0.2.7"};
  EXPECT_EQ(names_this_server(GetParam().host, GetParam().local, names), GetParam().ours);
}

// A name must match as a whole, so one that only ends in ours, or merely points at this machine,
// is not answered. localhost counts only where the connection came over loopback, IPv4 or IPv6.
// IPv6 addresses are compared by value, so the long form of ::1 matches. The port need not be the
// server's, as 8632 shows, but must be well formed: 80a or seven digits are refused.
INSTANTIATE_TEST_SUITE_P(
    Hosts, WebHostTest,
    ::testing::Values(HostCase{"TheAddressItCameTo", "127.0.0.1:8631", "127.0.0.1", true},
                      HostCase{"Localhost", "localhost:8631", "127.0.0.1", true},
                      HostCase{"LocalhostInCapitals", "LocalHost:8631", "127.0.0.1", true},
                      HostCase{"LocalhostOnAnotherLoopback", "localhost:8631", "127.0.0.2", true},
                      HostCase{"Ipv6Loopback", "[::1]:8631", "::1", true},
                      HostCase{"Ipv6WrittenLonger", "[0:0:0:0:0:0:0:1]:8631", "::1", true},
                      HostCase{"LocalhostOnIpv6", "localhost:8631", "::1", true},
                      HostCase{"AddedName", "printer.office:8631", "192.0.2.1", true},
                      HostCase{"AddedNameInCapitals", "Printer.Office:8631", "192.0.2.1", true},
                      HostCase{"AddedAddress", "192.0.2.7:8631", "192.0.2.1", true},
                      HostCase{"ForeignName", "evil.example:8631", "127.0.0.1", false},
                      HostCase{"ForeignNameNoPort", "evil.example", "127.0.0.1", false},
                      HostCase{"ANameEndingInOurs", "evil.printer.office:8631", "192.0.2.1", false},
                      HostCase{"LocalhostOffLoopback", "localhost:8631", "192.0.2.1", false},
                      HostCase{"AnotherAddress", "127.0.0.2:8631", "127.0.0.1", false},
                      HostCase{"AnyPort", "127.0.0.1:8632", "127.0.0.1", true},
                      HostCase{"NoPort", "127.0.0.1", "127.0.0.1", true},
                      HostCase{"EmptyPort", "localhost:", "127.0.0.1", true},
                      HostCase{"NotAPort", "127.0.0.1:80a", "127.0.0.1", false},
                      HostCase{"PortTooLong", "127.0.0.1:0008631", "127.0.0.1", false},
                      HostCase{"Empty", "", "127.0.0.1", false},
                      HostCase{"Ipv6WithoutBrackets", "::1", "::1", false},
                      HostCase{"UserInfo", "127.0.0.1@evil.example:8631", "127.0.0.1", false},
                      HostCase{"TrailingDot", "localhost.:8631", "127.0.0.1", false}),
    case_name<HostCase>);

// One form for comparing: names in lower case, IPv6 addresses in their shortest writing. An empty
// result means the text is no host name, as for an underscore or an empty first label.
TEST(WebHostTest, TheFormOfAddedNames) {
  EXPECT_EQ(host_name_form("Printer.Office"), "printer.office");
  EXPECT_EQ(host_name_form("0:0::1"), "::1");
  EXPECT_EQ(host_name_form("a_b"), "");
  EXPECT_EQ(host_name_form(".example"), "");
  EXPECT_EQ(host_name_form(""), "");
}

// What a request is answered, as a table: the status, and what the
// answer's bytes hold and do not.
struct AnswerCase {
  const char* name;
  std::string method;
  std::string path;
  std::string host;
  // Whether there is still room for one more event stream; it matters only for a GET of /events.
  bool stream_place;
  int status;
  const char* has;
  const char* has_not;
  bool stream;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class WebAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(WebAnswerTest, Answers) {
  const AnswerCase& c = GetParam();
  WebBoard board;
  // One state is published, so its number is 1, the number a stream's answer must carry.
  publish_state(board, "{\"paper\":97}");
  HostNames names;
  names.port = 8631;
  Request request{c.method, c.path, c.host, false};
  Answer answer = answer_request(request, "127.0.0.1", names, board, c.stream_place);
  EXPECT_EQ(answer.bytes.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u)
      << answer.bytes;
  EXPECT_NE(answer.bytes.find(c.has), std::string::npos) << answer.bytes;
  // An empty has_not means there is nothing to rule out. It must be skipped, since an empty text
  // is found in every string and the check would fail.
  if (c.has_not[0] != '\0') {
    EXPECT_EQ(answer.bytes.find(c.has_not), std::string::npos) << answer.bytes;
  }
  // Every answer closes its connection, refusals and streams included, so no second request is
  // expected on it.
  EXPECT_NE(answer.bytes.find("\r\nConnection: close\r\n"), std::string::npos) << answer.bytes;
  EXPECT_EQ(answer.stream, c.stream);
  if (c.stream) {
    EXPECT_EQ(answer.state_number, 1u);
  }
}

// The host is checked before the path, so a foreign name gets 421 for the data, the stream and the
// page alike. HEAD of /events is 200 even with no place left, because it opens no stream. A known
// method that is not served is 405 with the allowed ones listed, an unknown one 501. A stream is
// chunked and so has no Content-Length.
INSTANTIATE_TEST_SUITE_P(
    Requests, WebAnswerTest,
    ::testing::Values(AnswerCase{"Json", "GET", "/status.json", "127.0.0.1:8631", true, 200,
                                 "\"paper\":97}\n", "Content-Range", false},
                      AnswerCase{"JsonHead", "HEAD", "/status.json", "localhost:8631", true, 200,
                                 "Content-Length: ", "paper", false},
                      AnswerCase{"ForeignHostGetsNoData", "GET", "/status.json",
                                 "evil.example:8631", true, 421, "Misdirected", "paper", false},
                      AnswerCase{"ForeignHostGetsNoStream", "GET", "/events", "evil.example:8631",
                                 true, 421, "Misdirected", "event:", false},
                      AnswerCase{"ForeignHostGetsNoPage", "GET", "/", "evil.example:8631", true,
                                 421, "Misdirected", "<html", false},
                      AnswerCase{"Stream", "GET", "/events", "127.0.0.1:8631", true, 200,
                                 "Transfer-Encoding: chunked\r\n\r\n", "Content-Length", true},
                      AnswerCase{"StreamFull", "GET", "/events", "127.0.0.1:8631", false, 503,
                                 "\r\nRetry-After: 5\r\n", "event:", false},
                      AnswerCase{"StreamHeadNeedsNoPlace", "HEAD", "/events", "127.0.0.1:8631",
                                 false, 200, "text/event-stream", "event:", false},
                      AnswerCase{"UnknownPath", "GET", "/favicon.ico", "127.0.0.1:8631", true, 404,
                                 "not found", "", false},
                      AnswerCase{"Post", "POST", "/", "127.0.0.1:8631", true, 405,
                                 "\r\nAllow: GET, HEAD\r\n", "", false},
                      AnswerCase{"NoSuchMethod", "BREW", "/", "127.0.0.1:8631", true, 501,
                                 "not a method", "", false},
                      AnswerCase{"Page", "GET", "/", "127.0.0.1:8631", true, 200,
                                 "Content-Security-Policy: ", "", false}),
    case_name<AnswerCase>);

// An event as a stream sends it: framed for event streams, and as one
// chunk of HTTP/1.1's chunked answer.
TEST(WebAnswerTest, EventsAndTheEnd) {
  EXPECT_EQ(stream_event("alive", "{}", false), "event: alive\ndata: {}\n\n");
  // The chunk size is in hex and counts only the event: 13 bytes for its first line, 9 for the
  // data line and 1 for the empty line make 23, which is 17 in hex. The line end after the chunk
  // is not counted.
  EXPECT_EQ(stream_event("alive", "{}", true), "17\r\nevent: alive\ndata: {}\n\n\r\n");
  // A chunk of size 0 tells the client the stream ended properly. Without chunks there is nothing
  // to send: the closed connection is the end.
  EXPECT_EQ(stream_end(true), "0\r\n\r\n");
  EXPECT_EQ(stream_end(false), "");
  std::string refused = refusal(414, "too long");
  EXPECT_EQ(refused.substr(0, refused.find("\r\n")), "HTTP/1.1 414 URI Too Long");
  // The length is 9 for the 8 characters of the text and the newline added to it.
  EXPECT_NE(refused.find("Content-Length: 9\r\n\r\ntoo long\n"), std::string::npos) << refused;
}

std::string source_file(const std::string& name) {
  // The folder comes from the build as a macro. Binary mode keeps line ends as they are on every
  // platform. A file that cannot be opened gives an empty string, not an error, so the caller has
  // to check for that.
  std::ifstream in(std::string(PRINTDESK_PAGE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the build embedded is each file whole, its last byte too.
TEST(WebPageTest, IsItsFilesAsTheyAre) {
  struct {
    std::string_view held;
    const char* file;
  } pages[] = {{page_html(), "page.html"}, {page_style(), "page.css"},
               {page_script(), "page.js"}};
  for (const auto& page : pages) {
    std::string file = source_file(page.file);
    // Without this check a missing source file would match a page embedded as empty, and the test
    // would pass with nothing compared.
    ASSERT_FALSE(file.empty()) << page.file;
    EXPECT_EQ(std::string(page.held), file) << page.file;
  }
}

}  // namespace
}  // namespace printdesk
