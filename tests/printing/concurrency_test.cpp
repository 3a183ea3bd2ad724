// Many print requests through the console path against one worker, with
// stops and refills at random moments, on the fake clock and real threads.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <random>
#include <string>

#include "admin/refill.h"
#include "admin/user_table.h"
#include "console/print_control.h"
#include "printing/job_launch.h"
#include "printing/job_queue.h"
#include "printing/print_engine.h"
#include "printdesk/status_file.h"
#include "state/printer.h"
#include "state/state_change.h"
#include "support/engine_fixture.h"

using namespace printdesk;

namespace {

constexpr int kRequests = 400;

// Takes printer.lock for the one read, since job threads change arraysize meanwhile. The length
// may be out of date once returned, so it serves only for pacing.
int queue_length(Printer& printer) {
  MutexLock hold(printer.lock);
  return printer.arraysize;
}

class ConcurrencyTest : public EngineTest {};

TEST_F(ConcurrencyTest, EveryRequestEndsOnceAndTheStockAddsUp) {
  const JobThreadBody& job = program(kEnginePrograms[0]).job_thread;
  seed_users(printer.users);
  // Eight files of 11 to 18 lines, 11 characters a line: 121 to 198 ink each, and two sheets each
  // at ten lines a sheet.
  for (int i = 0; i < 8; ++i) {
    std::string text;
    for (int line = 0; line < 11 + i; ++line) text += "job " + std::to_string(i) + " line\n";
    write_file("job" + std::to_string(i) + ".txt", text);
  }
  // Small enough to run short: 30 sheets cover 15 of these two-sheet jobs, so refusals and refills
  // both matter over 400 requests.
  printer.Real_Ink_paper[0] = 30.0;
  printer.Real_Ink_paper[1] = 3000.0;
  const double paper_start = 30.0;
  const double ink_start = 3000.0;
  double paper_refilled = 0;
  double ink_refilled = 0;
  int missing_requests = 0;

  // The fixed seed repeats the same picks and actions in every run; only the interleaving of the
  // threads differs.
  std::mt19937 random(20261222);
  start_capture();
  auto console = std::async(std::launch::async, [&] {
    for (int i = 0; i < kRequests; ++i) {
      // 0 to 7 name the files written above, 8 one that does not exist.
      int pick = static_cast<int>(random() % 9);
      std::string file = pick == 8 ? "missing.txt" : "job" + std::to_string(pick) + ".txt";
      if (pick == 8) ++missing_requests;
      Print_Control(printer, PrintRequest{"userB", file}, job);
      int action = static_cast<int>(random() % 20);
      if (action == 0) Print_Control(printer, PrintRequest{"stop", "print"}, job);
      if (action == 1 || action == 2) {
        double paper;
        double ink;
        {
          MutexLock hold(printer.lock);
          paper = printer.Real_Ink_paper[0];
          ink = printer.Real_Ink_paper[1];
        }
        // Printing only lowers the stock, so these stay within capacity.
        double request[2] = {paper <= 90 ? 10.0 : 0.0, ink <= 299000 ? 777.0 : 0.0};
        // The totals below add up this copy, so they do not depend on what the call does with the
        // array it is handed.
        double requested[2] = {request[0], request[1]};
        // Action 1 refills paper alone and action 2 ink alone, so each total is tested apart from
        // the other.
        if (action == 1) requested[1] = request[1] = 0;
        else requested[0] = request[0] = 0;
        Refill_ink_paper(printer, request);
        paper_refilled += requested[0];
        ink_refilled += requested[1];
      }
      // Mostly let the worker catch up a little, as a typing user would;
      // now and then fire at once to fill the queue.
      if (random() % 4 != 0) {
        // Goes on once fewer than two jobs wait, or after 2000 naps, so a stuck worker cannot hold
        // the loop here forever.
        for (int tries = 0; tries < 2000 && queue_length(printer) >= 2; ++tries) {
          std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
      }
    }
    // Waited for inside the task, so the 120 seconds below cover the job threads too.
    wait_for_job_threads(printer);
  });
  ASSERT_EQ(console.wait_for(std::chrono::seconds(120)), std::future_status::ready)
      << "deadlock: the requests did not all end";
  console.get();
  std::string out = captured();

  // Every request ended in exactly one way.
  int overflowed = count_of(out, "OverFlow!\n");
  int refused = count_of(out, "not enough...Request Admin\n");
  int missing = count_of(out, "Not exist File!!.\n");
  int stopped_measuring = count_of(out, "was being measured; nothing of it was printed\n");
  std::vector<std::string> outputs = output_files();
  // A job that was admitted and then stopped counts by its output file, even an empty one.
  EXPECT_EQ(overflowed + refused + missing + stopped_measuring +
                static_cast<int>(outputs.size()),
            kRequests)
      << overflowed << " " << refused << " " << missing << " " << stopped_measuring << " "
      << outputs.size();
  // Not an equality: a request for missing.txt that meets a full queue is counted as an overflow
  // instead.
  EXPECT_LE(missing, missing_requests);
  EXPECT_EQ(count_of(out, "Cannot"), 0);

  // The stock moved by exactly what was printed and refilled.
  long long sheets = 0;
  long long characters = 0;
  for (const std::string& name : outputs) {
    Charged charged = charged_for(read_file(name));
    sheets += charged.sheets;
    characters += charged.ink;
  }
  // Exact comparison of doubles holds because all amounts are whole numbers: 30 + 10 - 2 gives
  // exactly 38.
  EXPECT_EQ(printer.Real_Ink_paper[0], paper_start + paper_refilled - sheets);
  EXPECT_EQ(printer.Real_Ink_paper[1], ink_start + ink_refilled - characters);
  EXPECT_GE(printer.Real_Ink_paper[0], 0.0);
  EXPECT_GE(printer.Real_Ink_paper[1], 0.0);

  // The printer is idle again.
  EXPECT_EQ(printer.arraysize, 0);
  EXPECT_EQ(printer.printing, 0);
  EXPECT_EQ(printer.Stop_Signal, 0);
  EXPECT_FALSE(printer.worker_running);
  EXPECT_EQ(printer.job_threads_alive, 0);
}

}  // namespace
