// printdesk and printdesk_screen side by side in a private tmux server, as a
// user would run them: the panel shows printdesk's state from its start, a
// job printed at printdesk's console while it prints, then idle with the
// paper it took; printdesk killed shows as not running within a second, its
// last state kept; q gives the terminal back as it was. Waits poll the
// panel against a deadline. The panel is the program itself, on its own
// intervals; printdesk is its build on the scaled clock, whose job of fifty
// pages prints in half a second.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/screen_process.h"
#include "support/screen_programs.h"

namespace {

const std::string kPrintdesk = PRINTDESK_SCALED_BINARY;

std::string find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::filesystem::path candidate = std::filesystem::path(folder) / program;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// One tmux server of the test's own, ended with the test whatever happens.
struct TmuxServer {
  std::string tmux;
  std::filesystem::path socket;
  std::filesystem::path folder;

  FinishedRun run(std::vector<std::string> args) const {
    args.insert(args.begin(), {tmux, "-S", socket.string(), "-f", "/dev/null"});
    return run_to_end(args, folder);
  }
  std::string capture(const std::string& target, bool with_colours = false) const {
    std::vector<std::string> args{"capture-pane", "-p", "-t", target};
    if (with_colours) args.push_back("-e");
    return run(args).out;
  }
  std::string show(const std::string& target, const std::string& format) const {
    return run({"display-message", "-p", "-t", target, format}).out;
  }
  // Polls the pane until text shows up in it; the last capture otherwise.
  bool wait_for(const std::string& target, const std::string& text, std::string* last,
                int timeout_ms = 15000) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      *last = capture(target);
      if (last->find(text) != std::string::npos) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~TmuxServer() { run({"kill-server"}); }
};

bool wait_for_file(const std::filesystem::path& file, int timeout_ms = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string whole_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct FolderRemoval {
  std::filesystem::path folder;
  ~FolderRemoval() { std::filesystem::remove_all(folder); }
};

TEST(ScreenTmuxTest, ThePanelFollowsAJobPrintedAtTheConsole) {
  std::string tmux = find_on_path("tmux");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed, so no terminal can be watched";

  std::filesystem::path root = make_temp_folder("screen-tmux");
  FolderRemoval removal{root};  // ends after the server, which works in it
  std::filesystem::path desk = root / "desk";
  std::filesystem::create_directory(desk);
  std::string letter;
  for (int i = 1; i <= 500; ++i) letter += "line " + std::to_string(i) + " of the letter\n";
  replace_file(desk, "letter.txt", letter);

  // The screen runs in a shell that notes the terminal modes around it and
  // then stays, so the pane can still be asked about its cursor.
  replace_file(root, "screen.sh",
               "unset NO_COLOR\n"
               "stty -g > " + quoted((root / "modes-before").string()) + "\n" +
                   quoted(kRealScreen) + "\n"
                   "echo $? > " + quoted((root / "screen-status.tmp").string()) + "\n"
                   "stty -g > " + quoted((root / "modes-after").string()) + "\n"
                   "mv " + quoted((root / "screen-status.tmp").string()) + " " +
                   quoted((root / "screen-status").string()) + "\n"
                   "exec sleep 600\n");
  TmuxServer server{tmux, root / "sock", root};
  ASSERT_EQ(server.run({"new-session", "-d", "-x", "80", "-y", "24", "-s", "desk", "-n",
                        "console", "-c", desk.string(), "exec " + quoted(kPrintdesk)})
                .exit_status,
            0);
  // The panel starts once printdesk has claimed its folder and written its
  // state: printdesk's tries at the claim, on the scaled clock, would last
  // no longer than a panel's look at it.
  ASSERT_TRUE(wait_for_file(desk / "Screen_Interface.txt"));
  ASSERT_EQ(server.run({"new-window", "-d", "-t", "desk:", "-n", "screen", "-c",
                        desk.string(), "sh " + quoted((root / "screen.sh").string())})
                .exit_status,
            0);
  const std::string console = "desk:console";
  const std::string screen = "desk:screen";
  std::string seen;

  // printdesk writes its state at start, before its menu.
  ASSERT_TRUE(server.wait_for(screen, "head   none\n", &seen)) << seen;
  const std::string running = "printdesk in " + desk.string() + "\n"
                              "printdesk is running; status as of ";
  ASSERT_EQ(seen.substr(0, running.size()), running) << seen;
  EXPECT_EQ(seen.substr(seen.find('\n', running.size()) + 1,
                        seen.find("head") - seen.find('\n', running.size()) - 1),
            "paper  [####################]  100 / 100 sheets\n"
            "ink    [####################]  300000 / 300000  100%\n"
            "state  idle\n")
      << seen;
  EXPECT_EQ(server.show(screen, "#{alternate_on} #{cursor_flag}"), "1 0\n");
  // On a terminal the header is bold.
  EXPECT_NE(server.capture(screen, true).find("\x1b[1m"), std::string::npos);

  ASSERT_TRUE(server.wait_for(console, "4. Exit Programm", &seen)) << seen;
  server.run({"send-keys", "-t", console, "2", "Enter"});
  ASSERT_TRUE(server.wait_for(console, "Input : UserName", &seen)) << seen;
  server.run({"send-keys", "-t", console, "userA letter.txt", "Enter"});

  // The letter's fifty pages take half a second; the panel shows it printing,
  // from printdesk's detailed status: its file and how far it is.
  ASSERT_TRUE(server.wait_for(screen, "state  printing\nhead   userA letter.txt -> ", &seen))
      << seen;
  EXPECT_NE(seen.find(" of 50, line "), std::string::npos) << seen;
  // Once the run ends: idle, with the paper it took, and the letter among the
  // last jobs, printed.
  ASSERT_TRUE(server.wait_for(screen, "state  idle\n", &seen)) << seen;
  EXPECT_NE(seen.find("paper  [##########..........]   50 / 100 sheets\n"), std::string::npos)
      << seen;
  EXPECT_NE(seen.find("head   none\nnext   none\nlast   "), std::string::npos) << seen;
  EXPECT_NE(seen.find(" userA letter.txt printed\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("printdesk is running; status as of "), std::string::npos) << seen;

  // printdesk killed, with no chance to say anything: the panel says so
  // within a second, and keeps the last state with its time.
  std::string desk_pid = server.show(console, "#{pane_pid}");
  ASSERT_EQ(::kill(std::stoi(desk_pid), SIGKILL), 0);
  std::string status_time = clock_time(modified_at(desk / "Screen_Interface.txt"));
  ASSERT_TRUE(server.wait_for(screen,
                              "printdesk is not running in this folder; last state as of " +
                                  status_time + "\n",
                              &seen, 1500))
      << seen;
  EXPECT_NE(seen.find("state  idle\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("   50 / 100 sheets\n"), std::string::npos) << seen;

  server.run({"send-keys", "-t", screen, "q"});
  ASSERT_TRUE(wait_for_file(root / "screen-status"));
  EXPECT_EQ(whole_file(root / "screen-status"), "0\n");
  EXPECT_EQ(whole_file(root / "modes-after"), whole_file(root / "modes-before"));
  EXPECT_EQ(server.show(screen, "#{alternate_on} #{cursor_flag}"), "0 1\n");
}

}  // namespace
