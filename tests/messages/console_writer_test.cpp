// The console writer with a reader that does not read: the console thread's
// text is handed to the writer thread, and the console thread goes on only
// once that very text is written, whatever was said before it; so a console
// nobody reads takes no further request.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include "messages/console_writer.h"

using namespace printdesk;

namespace {

TEST(ConsoleWriterTest, TheConsoleThreadGoesOnOnlyOnceItsOwnTextIsWritten) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  std::fflush(stdout);
  int saved_out = dup(STDOUT_FILENO);
  ASSERT_GE(saved_out, 0);
  dup2(pipe_ends[1], STDOUT_FILENO);
  close(pipe_ends[1]);

  // Its writer thread never ends, so it lives on.
  ConsoleWriter* console = new ConsoleWriter;
  const std::string before = "a job thread's message\n";
  const std::string own(1 << 18, 'c');  // four times what a pipe holds
  std::promise<void> said;
  std::future<void> returned = said.get_future();
  std::thread console_thread([&] {
    start_console_writer(*console);
    // Said first, by a thread that does not wait for it.
    std::thread([&] { write_text(*console, ConsoleText{false, before}); }).join();
    write_text(*console, ConsoleText{false, own});
    said.set_value();
  });
  // Nobody reads meanwhile: the console's text cannot be written whole.
  bool returned_unread =
      returned.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready;
  std::string got;
  char buffer[65536];
  // Read for at most 10 s: a writer that lost bytes would leave the read
  // waiting for them.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.size() < before.size() + own.size()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{pipe_ends[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  bool returned_read = returned.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (returned_read) console_thread.join(); else console_thread.detach();
  dup2(saved_out, STDOUT_FILENO);
  close(saved_out);
  close(pipe_ends[0]);

  EXPECT_FALSE(returned_unread) << "the console went on before its text was written";
  EXPECT_TRUE(returned_read);
  EXPECT_TRUE(got == before + own) << got.size() << " bytes, not the two texts in order";
}

}  // namespace
