// The panel's reading of printdesk's detailed status: its JSON reader on any
// bytes, the details as printdesk writes them, whether they agree with the
// seven lines they were written with, and the pair read from a folder.
#include "screen/details_read.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "screen/json_read.h"
#include "screen/presence.h"
#include "state/status_details_format.h"
#include "support/case_name.h"
#include "support/details_sample.h"
#include "support/screen_reading.h"

namespace printdesk {
namespace {

// Follows the detailed status from bytes to panel: parse_json on good and bad text, parse_details
// on a sample and on damaged copies of it, details_agree on whether it belongs to the seven lines,
// moment_time on its clock, and read_panel_status on both files in a folder. The tests start from
// the same sample_details text, whose values the seven-line readings here repeat, so a change to
// the sample must be carried into them. A refusal is expected to be an empty optional, with the
// seven lines still usable alone.
TEST(ScreenJsonTest, ReadsWhatJsonHolds) {
  std::optional<JsonValue> value = parse_json(
      " {\"a\": [1, -20, 3.5, 1e3, true, false, null], \"s\": \"q\\\"\\\\\\/\\b\\f\\n\\r\\t"
      "\\u00e9\\ud83d\\ude00\xe6\x97\xa5\", \"big\": 123456789012345678901} ");
  ASSERT_TRUE(value.has_value());
  const JsonValue* a = value->member("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->items.size(), 7u);
  EXPECT_TRUE(a->items[0].whole);
  EXPECT_EQ(a->items[1].number, -20);
  EXPECT_FALSE(a->items[2].whole);  // a fraction is no whole number
  // 1e3 equals a thousand, but a number written with an exponent does not count as whole either.
  EXPECT_FALSE(a->items[3].whole);
  EXPECT_TRUE(a->items[4].truth);
  EXPECT_EQ(a->items[6].kind, JsonValue::Kind::kNull);
  // The escapes d83d and de00 are a surrogate pair and must come out as one four-byte character,
  // while the bytes given directly as UTF-8 pass through unchanged.
  EXPECT_EQ(value->member("s")->text,
            "q\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80\xe6\x97\xa5");
  // The 21 digits go beyond 64 bits; the text is still valid JSON, so the value is read and only
  // its whole flag is off.
  EXPECT_FALSE(value->member("big")->whole);  // too big to be one
  EXPECT_EQ(value->member("none"), nullptr);
}

struct BadJson {
  const char* name;
  std::string text;
};

// Prints the name alone, as a text here may hold a NUL, invalid UTF-8 or a megabyte of brackets.
void PrintTo(const BadJson& b, std::ostream* os) { *os << b.name; }

class ScreenBadJsonTest : public ::testing::TestWithParam<BadJson> {};

TEST_P(ScreenBadJsonTest, IsNoValue) { EXPECT_FALSE(parse_json(GetParam().text).has_value()); }

// NulInText gives its length, 7, because a plain literal would end at the NUL. TooDeep closes all
// its brackets, so only the depth can refuse it; VeryDeep opens 1048576, enough to exhaust the
// stack of a reader that recursed without a limit. Surrogate8 is a surrogate encoded directly in
// UTF-8, which is invalid even though its bytes have the form of a three-byte character.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenBadJsonTest,
    ::testing::Values(BadJson{"Empty", ""}, BadJson{"Blank", "  \n"},
                      BadJson{"TwoValues", "{} {}"}, BadJson{"TrailingComma", "[1,]"},
                      BadJson{"UnclosedObject", "{\"a\":1"}, BadJson{"KeyNotAString", "{a:1}"},
                      BadJson{"LeadingZero", "01"}, BadJson{"BarePlus", "+1"},
                      BadJson{"NoDigitsAfterPoint", "1."}, BadJson{"SingleQuotes", "'a'"},
                      BadJson{"ControlInAString", "\"a\x01\""},
                      BadJson{"RawNewlineInAString", "\"a\nb\""},
                      BadJson{"BadEscape", "\"\\x41\""}, BadJson{"ShortUnicode", "\"\\u12\""},
                      BadJson{"LoneHighSurrogate", "\"\\ud83d\""},
                      BadJson{"LoneLowSurrogate", "\"\\ude00\""},
                      BadJson{"InvalidUtf8", "\"\xff\""}, BadJson{"OverlongUtf8", "\"\xc0\xaf\""},
                      BadJson{"CutUtf8", "\"\xe6\x97\""}, BadJson{"Surrogate8", "\"\xed\xa0\x80\""},
                      BadJson{"NulInText", std::string("[1,\0 2]", 7)},
                      BadJson{"TooDeep", std::string(kDeepestJson + 2, '[') +
                                             std::string(kDeepestJson + 2, ']')},
                      BadJson{"VeryDeep", std::string(1 << 20, '[')},
                      BadJson{"WordCut", "tru"}),
    case_name<BadJson>);

TEST(ScreenDetailsTest, ReadsTheDetailsPrintdeskWrites) {
  std::optional<DetailedStatus> details = parse_details(sample_details());
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(details->now_ms, kSampleNowMs);
  EXPECT_EQ(details->seven.paper, 97);
  EXPECT_EQ(details->seven.next_user, "userB");
  EXPECT_TRUE(details->printing.present);
  EXPECT_EQ(details->printing.output, "20261222101500.txt");
  EXPECT_EQ(details->printing.page, 2);
  EXPECT_EQ(details->printing.ends.ms, 101000);
  // Asserted rather than expected, since the indexing below would run past the end of a shorter
  // queue.
  ASSERT_EQ(details->queue.size(), 3u);
  EXPECT_EQ(details->queue[2].forecast.verdict, "refused");
  EXPECT_EQ(details->queue[2].forecast.short_sheets, 3);
  ASSERT_EQ(details->ended.size(), 2u);
  EXPECT_EQ(details->ended[0].outcome, "file_missing");
  EXPECT_EQ(details->ended[0].output, "");
  EXPECT_TRUE(details->refill.present);
  EXPECT_EQ(details->refill.added, 10);
  EXPECT_EQ(details->message.text, "Not exist File!!.");
}

// Whatever the bytes, a reading gives a whole status or none: no cut of the
// file is one, and no byte changed anywhere breaks the reader.
TEST(ScreenDetailsTest, AnyOtherTextIsNone) {
  const std::string good = sample_details();
  // The longest cut tried lacks the last two bytes; nothing is claimed here for a text that lacks
  // only its last one.
  for (std::size_t size = 0; size + 1 < good.size(); ++size) {
    ASSERT_FALSE(parse_details(good.substr(0, size)).has_value()) << size;
  }
  // The fixed seed gives the same damaged texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    std::string text = good;
    // One to four bytes are overwritten: i = 0 gives one, i = 3 gives four, i = 4 one again.
    for (int changes = 0; changes < 1 + i % 4; ++changes) {
      text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    // The result is not checked, because a change may restore the same byte or fall inside a name
    // and leave the details valid.
    parse_details(text);  // must come back, whatever it finds
  }
  struct Changed {
    const char* what;
    const char* from;
    const char* to;
  };
  // Each row damages one thing and leaves the text well-formed JSON, so the refusal has to come
  // from the checks on the values and members. The first match is the one replaced, which is why
  // the paper row quotes its neighbours too.
  const Changed changes[] = {
      {"another format", "\"format\":1", "\"format\":2"},
      {"paper beyond capacity", "\"paper\":97,\"ink\":299310,\"head_user\"",
       "\"paper\":101,\"ink\":299310,\"head_user\""},
      {"a flag of 2", "\"printing\":1", "\"printing\":2"},
      {"a page beyond its pages", "\"page\":2", "\"page\":4"},
      {"an unknown stage", "\"stage\":\"printing\"", "\"stage\":\"dancing\""},
      {"an unknown verdict", "\"verdict\":\"refused\"", "\"verdict\":\"maybe\""},
      {"an unknown outcome", "\"outcome\":\"printed\"", "\"outcome\":\"lost\""},
      {"a negative need", "\"sheets\":30", "\"sheets\":-30"},
      {"a count as text", "\"sheets_used\":1", "\"sheets_used\":\"1\""},
      {"a refill past its ask", "\"added\":10", "\"added\":26"},
      {"no queue", "\"queue\":[", "\"queued\":["},
  };
  for (const Changed& change : changes) {
    std::string text = good;
    std::size_t at = text.find(change.from);
    // If the sample's wording changes, this stops the test instead of letting replace throw on a
    // position that was not found.
    ASSERT_NE(at, std::string::npos) << change.what;
    text.replace(at, std::string(change.from).size(), change.to);
    EXPECT_FALSE(parse_details(text).has_value()) << change.what;
  }
}

// In order: paper, ink, head user, printing flag, stop flag, next user and sheets, as in the
// sample's snapshot.
StatusReading sample_reading() {
  return reading_of(97, 299310, "userA", true, false, "userB", 1);
}

// Only the details of the very snapshot whose seven lines were read: each
// value that differs, and a file written apart from them, is another
// snapshot's.
TEST(ScreenDetailsTest, AgreeOnlyWithTheirOwnSevenLines) {
  DetailedStatus details = *parse_details(sample_details());
  // The text does not carry the time its file was written, so the test sets it; details_agree
  // compares it as well as the values.
  details.written = kReadingWritten;
  EXPECT_TRUE(details_agree(details, sample_reading()));
  struct Differ {
    const char* what;
    StatusReading reading;
  };
  // Each row departs from sample_reading in one value, except "next", where no next user also
  // means 0 sheets.
  const Differ differ[] = {
      {"paper", reading_of(96, 299310, "userA", true, false, "userB", 1)},
      {"ink", reading_of(97, 299309, "userA", true, false, "userB", 1)},
      {"head", reading_of(97, 299310, "userC", true, false, "userB", 1)},
      {"printing", reading_of(97, 299310, "userA", false, false, "userB", 1)},
      {"stop", reading_of(97, 299310, "userA", true, true, "userB", 1)},
      {"next", reading_of(97, 299310, "userA", true, false, "", 0)},
      {"sheets", reading_of(97, 299310, "userA", true, false, "userB", 2)},
  };
  for (const Differ& d : differ) EXPECT_FALSE(details_agree(details, d.reading)) << d.what;
  StatusReading later = sample_reading();
  // The two files are written one after the other, so their times may differ a little: one second
  // apart still agrees, three do not.
  later.written = kReadingWritten + 1;
  EXPECT_TRUE(details_agree(details, later));
  later.written = kReadingWritten + 3;
  EXPECT_FALSE(details_agree(details, later));
  StatusReading bad;
  bad.kind = StatusKind::kUnreadable;
  EXPECT_FALSE(details_agree(details, bad));

  // Names as printdesk carries them: bytes that are no character as U+FFFD.
  SampleNames names;
  // The printer's side holds U+FFFD where the reading below has the raw bytes b1 and ff, so the
  // comparison must replace each such byte first. A real "?" is a character of its own and must
  // not match.
  names.head = "\xef\xbf\xbd" "A\xef\xbf\xbd";
  DetailedStatus odd = *parse_details(sample_details(names));
  odd.written = kReadingWritten;
  EXPECT_TRUE(details_agree(odd, reading_of(97, 299310, "\xb1" "A\xff", true, false, "userB", 1)));
  EXPECT_FALSE(details_agree(odd, reading_of(97, 299310, "?A?", true, false, "userB", 1)));
}

// A moment of printdesk's clock is placed by the file's own time: written
// 300 ms into a second, the snapshot's moment is in that second, and one
// 700 ms later in the next.
TEST(ScreenDetailsTest, AMomentIsTheTimeOfDayItNames) {
  DetailedStatus details = *parse_details(sample_details());
  details.written = kReadingWritten;
  // The offsets below are added to these 300 ms: 699 reaches 999 and stays in the second, 700
  // reaches 1000 and enters the next, -300 reaches 0 and stays. With -301 the sum is -1, which has
  // to round down to the second before; dividing it towards zero would keep it in this one.
  details.written_ms = kReadingWritten * 1000LL + 300;
  EXPECT_EQ(moment_time(details, DetailMoment{true, kSampleNowMs}), clock_time(kReadingWritten));
  EXPECT_EQ(moment_time(details, DetailMoment{true, kSampleNowMs + 699}),
            clock_time(kReadingWritten));
  EXPECT_EQ(moment_time(details, DetailMoment{true, kSampleNowMs + 700}),
            clock_time(kReadingWritten + 1));
  EXPECT_EQ(moment_time(details, DetailMoment{true, kSampleNowMs - 300}),
            clock_time(kReadingWritten));
  EXPECT_EQ(moment_time(details, DetailMoment{true, kSampleNowMs - 301}),
            clock_time(kReadingWritten - 1));
  // A default moment is not present, so it shows dashes instead of a time.
  EXPECT_EQ(moment_time(details, DetailMoment{}), "--:--:--");
}

// Gives each test a temporary folder of its own, named by the steady clock's count and removed
// with its contents afterwards.
class ScreenPanelReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("printdesk-details-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directory(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Written now; or later_s seconds later than now, as far as its time says.
  void put(const std::string& name, const std::string& text, int later_s = 0) {
    // The stream is a temporary, closed at the end of this statement; were it still open, its late
    // flush could overwrite the file time set below.
    std::ofstream(folder_ / name, std::ios::binary) << text;
    if (later_s != 0) {
      std::filesystem::last_write_time(
          folder_ / name, std::filesystem::last_write_time(folder_ / name) +
                              std::chrono::seconds(later_s));
    }
  }
  std::filesystem::path folder_;
};

// The pair from the folder: the details when they are the seven lines'
// own, else the seven lines alone.
TEST_F(ScreenPanelReadingTest, TakesTheDetailsOnlyWithTheirOwnSevenLines) {
  // The same seven values as in sample_details, so the pair agrees when both files are written
  // together.
  const std::string seven = "97\n299310\nuserA\n1\n0\nuserB\n1\n";
  put("Screen_Interface.txt", seven);
  EXPECT_FALSE(read_panel_status(folder_.string()).details.has_value()) << "none there";

  put(".printdesk-status.json", sample_details());
  PanelReading both = read_panel_status(folder_.string());
  EXPECT_EQ(both.status.kind, StatusKind::kOk);
  ASSERT_TRUE(both.details.has_value());
  // The files are written in turn and a second may pass between them, so their times are compared
  // loosely.
  EXPECT_LE(std::abs(static_cast<long long>(both.details->written - both.status.written)), 2);

  // An older printdesk's seven lines beside details an earlier run left.
  put("Screen_Interface.txt", "100\n300000\nuserA\n0\n0\nnotexist\n0\n", 60);
  EXPECT_FALSE(read_panel_status(folder_.string()).details.has_value()) << "another snapshot";
  // The values match again and only the 60 seconds differ, so the time alone must refuse the
  // details.
  put("Screen_Interface.txt", seven, 60);
  EXPECT_FALSE(read_panel_status(folder_.string()).details.has_value()) << "written apart";

  // Written afresh without the shift, so that the next two refusals come from the details file and
  // not from its age.
  put("Screen_Interface.txt", seven);
  put(".printdesk-status.json", sample_details().substr(0, 300));
  EXPECT_FALSE(read_panel_status(folder_.string()).details.has_value()) << "cut short";
  // Blanks before a value are valid JSON, so only the size limit can refuse this otherwise good
  // text.
  put(".printdesk-status.json", std::string(kStatusDetailsMostBytes + 1, ' ') + sample_details());
  EXPECT_FALSE(read_panel_status(folder_.string()).details.has_value()) << "too big";

  // The seven lines break off in the second; good details beside them must not stand in for the
  // missing ones.
  put("Screen_Interface.txt", "97\n2993");
  put(".printdesk-status.json", sample_details());
  PanelReading unreadable = read_panel_status(folder_.string());
  EXPECT_EQ(unreadable.status.kind, StatusKind::kUnreadable);
  EXPECT_FALSE(unreadable.details.has_value());
}

}  // namespace
}  // namespace printdesk
