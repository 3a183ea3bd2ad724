// A headless Chromium for the page's tests (and for screenshots of it),
// driven over its DevTools pipe (--remote-debugging-pipe: JSON messages
// ended by a NUL, commands on the child's fd 3, answers and events on its
// fd 4), with a fresh profile of its own; killed with the test at the
// latest. Over the pipe, as Chromium's --screenshot with
// --virtual-time-budget never ends on a page whose event stream stays open.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"

struct HeadlessBrowser {
  ChildProcess process;
  int to_browser = -1;
  int from_browser = -1;
  std::string pending;  // read but not yet taken
  int next_id = 1;
  std::string session;  // the page's, once one is open
  std::filesystem::path profile;
  std::filesystem::path log;  // the browser's own standard error

  HeadlessBrowser() = default;
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;
  ~HeadlessBrowser();
};

// chromium (or chromium-browser) on PATH; "" when there is none.
std::string find_chromium();

// Starts the browser with its profile and log in folder.
bool start_browser(HeadlessBrowser& browser, const std::string& chromium,
                   const std::filesystem::path& folder);

// Opens url in a new page and attaches to it; false when that fails.
bool open_page(HeadlessBrowser& browser, const std::string& url, int timeout_ms = 10000);

// Evaluates expression (which must give a string) in the page; the string,
// or "<no answer>" / "<error ...>".
std::string evaluate(HeadlessBrowser& browser, const std::string& expression,
                     int timeout_ms = 5000);

// Evaluates expression until it gives wanted or the time is up; the last
// answer.
std::string evaluate_until(HeadlessBrowser& browser, const std::string& expression,
                           const std::string& wanted, int timeout_ms = 5000);

// Lays the open page out as a screen of width x height CSS pixels (a
// phone's, a desktop's) in the light or dark colour scheme; false when the
// browser does not answer.
bool set_viewport(HeadlessBrowser& browser, int width, int height, bool dark = false);

// The open page as a PNG, as it shows now: empty when none came.
std::string capture_png(HeadlessBrowser& browser, int timeout_ms = 10000);

// What the browser wrote to its standard error, for a failure's message.
std::string browser_log(const HeadlessBrowser& browser);
