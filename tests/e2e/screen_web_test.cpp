// printdesk_screen --web, the real binary on a port of its own choosing:
// every path's and method's answer, the state as JSON with names escaped,
// requests too big or too slow refused (and answered), only its own names
// answered, the handlers' bytes whatever ranges or encodings are asked for,
// the event stream following the file and printdesk's lock (with change
// notices and with --poll), hostile status files shown the way the panel
// shows them without blocking anything, a port already taken, the command
// line, and the stop. Beside hostile clients: connections held idle or
// slow, a flood past the descriptors the server may have (a limit set in a
// child shell), many watchers, streams whose reader reads nothing, streams
// past their bound, and no thread to be had. The test build with a tenth
// of each interval (printdesk_screen_scaled) serves where the intervals
// need not be the real ones: a request may take half a second, and a quiet
// stream is alive every half second; the program itself answers the
// command line and holds connections for its real 5 s.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/details_sample.h"
#include "support/scaled_clock.h"
#include "support/screen_process.h"
#include "support/screen_programs.h"
#include "support/web_client.h"
#include "support/web_state.h"

namespace {

const std::string kBusy = "97\n299310\nuserA\n1\n0\nuserB\n3\n";
const std::string kDetails = ".printdesk-status.json";
const std::string kLater = "96\n299100\nuserA\n1\n0\nnotexist\n0\n";

// The JSON without its first member, the time it was sent.
std::string unstamped(const std::string& body) {
  std::size_t comma = body.find(',');
  if (body.rfind("{\"now\":", 0) != 0 || comma == std::string::npos) return "not stamped: " + body;
  return "{" + body.substr(comma + 1);
}

class ScreenWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = make_temp_folder("screen-web");
    folder_ = root_ / "desk";
    std::filesystem::create_directory(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Starts the server; the port it chose, 0 when it did not start.
  int start(LiveRun& run, const std::vector<std::string>& extra = {}) {
    return start_as(run, kScreen, "", extra);
  }

  // The same with binary, under the shell's limits (ulimit's options,
  // as "-n 128"), when given.
  int start_as(LiveRun& run, const std::string& binary, const std::string& limits,
               const std::vector<std::string>& extra = {}, const std::string& at = "127.0.0.1:0") {
    std::vector<std::string> args{binary, "--web", at};
    if (!limits.empty()) {
      args.insert(args.begin(), {"/bin/sh", "-c", "ulimit " + limits + " && exec \"$0\" \"$@\""});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(folder_.string());
    if (!start_live(run, args, root_) || !wait_for_output(run, " (Ctrl-C stops)\n")) return 0;
    return port_in(run.out);
  }

  std::string json_of(const std::string& body) { return unstamped(body); }

  // kBusy's state as JSON; a printdesk not running there is never shown
  // printing.
  std::string expected_busy(const std::string& presence, const char* running) const {
    std::string time = clock_time(kWritten);
    bool gone = std::string(running) == "false";
    std::string state = gone ? "\"stopped\",\"state_text\":\"printdesk stopped while printing "
                               "userA's job, at " + time + "\""
                             : "\"printing\",\"state_text\":\"printing\"";
    return "{\"folder\":\"" + folder_.string() + "\",\"status\":\"ok\",\"running\":" + running +
           ",\"as_of\":1700000000,\"as_of_time\":\"" + time + "\",\"presence\":\"" + presence +
           time +
           "\",\"paper\":97,\"ink\":299310,\"head_user\":\"userA\",\"printing\":true,"
           "\"stopping\":false,\"next_user\":\"userB\",\"next_sheets\":3,"
           "\"state\":" + state + ",\"paper_low\":false,\"ink_low\":false,"
           "\"paper_capacity\":100,\"ink_capacity\":300000,\"details\":null}\n";
  }

  std::filesystem::path root_;
  std::filesystem::path folder_;
};

TEST_F(ScreenWebTest, SaysWhereItServesAndGivesTheStateAsJson) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  EXPECT_EQ(run.out, "printdesk_screen: the status of " + folder_.string() +
                         " at http://127.0.0.1:" + std::to_string(port) + "/ (Ctrl-C stops)\n");

  HttpAnswer answer = ask(port, get_request("/status.json"));
  EXPECT_EQ(answer.status, 200) << answer.head;
  EXPECT_EQ(header_value(answer.head, "Content-Type"), "application/json");
  EXPECT_EQ(header_value(answer.head, "Cache-Control"), "no-store");
  EXPECT_EQ(json_of(answer.body),
            expected_busy("printdesk is not running in this folder; last state as of ", "false"));
  // The time sent is the server's now, not the file's.
  long long now = std::atoll(answer.body.c_str() + 7);
  EXPECT_GE(now, static_cast<long long>(std::time(nullptr)) - 60) << answer.body;

  StandIn printdesk;
  ASSERT_TRUE(start_stand_in(printdesk, folder_));
  // The lock is looked at every half second at the latest.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::string running = expected_busy("printdesk is running; status as of ", "true");
  while (json_of(answer.body) != running && std::chrono::steady_clock::now() < deadline) {
    answer = ask(port, get_request("/status.json"));
  }
  EXPECT_EQ(json_of(answer.body), running);
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

struct Answer {
  const char* name;
  std::string request;
  int status;
  const char* content_type;  // "" for none wanted
  const char* body_has;      // "" for an empty body
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class ScreenWebAnswerTest : public ScreenWebTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(ScreenWebAnswerTest, Answers) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  const Answer& a = GetParam();
  HttpAnswer answer = ask(port, a.request);
  EXPECT_EQ(answer.status, a.status) << answer.head;
  EXPECT_TRUE(answer.closed) << "one request a connection";
  if (a.content_type[0] != '\0') {
    EXPECT_EQ(header_value(answer.head, "Content-Type"), a.content_type) << answer.head;
  }
  if (a.body_has[0] == '\0') {
    EXPECT_EQ(answer.body, "");
  } else {
    EXPECT_NE(answer.body.find(a.body_has), std::string::npos) << answer.body;
  }
  if (a.status == 405) {
    EXPECT_EQ(header_value(answer.head, "Allow"), "GET, HEAD");
  }
  if (a.status == 200) {
    EXPECT_EQ(header_value(answer.head, "X-Content-Type-Options"), "nosniff");
    // HEAD's tells the size GET would have.
    if (a.body_has[0] != '\0') {
      EXPECT_EQ(header_value(answer.head, "Content-Length"), std::to_string(answer.body.size()));
    }
  }
  // Still serving after any of them.
  EXPECT_EQ(ask(port, get_request("/status.json")).status, 200);
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

std::string with_headers(int count, int size) {
  std::string request = "GET /status.json HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (int i = 0; i < count; ++i) {
    request += "X-Filler-" + std::to_string(i) + ": " + std::string(size, 'y') + "\r\n";
  }
  return request + "\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ScreenWebAnswerTest,
    ::testing::Values(
        Answer{"Page", get_request("/"), 200, "text/html; charset=utf-8", "<script src=\"/page.js\""},
        Answer{"Style", get_request("/page.css"), 200, "text/css; charset=utf-8",
               "prefers-color-scheme: dark"},
        Answer{"Script", get_request("/page.js"), 200, "text/javascript; charset=utf-8",
               "new EventSource('/events')"},
        Answer{"Json", get_request("/status.json"), 200, "application/json", "\"paper\":97"},
        Answer{"JsonWithAQuery", get_request("/status.json?x=<b>"), 200, "application/json",
               "\"paper\":97"},
        Answer{"HeadOfThePage", get_request("/", "HEAD"), 200, "text/html; charset=utf-8", ""},
        Answer{"UnknownPath", get_request("/favicon.ico"), 404, "text/plain; charset=utf-8",
               "not found"},
        Answer{"BelowAKnownPath", get_request("/status.json/x"), 404, "", "not found"},
        Answer{"UpAndOut", get_request("/../Screen_Interface.txt"), 404, "", "not found"},
        Answer{"TheStatusFileItself", get_request("/Screen_Interface.txt"), 404, "", "not found"},
        Answer{"Post", get_request("/status.json", "POST"), 405, "text/plain; charset=utf-8",
               "method not allowed"},
        Answer{"PostWithABodyNotRead",
               "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n", 405, "",
               "method not allowed"},
        Answer{"Put", get_request("/events", "PUT"), 405, "", "method not allowed"},
        Answer{"Delete", get_request("/", "DELETE"), 405, "", "method not allowed"},
        Answer{"Options", get_request("/status.json", "OPTIONS"), 405, "", "method not allowed"},
        Answer{"PostToAnUnknownPath", get_request("/nope", "POST"), 404, "", "not found"},
        Answer{"NoMethodAtAll", get_request("/", "BREW"), 501, "", "not a method"},
        Answer{"NotHttp", "hello\r\n\r\n", 400, "text/plain; charset=utf-8", "not an HTTP request"},
        Answer{"NoHost", "GET /status.json HTTP/1.1\r\n\r\n", 400, "", "no Host"},
        Answer{"TooManyHeaders", with_headers(2000, 20), 431, "", "too many header lines"},
        Answer{"HeadersTooBigTogether", with_headers(30, 1000), 431, "", "too large"},
        Answer{"AHeaderTooLong", with_headers(1, 9000), 431, "", "too large"},
        Answer{"APathTooLong", get_request("/" + std::string(9000, 'a')), 414, "", "too long"},
        Answer{"ARequestLineOf16400", get_request("/" + std::string(16400, 'a')), 414, "",
               "too long"},
        Answer{"ARequestLineOfAMegabyte", get_request("/" + std::string(1 << 20, 'a')), 414, "",
               "too long"},
        Answer{"ABodyOfAGetNotRead",
               "GET /status.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000\r\n\r\n" +
                   std::string(100000, 'x'),
               200, "application/json", "\"paper\":97"}),
    case_name<Answer>);

// A request that never comes whole is given up once the time a head may
// take is over: 5 s, a tenth of it here, well before 8 s (a tenth of
// that). One that sent a part is told so (408), one that sent nothing is
// only closed.
TEST_F(ScreenWebTest, ARequestTooSlowIsGivenUp) {
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  for (const char* part : {"GET /status.json HTTP/1.1\r\n", ""}) {
    auto started = std::chrono::steady_clock::now();
    HttpAnswer answer = ask(port, part, 15000);
    EXPECT_TRUE(answer.closed) << part;
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(8000 / kScreenIntervalDivisor))
        << part;
    EXPECT_EQ(answer.status, part[0] == '\0' ? 0 : 408) << answer.head;
  }
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// A byte a second is no way to keep a connection: the head's time is for
// the whole head.
TEST_F(ScreenWebTest, AHeadSentSlowlyIsGivenUpInTime) {
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  HeldConnections slow;
  ASSERT_TRUE(hold_connections(slow, port, 1));
  const std::string head = "GET /status.json HTTP/1.1\r\nX-Slow: " + std::string(100, 'y');
  auto started = std::chrono::steady_clock::now();
  bool closed = false;
  for (std::size_t at = 0; at < head.size() && !closed; ++at) {
    send_byte_each(slow, head, at);
    closed = closed_by_server(slow, 0, 20);
  }
  EXPECT_TRUE(closed);
  EXPECT_LT(std::chrono::steady_clock::now() - started,
            std::chrono::milliseconds(8000 / kScreenIntervalDivisor));
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

TEST_F(ScreenWebTest, NamesReachThePageAsText) {
  replace_file(folder_, kStatus, "50\n150000\n<b>x</b>\n1\n0\n\x1b[2J\"&\\\n1\n", kWritten);
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  HttpAnswer answer = ask(port, get_request("/status.json"));
  EXPECT_NE(answer.body.find("\"head_user\":\"\\u003cb\\u003ex\\u003c/b\\u003e\""),
            std::string::npos)
      << answer.body;
  EXPECT_NE(answer.body.find("\"next_user\":\"?[2J\\\"\\u0026\\\\\""), std::string::npos)
      << answer.body;
  EXPECT_EQ(answer.body.find('<'), std::string::npos) << answer.body;
  // The page builds nothing from markup.
  std::string script = ask(port, get_request("/page.js")).body;
  EXPECT_EQ(script.find("innerHTML"), std::string::npos);
  EXPECT_EQ(script.find("insertAdjacentHTML"), std::string::npos);
  EXPECT_NE(header_value(ask(port, get_request("/")).head, "Content-Security-Policy")
                .find("script-src 'self'"),
            std::string::npos);
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

enum class Plant { kFifo, kHuge, kFolder, kDanglingLink, kLinkToAGoodFile, kHalfWritten };

struct Hostile {
  const char* name;
  Plant plant;
  const char* status;  // as the panel tells it: ok, unreadable or missing
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class ScreenWebHostileTest : public ScreenWebTest, public ::testing::WithParamInterface<Hostile> {};

// The same kind the panel shows (--once), and the server still answers at
// once: nothing of it waits on the planted name.
TEST_P(ScreenWebHostileTest, ShownAsThePanelShowsItWithoutBlocking) {
  const Hostile& h = GetParam();
  std::filesystem::path path = folder_ / kStatus;
  switch (h.plant) {
    case Plant::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case Plant::kHuge:
      replace_file(folder_, kStatus, std::string(3 << 20, '7'));
      break;
    case Plant::kFolder:
      std::filesystem::create_directory(path);
      break;
    case Plant::kDanglingLink:
      std::filesystem::create_symlink(root_ / "gone", path);
      break;
    case Plant::kLinkToAGoodFile:
      // Of the same folder: a link out of it is not read.
      replace_file(folder_, "elsewhere.txt", kBusy, kWritten);
      std::filesystem::create_symlink(folder_ / "elsewhere.txt", path);
      break;
    case Plant::kHalfWritten:
      replace_file(folder_, kStatus, "97\n2993");
      break;
  }
  FinishedRun once = run_to_end({kScreen, "--once", folder_.string()}, root_);
  bool panel_unreadable = once.out.rfind("unreadable status", 0) == 0;
  bool panel_waiting = once.out.rfind("waiting for printdesk", 0) == 0;
  EXPECT_EQ(panel_unreadable, std::string(h.status) == "unreadable") << once.out;
  EXPECT_EQ(panel_waiting, std::string(h.status) == "missing") << once.out;

  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  auto started = std::chrono::steady_clock::now();
  HttpAnswer answer = ask(port, get_request("/status.json"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_NE(answer.body.find(std::string("\"status\":\"") + h.status + "\""), std::string::npos)
      << answer.body;
  EventStream events;
  ASSERT_TRUE(open_events(events, port));
  EXPECT_TRUE(wait_for_event_text(events, std::string("\"status\":\"") + h.status + "\"", 2000))
      << events.text;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Plants, ScreenWebHostileTest,
    ::testing::Values(Hostile{"Fifo", Plant::kFifo, "unreadable"},
                      Hostile{"ThreeMegabytes", Plant::kHuge, "unreadable"},
                      Hostile{"Folder", Plant::kFolder, "unreadable"},
                      Hostile{"DanglingLink", Plant::kDanglingLink, "missing"},
                      Hostile{"LinkToAGoodFile", Plant::kLinkToAGoodFile, "ok"},
                      Hostile{"HalfWritten", Plant::kHalfWritten, "unreadable"}),
    case_name<Hostile>);

struct Mode {
  const char* name;
  std::vector<std::string> options;
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class ScreenWebEventsTest : public ScreenWebTest, public ::testing::WithParamInterface<Mode> {};

// Each rewrite reaches an open stream within a second, as does printdesk's
// start and end; nothing new means only an alive event now and then.
TEST_P(ScreenWebEventsTest, TheStreamFollowsTheFileAndTheLock) {
  constexpr int kWithinMs = 1000;
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start(run, GetParam().options);
  ASSERT_GT(port, 0) << run.out;
  EventStream events;
  ASSERT_TRUE(open_events(events, port));
  ASSERT_TRUE(wait_for_event_text(events, "text/event-stream")) << events.text;
  ASSERT_TRUE(wait_for_event_text(events, "retry: 2000\n\nevent: status\ndata: {\"now\":"))
      << events.text;
  ASSERT_TRUE(wait_for_event_text(events, "\"paper\":97,")) << events.text;

  replace_file(folder_, kStatus, kLater, kWritten + 1);
  EXPECT_TRUE(wait_for_event_text(events, "event: status\ndata: ", kWithinMs)) << events.text;
  EXPECT_TRUE(wait_for_event_text(events, "\"paper\":96,\"ink\":299100,", kWithinMs))
      << events.text;

  StandIn printdesk;
  ASSERT_TRUE(start_stand_in(printdesk, folder_));
  EXPECT_TRUE(wait_for_event_text(events, "\"running\":true", kWithinMs)) << events.text;
  kill_stand_in(printdesk);
  EXPECT_TRUE(wait_for_event_text(events, "\"running\":false", kWithinMs)) << events.text;

  std::filesystem::remove(folder_ / kStatus);
  EXPECT_TRUE(wait_for_event_text(events, "\"status\":\"missing\"", kWithinMs)) << events.text;
  // The same text again is no news.
  std::size_t before = events.text.size();
  replace_file(folder_, kStatus, kLater, kWritten + 1);
  EXPECT_TRUE(wait_for_event_text(events, "\"paper\":96,", kWithinMs)) << events.text;
  // (Looked for over two of the server's looks at the lock, 50 ms each
  // here, and ten of its looks at the file with --poll.)
  replace_file(folder_, kStatus, kLater, kWritten + 1);
  EXPECT_FALSE(wait_for_event_text(events, "event: status", 100))
      << events.text.substr(before);
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenWebEventsTest,
                         ::testing::Values(Mode{"Notices", {}}, Mode{"Poll", {"--poll"}}),
                         case_name<Mode>);

// Streams are bounded (to half the connections the descriptors allow: 24
// of the 48 that 64 leave here) so that the rest is always answered; one
// more is told when to try again, and a stream closed gives its place back
// at once.
TEST_F(ScreenWebTest, TooManyStreamsAreTurnedAway) {
  constexpr int kMostTried = 100;
  LiveRun run;
  int port = start_as(run, kScreen, "-n 64");
  ASSERT_GT(port, 0) << run.out;
  std::vector<std::unique_ptr<EventStream>> streams;
  std::string refused;
  for (int i = 0; i < kMostTried && refused.empty(); ++i) {
    auto stream = std::make_unique<EventStream>();
    ASSERT_TRUE(open_events(*stream, port));
    ASSERT_TRUE(wait_for_event_text(*stream, "\r\n\r\n")) << i;
    if (stream->text.rfind("HTTP/1.1 200 ", 0) == 0) {
      streams.push_back(std::move(stream));
    } else {
      wait_for_stream_end(*stream, 2000);
      refused = stream->text;
    }
  }
  EXPECT_EQ(streams.size(), 24u);
  EXPECT_EQ(refused.rfind("HTTP/1.1 503 ", 0), 0u) << refused;
  EXPECT_NE(refused.find("\r\nRetry-After: 5\r\n"), std::string::npos) << refused;
  EXPECT_NE(refused.find("too many event streams open; /status.json has the same state"),
            std::string::npos)
      << refused;
  EXPECT_EQ(ask(port, get_request("/status.json")).status, 200);
  streams.pop_back();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    EventStream attempt;
    ASSERT_TRUE(open_events(attempt, port));
    if (wait_for_event_text(attempt, "event: status", 1000)) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << attempt.text;
  }
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

struct HostCase {
  const char* name;
  std::string request;  // PORT stands for the server's port
  int status;
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class ScreenWebHostTest : public ScreenWebTest, public ::testing::WithParamInterface<HostCase> {};

std::string with_port(std::string text, int port) {
  for (std::size_t at; (at = text.find("PORT")) != std::string::npos;) {
    text.replace(at, 4, std::to_string(port));
  }
  return text;
}

// A page of another origin that reaches the server under a name of its
// own (DNS rebinding) gets no state, no page and no stream.
TEST_P(ScreenWebHostTest, OnlyItsOwnNamesAreAnswered) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  HttpAnswer answer = ask(port, with_port(GetParam().request, port));
  EXPECT_EQ(answer.status, GetParam().status) << answer.head;
  if (GetParam().status != 200) {
    for (const char* secret : {"paper", folder_.c_str(), "userA", "<html", "event:"}) {
      EXPECT_EQ(answer.body.find(secret), std::string::npos) << secret << " in " << answer.body;
    }
  }
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ScreenWebHostTest,
    ::testing::Values(
        HostCase{"Address", get_request("/status.json", "GET", "127.0.0.1:PORT"), 200},
        HostCase{"Localhost", get_request("/status.json", "GET", "localhost:PORT"), 200},
        HostCase{"LocalhostInCapitals", get_request("/", "GET", "LOCALHOST:PORT"), 200},
        HostCase{"ForeignName", get_request("/status.json", "GET", "evil.example:PORT"), 421},
        HostCase{"ForeignNameWithoutPort", get_request("/status.json", "GET", "evil.example"), 421},
        HostCase{"ForeignNameForThePage", get_request("/", "GET", "evil.example:PORT"), 421},
        HostCase{"ForeignNameForTheStream", get_request("/events", "GET", "evil.example:PORT"), 421},
        HostCase{"AnotherAddress", get_request("/status.json", "GET", "127.0.0.2:PORT"), 421},
        HostCase{"Ipv6Loopback", get_request("/status.json", "GET", "[::1]:PORT"), 421},
        HostCase{"ForeignTarget",
                 "GET http://evil.example:PORT/status.json HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n",
                 421},
        HostCase{"OwnTarget",
                 "GET http://127.0.0.1:PORT/status.json HTTP/1.1\r\nHost: evil.example\r\n\r\n", 200},
        HostCase{"TwoHosts",
                 "GET /status.json HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nHost: evil.example\r\n\r\n",
                 400},
        HostCase{"NoHost", "GET /status.json HTTP/1.1\r\n\r\n", 400}),
    case_name<HostCase>);

// A server on another address answers to it and to the names given with
// --web-host, and to no other (a loopback one still to localhost).
TEST_F(ScreenWebTest, AnAddedNameIsAnswered) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start_as(run, kScreen, "", {"--web-host", "Printer.Office"}, "127.0.0.2:0");
  ASSERT_GT(port, 0) << run.out;
  EXPECT_NE(run.out.find(" at http://127.0.0.2:" + std::to_string(port) + "/ "), std::string::npos)
      << run.out;
  auto status_for = [port](const std::string& host) {
    return ask_over(connect_to_server(port, "127.0.0.2"), get_request("/status.json", "GET", host))
        .status;
  };
  EXPECT_EQ(status_for("printer.office:" + std::to_string(port)), 200);
  EXPECT_EQ(status_for("127.0.0.2:" + std::to_string(port)), 200);
  EXPECT_EQ(status_for("localhost:" + std::to_string(port)), 200);
  EXPECT_EQ(status_for("127.0.0.1:" + std::to_string(port)), 421);
  EXPECT_EQ(status_for("office:" + std::to_string(port)), 421);
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// Ranges and encodings asked for change nothing: each answer is the
// handler's bytes once, whole, as they are.
TEST_F(ScreenWebTest, TheHandlersBytesWhateverIsAsked) {
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  std::string ranges = "bytes=0-";
  for (int i = 1; i < 2700; ++i) ranges += ",0-";
  for (const char* path : {"/page.js", "/", "/page.css"}) {
    HttpAnswer plain = ask(port, get_request(path));
    ASSERT_EQ(plain.status, 200) << path;
    std::string asked = "GET " + std::string(path) +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: " + ranges +
                        "\r\nAccept-Encoding: gzip, deflate, br\r\n\r\n";
    HttpAnswer answer = ask(port, asked);
    EXPECT_EQ(answer.status, 200) << path << answer.head;
    EXPECT_EQ(answer.body, plain.body) << path;
    EXPECT_EQ(header_value(answer.head, "Content-Range"), "") << path;
    EXPECT_EQ(header_value(answer.head, "Content-Encoding"), "") << path;
    EXPECT_EQ(header_value(answer.head, "Accept-Ranges"), "") << path;
  }
  EventStream events;
  ASSERT_TRUE(open_events(events, port, 0,
                          "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip\r\n\r\n"));
  ASSERT_TRUE(wait_for_event_text(events, "event: status\ndata: {")) << events.text;
  EXPECT_EQ(header_value(events.text, "Content-Encoding"), "");
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// 1000 connections that send nothing and 200 that send a byte now and
// then cost the program no service: each of 20 requests beside them is
// answered at once (within a loose bound here; make bench measures it),
// and the held ones are still held, not dropped to make room. The real
// program, whose heads may take their real 5 s.
TEST_F(ScreenWebTest, HeldConnectionsDelayNoRequest) {
  raise_own_descriptor_limit();
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start_as(run, kRealScreen, "");
  ASSERT_GT(port, 0) << run.out;
  HeldConnections idle;
  HeldConnections slow;
  ASSERT_TRUE(hold_connections(idle, port, 1000));
  ASSERT_TRUE(hold_connections(slow, port, 200));
  const std::string head = "GET /status.json HTTP/1.1\r\nX-Slow: ";
  for (std::size_t round = 0; round < 20; ++round) {
    send_byte_each(slow, head, round);
    auto asked = std::chrono::steady_clock::now();
    HttpAnswer answer = ask(port, get_request("/status.json"), 2000);
    ASSERT_EQ(answer.status, 200) << round;
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2)) << round;
  }
  EXPECT_FALSE(closed_by_server(idle, 0, 50));
  EXPECT_FALSE(closed_by_server(idle, 999, 50));
  EXPECT_FALSE(closed_by_server(slow, 0, 50));
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// Past the connections its descriptors allow (128 less a spare: 96), the
// server closes the oldest connection that has sent no whole head for each
// new one, so that a client that asks at once is answered, though every
// connection comes from the one address.
TEST_F(ScreenWebTest, AtTheBoundTheOldestIdleConnectionsGoFirst) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start_as(run, kRealScreen, "-n 128");
  ASSERT_GT(port, 0) << run.out;
  HeldConnections idle;
  ASSERT_TRUE(hold_connections(idle, port, 300));
  HttpAnswer answer = ask(port, get_request("/status.json"));
  EXPECT_EQ(answer.status, 200) << answer.head;
  EXPECT_NE(answer.body.find("\"paper\":97"), std::string::npos) << answer.body;
  // Taken in the order they came, so all were taken before the request.
  EXPECT_TRUE(closed_by_server(idle, 0, 2000));
  EXPECT_TRUE(closed_by_server(idle, 150, 2000));
  EXPECT_FALSE(closed_by_server(idle, 299, 50));
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// A flood past the descriptors the server may have (128 here) hides no
// change of the file, and leaves nothing unreadable that is not: what is
// read during the flood and after it is the file's true state. The real
// program, which holds the flood's connections for its real 5 s.
TEST_F(ScreenWebTest, AFloodOfConnectionsHidesNoChange) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start_as(run, kRealScreen, "-n 128");
  ASSERT_GT(port, 0) << run.out;
  EventStream events;
  ASSERT_TRUE(open_events(events, port));
  ASSERT_TRUE(wait_for_event_text(events, "\"paper\":97,")) << events.text;
  {
    HeldConnections flood;
    ASSERT_TRUE(hold_connections(flood, port, 300));
    // Connections are taken in the order they came: once a request after
    // the flood is answered, the whole flood has been taken.
    HttpAnswer before = ask(port, get_request("/status.json"), 3000);
    EXPECT_NE(before.body.find("\"paper\":97,"), std::string::npos) << before.head;
    replace_file(folder_, kStatus, kLater, kWritten + 1);
    EXPECT_TRUE(wait_for_event_text(events, "\"paper\":96,", 2000)) << events.text;
    HttpAnswer during = ask(port, get_request("/status.json"), 3000);
    EXPECT_NE(during.body.find("\"status\":\"ok\""), std::string::npos) << during.body;
    EXPECT_NE(during.body.find("\"paper\":96,"), std::string::npos) << during.body;
  }
  HttpAnswer after = ask(port, get_request("/status.json"));
  EXPECT_NE(after.body.find("\"status\":\"ok\""), std::string::npos) << after.body;
  EXPECT_NE(after.body.find("\"paper\":96,"), std::string::npos) << after.body;
  // One more state, so that every event sent before it is in the stream's
  // text once it comes.
  replace_file(folder_, kStatus, "95\n299100\nuserA\n1\n0\nnotexist\n0\n", kWritten + 2);
  EXPECT_TRUE(wait_for_event_text(events, "\"paper\":95,", 2000)) << events.text;
  EXPECT_EQ(events.text.find("\"status\":\"unreadable\""), std::string::npos) << events.text;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// The same with the detailed status beside: the spare the server keeps
// covers its read too, so no state of the flood falls back to the seven
// lines alone.
TEST_F(ScreenWebTest, AFloodOfConnectionsLosesNoDetails) {
  SampleNames later;
  later.head = "userC";
  replace_file(folder_, kDetails, sample_details(), kWritten);
  replace_file(folder_, kStatus, "97\n299310\nuserA\n1\n0\nuserB\n1\n", kWritten);
  LiveRun run;
  int port = start_as(run, kRealScreen, "-n 128");
  ASSERT_GT(port, 0) << run.out;
  EventStream events;
  ASSERT_TRUE(open_events(events, port));
  ASSERT_TRUE(wait_for_event_text(events, "\"details\":{")) << events.text;
  {
    HeldConnections flood;
    ASSERT_TRUE(hold_connections(flood, port, 300));
    EXPECT_NE(ask(port, get_request("/status.json"), 3000).body.find("\"details\":{"),
              std::string::npos);
    replace_file(folder_, kDetails, sample_details(later), kWritten + 1);
    replace_file(folder_, kStatus, "97\n299310\nuserC\n1\n0\nuserB\n1\n", kWritten + 1);
    EXPECT_TRUE(wait_for_event_text(events, "\"printing\":{\"user\":\"userC\"", 2000))
        << events.text;
  }
  EXPECT_EQ(events.text.find("\"details\":null"), std::string::npos) << events.text;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// A whole office watching: every stream sees the change.
TEST_F(ScreenWebTest, ManyWatchersEachSeeAChange) {
  constexpr int kWatchers = 300;
  raise_own_descriptor_limit();
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  std::vector<std::unique_ptr<EventStream>> watchers;
  for (int i = 0; i < kWatchers; ++i) {
    watchers.push_back(std::make_unique<EventStream>());
    ASSERT_TRUE(open_events(*watchers.back(), port)) << i;
  }
  for (int i = 0; i < kWatchers; ++i) {
    ASSERT_TRUE(wait_for_event_text(*watchers[i], "\"paper\":97,")) << i << watchers[i]->text;
  }
  replace_file(folder_, kStatus, kLater, kWritten + 1);
  int saw = 0;
  for (int i = 0; i < kWatchers; ++i) {
    if (wait_for_event_text(*watchers[i], "\"paper\":96,", 5000)) ++saw;
  }
  EXPECT_EQ(saw, kWatchers);
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// A detailed status that agrees with kHeavy, its last jobs named with the
// longest names and messages it carries, of '<' (each six bytes escaped)
// and mark: a state of over 100 KB.
const std::string kHeavy = "50\n150000\nuserA\n1\n0\nuserB\n1\n";

std::string heavy_details(char mark) {
  std::string name = "\"" + std::string(254, '<') + mark + "\"";
  std::string message = "\"" + std::string(399, '<') + mark + "\"";
  std::string ended;
  for (int i = 0; i < 20; ++i) {
    ended += std::string(i > 0 ? "," : "") + "{\"user\":" + name + ",\"file\":" + name +
             ",\"output\":" + name + ",\"outcome\":\"printed\",\"message\":" + message +
             ",\"taken_ms\":500,\"ended_ms\":900}";
  }
  return "{\"format\":1,\"now_ms\":1000,\"status_file\":{\"paper\":50,\"ink\":150000,"
         "\"head_user\":\"userA\",\"printing\":1,\"stop\":0,\"next_user\":\"userB\","
         "\"next_sheets\":1},\"stock\":{\"paper\":50,\"ink\":150000,\"paper_capacity\":100,"
         "\"ink_capacity\":300000},\"printing\":null,\"queue\":[],\"ended\":[" + ended +
         "],\"refill\":null,\"last_message\":null}\n";
}

// Streams whose readers read nothing hoard nothing: others are served
// beside them, and each is closed once what waits to go out to it passes
// its bound (states of over 100 KB here, so that a few pass it).
TEST_F(ScreenWebTest, StreamsNobodyReadsAreClosed) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  std::vector<std::unique_ptr<EventStream>> silent;
  for (int i = 0; i < 8; ++i) {
    silent.push_back(std::make_unique<EventStream>());
    ASSERT_TRUE(open_events(*silent.back(), port, 4096)) << i;
  }
  EventStream reader;
  ASSERT_TRUE(open_events(reader, port));
  ASSERT_TRUE(wait_for_event_text(reader, "\"paper\":97,")) << reader.text;
  for (char mark : {'a', 'b', 'c', 'd'}) {
    replace_file(folder_, kDetails, heavy_details(mark), kWritten);
    replace_file(folder_, kStatus, kHeavy, kWritten);
    EXPECT_TRUE(wait_for_event_text(reader, std::string("\\u003c") + mark + "\",\"outcome\"", 5000))
        << mark;
    // And the rest of that event: a reader that stops in the middle of a
    // state this long is one that reads nothing, closed at the next event
    // once the system's buffers hold less than what is left of it.
    EXPECT_TRUE(wait_for_event_text(reader, "\n\n", 5000)) << mark;
  }
  for (std::size_t i = 0; i < silent.size(); ++i) {
    EXPECT_TRUE(wait_for_stream_end(*silent[i], 5000)) << i;
  }
  replace_file(folder_, kStatus, kLater, kWritten + 1);
  EXPECT_TRUE(wait_for_event_text(reader, "\"paper\":96,", 2000));
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// With no thread to be had for the server (a stack bigger than the memory
// allowed), the program says so and ends with 1, not with an abort.
TEST_F(ScreenWebTest, NoThreadToBeHadIsSaid) {
  if (PRINTDESK_SANITIZED) {
    GTEST_SKIP() << "built with a sanitizer, whose shadow memory needs more address space "
                    "than the limit leaves";
  }
  FinishedRun run = run_to_end({"/bin/sh", "-c", "ulimit -s 4000000 && ulimit -v 2000000 && "
                                "exec \"$0\" --web 127.0.0.1:0 \"$1\"",
                                kRealScreen, folder_.string()},
                               root_);
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("printdesk_screen: cannot serve on 127.0.0.1:"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("no thread could be started"), std::string::npos) << run.err;
}

// Ctrl-C, TERM or a hang-up end it at once, open streams and a request
// under way included; each stream is ended properly.
TEST_F(ScreenWebTest, StopsAtOnceWithStreamsAndRequestsOpen) {
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
    LiveRun run;
    int port = start(run);
    ASSERT_GT(port, 0) << run.out;
    EventStream first;
    EventStream second;
    ASSERT_TRUE(open_events(first, port));
    ASSERT_TRUE(open_events(second, port));
    ASSERT_TRUE(wait_for_event_text(first, "event: status"));
    ASSERT_TRUE(wait_for_event_text(second, "event: status"));
    EventStream half;  // a request that never ends
    ASSERT_TRUE(open_events(half, port));
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(stop_live(run, signo), 0) << signo;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << signo;
    EXPECT_TRUE(wait_for_stream_end(first, 1000));
    EXPECT_NE(first.text.find("\r\n0\r\n\r\n"), std::string::npos) << first.text;
    EXPECT_TRUE(wait_for_stream_end(second, 1000));
    // Nothing listens there any more.
    EXPECT_EQ(ask(port, get_request("/status.json"), 1000).status, 0);
  }
}

TEST_F(ScreenWebTest, APortTakenIsSaidAndNothingServed) {
  LiveRun first;
  int port = start(first);
  ASSERT_GT(port, 0) << first.out;
  std::string at = "127.0.0.1:" + std::to_string(port);
  FinishedRun second = run_to_end({kRealScreen, "--web", at, folder_.string()}, root_);
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, "printdesk_screen: cannot listen on " + at +
                            ": the port is taken, or the address is none of this machine's\n");
  EXPECT_EQ(ask(port, get_request("/status.json")).status, 200);
  EXPECT_EQ(stop_live(first, SIGTERM), 0);
}

TEST_F(ScreenWebTest, WritesNothingInTheFolder) {
  replace_file(folder_, kStatus, kBusy, kWritten);
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  for (const char* path : {"/", "/page.js", "/page.css", "/status.json"}) {
    EXPECT_EQ(ask(port, get_request(path)).status, 200) << path;
  }
  EventStream events;
  ASSERT_TRUE(open_events(events, port));
  ASSERT_TRUE(wait_for_event_text(events, "event: status"));
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{kStatus});
  EXPECT_EQ(modified_at(folder_ / kStatus), kWritten);
}

// The detailed status beside the status file, planted in every way a
// folder may hold one: used only when it is whole, a regular file of the
// folder, written with the status file and agreeing with it; never waited
// on.
enum class DetailsPlant {
  kAgreeing, kLinkToAgreeing, kDisagreeing, kStale, kHalfWritten, kFifo, kFolder, kHuge,
  kDanglingLink
};

struct DetailsCase {
  const char* name;
  DetailsPlant plant;
  bool used;
};

void PrintTo(const DetailsCase& c, std::ostream* os) { *os << c.name; }

class ScreenWebDetailsTest : public ScreenWebTest,
                             public ::testing::WithParamInterface<DetailsCase> {};

TEST_P(ScreenWebDetailsTest, UsedOnlyWhenWholeFreshAndAgreeing) {
  const DetailsCase& c = GetParam();
  const std::string seven = "97\n299310\nuserA\n1\n0\nuserB\n1\n";  // the sample's own
  std::filesystem::path path = folder_ / kDetails;
  switch (c.plant) {
    case DetailsPlant::kAgreeing:
      replace_file(folder_, kDetails, sample_details(), kWritten);
      break;
    case DetailsPlant::kLinkToAgreeing:
      replace_file(folder_, "elsewhere.json", sample_details(), kWritten);
      std::filesystem::create_symlink(folder_ / "elsewhere.json", path);
      break;
    case DetailsPlant::kDisagreeing:
      replace_file(folder_, kDetails, sample_details(), kWritten);
      replace_file(folder_, kStatus, "97\n299310\nuserA\n1\n0\nuserB\n3\n", kWritten);
      break;
    case DetailsPlant::kStale:
      replace_file(folder_, kDetails, sample_details(), kWritten - 60);
      break;
    case DetailsPlant::kHalfWritten:
      replace_file(folder_, kDetails, sample_details().substr(0, 300), kWritten);
      break;
    case DetailsPlant::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case DetailsPlant::kFolder:
      std::filesystem::create_directory(path);
      break;
    case DetailsPlant::kHuge:
      replace_file(folder_, kDetails, std::string(3 << 20, ' ') + sample_details(), kWritten);
      break;
    case DetailsPlant::kDanglingLink:
      std::filesystem::create_symlink(root_ / "gone", path);
      break;
  }
  if (!std::filesystem::exists(folder_ / kStatus)) replace_file(folder_, kStatus, seven, kWritten);
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  auto started = std::chrono::steady_clock::now();
  HttpAnswer answer = ask(port, get_request("/status.json"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_NE(answer.body.find("\"status\":\"ok\""), std::string::npos) << answer.body;
  EXPECT_EQ(answer.body.find("\"details\":{\"as_of_ms\":") != std::string::npos, c.used)
      << answer.body;
  EXPECT_EQ(answer.body.find("\"details\":null}") != std::string::npos, !c.used) << answer.body;
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Plants, ScreenWebDetailsTest,
    ::testing::Values(DetailsCase{"Agreeing", DetailsPlant::kAgreeing, true},
                      DetailsCase{"LinkToAgreeing", DetailsPlant::kLinkToAgreeing, true},
                      DetailsCase{"Disagreeing", DetailsPlant::kDisagreeing, false},
                      DetailsCase{"AMinuteOlder", DetailsPlant::kStale, false},
                      DetailsCase{"HalfWritten", DetailsPlant::kHalfWritten, false},
                      DetailsCase{"Fifo", DetailsPlant::kFifo, false},
                      DetailsCase{"Folder", DetailsPlant::kFolder, false},
                      DetailsCase{"ThreeMegabytes", DetailsPlant::kHuge, false},
                      DetailsCase{"DanglingLink", DetailsPlant::kDanglingLink, false}),
    case_name<DetailsCase>);

using printdesk::JsonValue;

// Beside printdesk itself, on the system's clock: the pace of its pages is
// what the progress and the forecasts are about.
class ScreenWebBesidePrintdeskTest : public ScreenWebTest {
 protected:
  void SetUp() override {
    ScreenWebTest::SetUp();
    replace_file(folder_, "letter.txt", numbered_words(45, "letter line"));  // 5 pages
    replace_file(folder_, "memo.txt", numbered_words(3, "memo line"));       // 1 page
    replace_file(folder_, "report.txt", numbered_words(15, "report line"));  // 2 pages
    replace_file(folder_, "huge.txt", numbered_words(1010, "huge line"));    // 101 pages
  }
};

// Three jobs queued behind a printing letter: /status.json lists them in
// order with their users, files, needs and forecasts, and the letter's
// page k of n, which the event stream follows page by page; once done,
// each is among the last jobs with its outcome, and every time foretold
// within a second of the one that came true.
TEST_F(ScreenWebBesidePrintdeskTest, TheQueueTheProgressAndTheEndedJobs) {
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  EventStream events;
  ASSERT_TRUE(open_events(events, port));
  LiveRun desk;
  ASSERT_TRUE(start_live(desk, {PRINTDESK_BINARY}, folder_, true));
  ASSERT_TRUE(send_input(desk, "2\nuserA letter.txt\nuserB memo.txt\nuserC report.txt\n"
                               "userA huge.txt\n"));
  std::optional<JsonValue> foretold = state_when(port, [](const JsonValue& s) {
    long long page = number_at(s, {"details", "printing", "page"});
    return count_at(s, {"details", "queue"}) == 3 &&
           !null_at(s, {"details", "queue", 2, "need"}) && page >= 1 && page < 4;
  }, 8000);
  ASSERT_TRUE(foretold.has_value()) << desk.out;
  const JsonValue& f = *foretold;
  EXPECT_EQ(text_at(f, {"state"}), "printing");
  EXPECT_EQ(text_at(f, {"details", "printing", "user"}), "userA");
  EXPECT_EQ(text_at(f, {"details", "printing", "file"}), "letter.txt");
  EXPECT_EQ(text_at(f, {"details", "printing", "stage"}), "printing");
  EXPECT_EQ(number_at(f, {"details", "printing", "pages"}), 5);
  const char* users[] = {"userB", "userC", "userA"};
  const char* files[] = {"memo.txt", "report.txt", "huge.txt"};
  const char* verdicts[] = {"prints", "prints", "refused"};
  const long long sheets[] = {1, 2, 101};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(number_at(f, {"details", "queue", i, "place"}), i + 1) << i;
    EXPECT_EQ(text_at(f, {"details", "queue", i, "user"}), users[i]) << i;
    EXPECT_EQ(text_at(f, {"details", "queue", i, "file"}), files[i]) << i;
    EXPECT_EQ(number_at(f, {"details", "queue", i, "need", "sheets"}), sheets[i]) << i;
    EXPECT_EQ(text_at(f, {"details", "queue", i, "forecast", "verdict"}), verdicts[i]) << i;
    long long starts = number_at(f, {"details", "queue", i, "forecast", "starts_at"});
    EXPECT_EQ(text_at(f, {"details", "queue", i, "forecast", "starts_time"}),
              clock_time(static_cast<std::time_t>(starts / 1000)))
        << i;
  }
  EXPECT_EQ(number_at(f, {"details", "queue", 2, "forecast", "short_sheets"}), 9);

  // Page by page, in order, to the last.
  for (long long page = number_at(f, {"details", "printing", "page"}) + 1; page <= 5; ++page) {
    EXPECT_TRUE(wait_for_event_text(
        events, "\"page\":" + std::to_string(page) + ",\"pages\":5,", 3000))
        << page;
  }

  std::optional<JsonValue> done = state_when(port, [](const JsonValue& s) {
    return count_at(s, {"details", "ended"}) == 4 && text_at(s, {"state"}) == "idle";
  }, 10000);
  ASSERT_TRUE(done.has_value()) << desk.out;
  const JsonValue& d = *done;
  EXPECT_TRUE(null_at(d, {"details", "printing"}));
  EXPECT_EQ(count_at(d, {"details", "queue"}), 0u);
  // Latest first: the huge job, the report, the memo, the letter.
  EXPECT_EQ(text_at(d, {"details", "ended", 0, "file"}), "huge.txt");
  EXPECT_EQ(text_at(d, {"details", "ended", 0, "outcome"}), "refused_paper");
  EXPECT_EQ(text_at(d, {"details", "ended", 0, "message"}),
            "Paper is not enough...Request Admin");
  EXPECT_EQ(text_at(d, {"details", "last_message", "text"}),
            "Paper is not enough...Request Admin");
  for (int i = 0; i < 3; ++i) {
    int ended = 2 - i;  // the memo is third from the latest
    EXPECT_EQ(text_at(d, {"details", "ended", ended, "file"}), files[i]) << i;
    if (i < 2) {
      EXPECT_EQ(text_at(d, {"details", "ended", ended, "outcome"}), "printed") << i;
    }
    // Foretold at one snapshot, come true at another: each dated by its
    // own file.
    EXPECT_LE(std::llabs(number_at(d, {"details", "ended", ended, "taken_at"}) -
                         number_at(f, {"details", "queue", i, "forecast", "starts_at"})),
              1000)
        << i;
    EXPECT_LE(std::llabs(number_at(d, {"details", "ended", ended, "ended_at"}) -
                         number_at(f, {"details", "queue", i, "forecast", "ends_at"})),
              1000)
        << i;
  }
  EXPECT_EQ(text_at(d, {"details", "ended", 3, "file"}), "letter.txt");
  EXPECT_EQ(text_at(d, {"details", "ended", 3, "outcome"}), "printed");
  EXPECT_LE(std::llabs(number_at(d, {"details", "ended", 3, "ended_at"}) -
                       number_at(f, {"details", "printing", "ends_at"})),
            1000);
  ASSERT_TRUE(send_input(desk, "return main\n4\n"));
  EXPECT_EQ(wait_for_end(desk), 0);
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

// printdesk killed mid-job: the state is no longer printing but what it
// was printing, how far it had come and when it stopped; nothing of it is
// foretold any more, and the stream says so within a second.
TEST_F(ScreenWebBesidePrintdeskTest, AfterKillNineNoPrintingState) {
  LiveRun run;
  int port = start(run);
  ASSERT_GT(port, 0) << run.out;
  EventStream events;
  ASSERT_TRUE(open_events(events, port));
  LiveRun desk;
  ASSERT_TRUE(start_live(desk, {PRINTDESK_BINARY}, folder_, true));
  ASSERT_TRUE(send_input(desk, "2\nuserA letter.txt\nuserB memo.txt\n"));
  // The kill waits for the queued job's measure: the rewrite that follows
  // the measure replaces the two status files one after the other, and a
  // kill between them leaves a detailed status the seven lines disagree
  // with, which the page rightly sets aside. The next rewrite is a page
  // away.
  ASSERT_TRUE(state_when(port, [](const JsonValue& s) {
    return number_at(s, {"details", "printing", "page"}) == 2 &&
           count_at(s, {"details", "queue"}) == 1 &&
           !null_at(s, {"details", "queue", 0, "need"}) && truth_at(s, {"running"});
  }, 5000).has_value()) << desk.out;
  stop_live(desk, SIGKILL);
  EXPECT_TRUE(wait_for_event_text(events, "\"running\":false", 1000)) << events.text;
  std::optional<JsonValue> gone = state_when(
      port, [](const JsonValue& s) { return !truth_at(s, {"running"}); }, 2000);
  ASSERT_TRUE(gone.has_value());
  EXPECT_EQ(text_at(*gone, {"presence"}).rfind("printdesk is not running in this folder", 0), 0u);
  const JsonValue& g = *gone;
  std::string when = clock_time(modified_at(folder_ / kStatus));
  long long page = number_at(g, {"details", "printing", "page"});
  EXPECT_GE(page, 2);
  EXPECT_EQ(text_at(g, {"state"}), "stopped");
  EXPECT_EQ(text_at(g, {"state_text"}), "printdesk stopped while printing userA's letter.txt, page " +
                                           std::to_string(page) + " of 5, at " + when);
  EXPECT_TRUE(null_at(g, {"details", "printing", "forecast"}));
  EXPECT_TRUE(null_at(g, {"details", "printing", "ends_at"}));
  EXPECT_TRUE(null_at(g, {"details", "queue", 0, "forecast"}));
  EXPECT_EQ(text_at(g, {"details", "queue", 0, "user"}), "userB");
  EXPECT_EQ(stop_live(run, SIGTERM), 0);
}

struct CommandLine {
  const char* name;
  std::vector<std::string> args;
  const char* err;
};

void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }

class ScreenWebCommandLineTest : public ScreenWebTest,
                                 public ::testing::WithParamInterface<CommandLine> {};

TEST_P(ScreenWebCommandLineTest, RefusesWithTheReason) {
  std::vector<std::string> args{kRealScreen};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  FinishedRun run = run_to_end(args, root_);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string("printdesk_screen: ") + GetParam().err +
                         "\nTry 'printdesk_screen --help' for more information.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Options, ScreenWebCommandLineTest,
    ::testing::Values(
        CommandLine{"NoPort", {"--web"}, "--web wants [ADDRESS:]PORT, as 8631 or 0.0.0.0:8631"},
        CommandLine{"NotAPort", {"--web", "desk"}, "--web wants a port from 0 to 65535, got 'desk'"},
        CommandLine{"PortTooHigh", {"--web=70000"}, "--web wants a port from 0 to 65535, got '70000'"},
        CommandLine{"Ipv6WithoutBrackets", {"--web", "::1:80"},
                    "--web wants an IPv6 address in brackets, as [::1]:8631, got '::1:80'"},
        CommandLine{"WithOnce", {"--once", "--web", "0"}, "--web and --once do not go together"}),
    case_name<CommandLine>);

}  // namespace
