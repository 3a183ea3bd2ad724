// page_screenshot URL OUT.png [WIDTH [HEIGHT]] [--dark] [--full]: the status
// page (or any page) as headless Chromium shows it, once its first state
// has come, at WIDTH x HEIGHT CSS pixels (1000 x 800 unless given), the
// whole page's height with --full. Over the DevTools pipe
// (support/headless_browser.h), which an open event stream does not keep
// from ending as it does Chromium's own --screenshot. Status 0 when OUT.png
// was written.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_browser.h"

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "page_screenshot: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> numbers;
  std::vector<std::string> names;
  bool dark = false;
  bool full = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--dark") {
      dark = true;
    } else if (arg == "--full") {
      full = true;
    } else if (names.size() < 2) {
      names.push_back(arg);
    } else {
      numbers.push_back(arg);
    }
  }
  if (names.size() != 2 || numbers.size() > 2) {
    std::fprintf(stderr, "usage: page_screenshot URL OUT.png [WIDTH [HEIGHT]] [--dark] [--full]\n");
    return 2;
  }
  int width = numbers.size() > 0 ? std::atoi(numbers[0].c_str()) : 1000;
  int height = numbers.size() > 1 ? std::atoi(numbers[1].c_str()) : 800;
  if (width < 100 || height < 100) return fail("WIDTH and HEIGHT are 100 pixels at least");

  std::string chromium = find_chromium();
  if (chromium.empty()) return fail("no chromium on PATH");
  char pattern[] = "/tmp/page-screenshot-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return fail("no temporary folder");
  std::filesystem::path folder = pattern;
  int status = 1;
  {
    HeadlessBrowser browser;
    if (!start_browser(browser, chromium, folder)) {
      std::filesystem::remove_all(folder);
      return fail("chromium did not start");
    }
    if (!open_page(browser, names[0]) || !set_viewport(browser, width, height, dark)) {
      std::fprintf(stderr, "%s", browser_log(browser).c_str());
      std::filesystem::remove_all(folder);
      return fail("the page did not open");
    }
    // The status page fills itself in from its first event.
    evaluate_until(browser, "String(document.body && document.body.dataset.status !== 'connecting')",
                   "true", 10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (full) {
      int whole = std::atoi(
          evaluate(browser, "String(document.documentElement.scrollHeight)").c_str());
      if (whole > height) set_viewport(browser, width, whole, dark);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::string png = capture_png(browser);
    if (png.empty()) {
      std::fprintf(stderr, "page_screenshot: no picture came\n");
    } else {
      std::ofstream out(names[1], std::ios::binary);
      out.write(png.data(), static_cast<std::streamsize>(png.size()));
      status = out.good() ? 0 : fail("cannot write " + names[1]);
    }
  }
  std::filesystem::remove_all(folder);
  return status;
}
