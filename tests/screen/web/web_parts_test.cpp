// The status page's parts as units: the JSON of a reading (the panel's
// words, names escaped for a page), --web's address, the board that hands
// each new state to the event streams, and the page's files as the program
// holds them.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "screen/options.h"
#include "screen/presence.h"
#include "screen/web/board.h"
#include "screen/web/json.h"
#include "screen/web/page.h"
#include "support/screen_reading.h"
#include "support/case_name.h"

namespace printdesk {
namespace {

constexpr std::time_t kWritten = kReadingWritten;

struct Escape {
  const char* name;
  std::string text;
  std::string json;
};

void PrintTo(const Escape& e, std::ostream* os) { *os << e.name; }

class WebJsonEscapeTest : public ::testing::TestWithParam<Escape> {};

TEST_P(WebJsonEscapeTest, KeepsTextAndNoMarkup) {
  EXPECT_EQ(json_string(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WebJsonEscapeTest,
    ::testing::Values(Escape{"Plain", "userA", "\"userA\""},
                      Escape{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
                      Escape{"Markup", "<b>x</b>&", "\"\\u003cb\\u003ex\\u003c/b\\u003e\\u0026\""},
                      Escape{"ClosingScript", "</script>", "\"\\u003c/script\\u003e\""},
                      Escape{"Controls", std::string("a\x01\n\x7f", 4), "\"a\\u0001\\u000a\\u007f\""},
                      Escape{"Utf8Kept", "\xc3\xa9l\xc3\xa8ve", "\"\xc3\xa9l\xc3\xa8ve\""}),
    case_name<Escape>);

TEST(WebJsonTest, AReadingAsTheStatusPageGivesIt) {
  std::string time = clock_time(kWritten);
  EXPECT_EQ(state_json(reading_of(5, 29999, "userA", true, false, "userB", 1), Presence::kRunning,
                       "/tmp/desk"),
            "{\"folder\":\"/tmp/desk\",\"status\":\"ok\",\"running\":true,\"as_of\":1700000000,"
            "\"as_of_time\":\"" + time + "\",\"presence\":\"printdesk is running; status as of " +
                time +
                "\",\"paper\":5,\"ink\":29999,\"head_user\":\"userA\",\"printing\":true,"
                "\"stopping\":false,\"next_user\":\"userB\",\"next_sheets\":1,"
                "\"state\":\"printing\",\"paper_low\":true,\"ink_low\":true,"
                "\"paper_capacity\":100,\"ink_capacity\":300000}");
}

TEST(WebJsonTest, NoneStoppingAndUnknownPresence) {
  std::string json = state_json(reading_of(10, 30000, "", true, true, "", 0), Presence::kUnknown,
                                "desk");
  EXPECT_NE(json.find("\"running\":null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"head_user\":null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"next_user\":null,\"next_sheets\":0,\"state\":\"stopping\","
                      "\"paper_low\":false,\"ink_low\":false"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("cannot tell whether printdesk is running"), std::string::npos) << json;
}

// A name the panel shows with '?' for what is no character shows so here
// too, and never as markup.
TEST(WebJsonTest, NamesAsThePanelShowsThem) {
  std::string json = state_json(
      reading_of(50, 150000, std::string("<img src=x onerror=alert(1)>\x1b[2J", 32), false, false,
                 "\xff\xfe\xc3", 2),
      Presence::kAbsent, "f\x01<der>");
  EXPECT_NE(json.find("\"head_user\":\"\\u003cimg src=x onerror=alert(1)\\u003e?[2J\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"next_user\":\"???\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"folder\":\"f?\\u003cder\\u003e\""), std::string::npos) << json;
  EXPECT_EQ(json.find('<'), std::string::npos) << json;
}

TEST(WebJsonTest, NoReadingGivesNullValues) {
  StatusReading missing;
  EXPECT_EQ(state_json(missing, Presence::kAbsent, "desk"),
            "{\"folder\":\"desk\",\"status\":\"missing\",\"running\":false,\"as_of\":null,"
            "\"as_of_time\":null,\"presence\":\"printdesk is not running in this folder\","
            "\"paper\":null,\"ink\":null,\"head_user\":null,\"printing\":null,"
            "\"stopping\":null,\"next_user\":null,\"next_sheets\":null,\"state\":null,"
            "\"paper_low\":null,\"ink_low\":null,\"paper_capacity\":100,\"ink_capacity\":300000}");
  StatusReading unreadable;
  unreadable.kind = StatusKind::kUnreadable;
  std::string json = state_json(unreadable, Presence::kUnknown, "desk");
  EXPECT_NE(json.find("\"status\":\"unreadable\",\"running\":null,\"as_of\":null"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"presence\":\"\""), std::string::npos) << json;
}

TEST(WebJsonTest, StampedPutsTheTimeFirst) {
  EXPECT_EQ(stamped_json("{\"a\":1}", 42), "{\"now\":42,\"a\":1}");
  EXPECT_EQ(stamped_json("{}", 42), "{\"now\":42}");
}

struct AddressCase {
  const char* name;
  const char* text;
  bool ok;
  const char* host;
  int port;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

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

TEST(WebAddressTest, TextForAUrl) {
  WebAddress v4;
  EXPECT_EQ(address_text(v4, 8631), "127.0.0.1:8631");
  WebAddress v6;
  v6.host = "::1";
  EXPECT_EQ(address_text(v6, 80), "[::1]:80");
}

TEST(WebBoardTest, NumbersEachNewStateOnly) {
  WebBoard board;
  EXPECT_TRUE(publish_state(board, "{\"a\":1}"));
  EXPECT_FALSE(publish_state(board, "{\"a\":1}"));
  EXPECT_EQ(current_state(board).number, 1u);
  EXPECT_TRUE(publish_state(board, "{\"a\":2}"));
  WebState state = current_state(board);
  EXPECT_EQ(state.number, 2u);
  EXPECT_EQ(state.json, "{\"a\":2}");
  // Already past what was seen: no wait at all.
  EXPECT_EQ(next_state(board, 1, std::chrono::hours(1)).number, 2u);
  // Nothing new: the same state once the time is up.
  EXPECT_EQ(next_state(board, 2, std::chrono::milliseconds(1)).number, 2u);
}

// A stream waiting for news lets go as soon as the news or the close comes.
TEST(WebBoardTest, AWaiterWakesForANewStateAndForTheClose) {
  WebBoard board;
  publish_state(board, "{\"a\":1}");
  WebState got;
  std::thread waiter([&] { got = next_state(board, 1, std::chrono::seconds(30)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  publish_state(board, "{\"a\":2}");
  waiter.join();
  EXPECT_EQ(got.number, 2u);
  EXPECT_FALSE(got.closed);

  auto start = std::chrono::steady_clock::now();
  std::thread closing([&] { got = next_state(board, 2, std::chrono::seconds(30)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  close_board(board);
  closing.join();
  EXPECT_TRUE(got.closed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

std::string source_file(const std::string& name) {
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
    ASSERT_FALSE(file.empty()) << page.file;
    EXPECT_EQ(std::string(page.held), file) << page.file;
  }
}

}  // namespace
}  // namespace printdesk
