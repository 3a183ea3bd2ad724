// How much of a job's file is read to measure it: the admission check stops
// once the answer is known, and a waiting job's sheet need is measured once
// per state of its file, never by a status rewrite.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/print_control.h"
#include "printing/job_queue.h"
#include "printing/job_source.h"
#include "printing/line_reader.h"
#include "printing/measure.h"
#include "printing/print_engine.h"
#include "printdesk/status_file.h"
#include "printdesk/waiting_sheets.h"
#include "state/printer.h"
#include "support/engine_fixture.h"
#include "support/printed_measure.h"

using namespace printdesk;

namespace {

// Lines of 29 letters and a newline: 30 ink each.
std::string full_lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(29, 'a') + "\n";
  return text;
}

struct Admission {
  const char* what;
  int lines;
  double paper;
  double ink;
  const char* message;
  long long most_read;  // 0: the whole file is read
};

void PrintTo(const Admission& a, std::ostream* os) { *os << a.what; }

class AdmissionMeasureTest : public EngineTest,
                             public testing::WithParamInterface<Admission> {};

TEST_P(AdmissionMeasureTest, StopsReadingOnlyWhenBothNeedsExceedTheStock) {
  const Admission& a = GetParam();
  std::string text = full_lines(a.lines);
  write_file("job.txt", text);
  printer.Real_Ink_paper[0] = a.paper;
  printer.Real_Ink_paper[1] = a.ink;
  push_Queue(printer, PrintRequest{"userA", "job.txt"});
  printer.worker_running = true;
  start_capture();
  print(printer);
  EXPECT_EQ(captured(), std::string(a.message) + "\n\n");
  EXPECT_TRUE(output_files().empty());
  long long read = fake::bytes_read_from("job.txt");
  if (a.most_read == 0) {
    EXPECT_EQ(read, static_cast<long long>(text.size()));
  } else {
    EXPECT_LE(read, a.most_read) << "of " << text.size();
  }
  EXPECT_EQ(printer.Real_Ink_paper[0], a.paper);
  EXPECT_EQ(printer.Real_Ink_paper[1], a.ink);
}

INSTANTIATE_TEST_SUITE_P(
    Stock, AdmissionMeasureTest,
    testing::Values(
        // 300000 lines: 9000000 ink and 30000 sheets, beyond any stock. A
        // full stock is exceeded after 10001 lines (300 KB), a little one
        // within the first 64 KiB read.
        Admission{"both short, full stock", 300000, 100, 300000,
                  "Ink & Paper are not enough...Request Admin", 6 * 64 * 1024},
        Admission{"both short, little stock", 300000, 1, 10,
                  "Ink & Paper are not enough...Request Admin", 64 * 1024},
        // One need within the stock: the other decides the message, and only
        // the whole file tells.
        Admission{"only ink short", 990, 100, 100, "Ink is not enough...Request Admin", 0},
        Admission{"only paper short", 9000, 50, 300000,
                  "Paper is not enough...Request Admin", 0},
        // Both exceed the stock only in the file's last lines.
        Admission{"both short at the end", 3000, 299, 89999,
                  "Ink & Paper are not enough...Request Admin", 0}));

// A file with holes: a line, a hole up to 1 MiB, a line, and a hole up to
// 3 MiB and 17 bytes.
void write_sparse(const std::string& name) {
  write_file(name, "first\n");
  std::filesystem::resize_file(name, 1 << 20);
  std::ofstream(name, std::ios::binary | std::ios::app) << "after the hole\n";
  std::filesystem::resize_file(name, (3 << 20) + 17);
}

// Whether the platform passes over holes here, as the measure of a file of
// nothing but a hole shows.
bool holes_are_told() {
  write_file("probe", "");
  std::filesystem::resize_file("probe", 1 << 20);
  platform::File probe = open_job_file("probe");
  char byte;
  long long hole = 0;
  platform::read_file_data(probe, &byte, 1, &hole);
  probe.close();
  std::filesystem::remove("probe");
  return hole > 0;
}

using SparseFileTest = EngineTest;

TEST_F(SparseFileTest, AHoleMeasuresAsTheNulBytesItReadsAs) {
  write_sparse("sparse.txt");
  JobMeasure expected = measure_as_printed("sparse.txt");
  // "first\n"; 4128 whole reads of NULs, then 58 NULs and "after the hole\n"
  // in one; 8256 whole reads of NULs and one of 130.
  EXPECT_EQ(expected.lines, 1 + 4128 + 1 + 8256 + 1);
  platform::File source = open_job_file("sparse.txt");
  JobMeasure measured = measure_open_file(source);
  EXPECT_EQ(measured.lines, expected.lines);
  EXPECT_EQ(measured.ink, expected.ink);
  EXPECT_EQ(measured.sheets, expected.sheets);
  for (ScanWay way : scan_ways()) {
    JobMeasure got = scan_file("sparse.txt", way);
    EXPECT_EQ(got.lines, expected.lines) << scan_way_name(way);
    EXPECT_EQ(got.ink, expected.ink) << scan_way_name(way);
    EXPECT_EQ(got.sheets, expected.sheets) << scan_way_name(way);
  }
}

TEST_F(SparseFileTest, AFileOfGigabytesOfHoleIsRefusedWithoutReadingIt) {
  if (!holes_are_told()) GTEST_SKIP() << "holes are read byte by byte on this platform";
  write_file("zeros.txt", "");
  std::filesystem::resize_file("zeros.txt", 8LL << 30);
  push_Queue(printer, PrintRequest{"userA", "zeros.txt"});
  printer.worker_running = true;
  start_capture();
  print(printer);
  // Each read of a hole holds no text: no ink, but far more sheets than any
  // stock.
  EXPECT_EQ(captured(), "Paper is not enough...Request Admin\n\n");
  EXPECT_EQ(fake::bytes_read_from("zeros.txt"), 0);
  EXPECT_TRUE(output_files().empty());
}

TEST_F(SparseFileTest, AStopDuringTheAdmissionMeasureEndsItWithinOneRead) {
  // NUL bytes written out, not holes: read they must be, every one, unless
  // the stop ends the measure. Neither need exceeds the stock early (the
  // lines take no ink), so only the stop does.
  write_file("zeros.txt", std::string(4 << 20, '\0'));
  write_file("memo.txt", "memo\n");
  push_Queue(printer, PrintRequest{"userA", "zeros.txt"});
  push_Queue(printer, PrintRequest{"userB", "memo.txt"});
  printer.worker_running = true;
  fake::on_next_read([this] {
    Print_Control(printer, PrintRequest{"stop", "print"}, program(kEnginePrograms[1]).job_thread);
  });
  start_capture();
  print(printer);
  EXPECT_EQ(captured(),
            "The stop came while zeros.txt for userA was being measured; nothing of it was "
            "printed\n");
  EXPECT_LE(fake::bytes_read_from("zeros.txt"), static_cast<long long>(kJobBufferBytes));
  // The rest of the queue is skipped as after any stop: memo.txt is admitted
  // and prints nothing.
  EXPECT_EQ(output_files(), std::vector<std::string>{"20261222101500.txt"});
  EXPECT_EQ(read_file("20261222101500.txt"), "");
  EXPECT_EQ(printer.Real_Ink_paper[0], 100.0);
  EXPECT_EQ(printer.Real_Ink_paper[1], 300000.0);
  EXPECT_EQ(printer.Stop_Signal, 0);
}

using WaitingSheetsTest = EngineTest;

std::string line7(const std::string& status) {
  std::size_t end = status.size() - 1;
  return status.substr(status.rfind('\n', end - 1) + 1, end - status.rfind('\n', end - 1) - 1);
}

TEST_F(WaitingSheetsTest, MeasuredOncePerStateOfTheFileNeverByARewrite) {
  std::string text = full_lines(40000);  // 1.2 MB, 4000 sheets
  write_file("big.txt", text);
  push_Queue(printer, PrintRequest{"userA", "memo.txt"});
  push_Queue(printer, PrintRequest{"userB", "big.txt"});
  for (int i = 0; i < 3; ++i) measure_waiting_jobs(printer, status_file.sheets);
  for (int i = 0; i < 20; ++i) Screen_Interface(printer, status_file);
  EXPECT_EQ(fake::bytes_read_from("big.txt"), static_cast<long long>(text.size()));
  EXPECT_EQ(line7(read_file(kStatusFileName)), "4000");

  // Rewritten while it waits: the rewrite shows the last need known until a
  // job thread measures the new content, once.
  std::string longer = full_lines(40010);
  write_file("big.txt", longer);
  Screen_Interface(printer, status_file);
  EXPECT_EQ(line7(read_file(kStatusFileName)), "4000");
  EXPECT_EQ(fake::bytes_read_from("big.txt"), static_cast<long long>(text.size()));
  measure_waiting_jobs(printer, status_file.sheets);
  measure_waiting_jobs(printer, status_file.sheets);
  Screen_Interface(printer, status_file);
  EXPECT_EQ(line7(read_file(kStatusFileName)), "4001");
  EXPECT_EQ(fake::bytes_read_from("big.txt"),
            static_cast<long long>(text.size() + longer.size()));
}

TEST_F(WaitingSheetsTest, AFileBeingMeasuredIsLeftToItsMeasureNotWaitedFor) {
  std::string text = full_lines(25);
  write_file("report.txt", text);
  push_Queue(printer, PrintRequest{"userA", "memo.txt"});
  push_Queue(printer, PrintRequest{"userB", "report.txt"});
  // A second job thread asks while the first is in its first read of the
  // file: it finds the file under measure and goes on at once, neither
  // waiting for that measure nor reading the file again.
  std::thread second;
  std::future<bool> second_measured;
  fake::hold_at(platform::PausePoint::kSheetsBeingMeasured);
  fake::on_next_read([&second, &second_measured, this] {
    std::packaged_task<bool()> task([this] { return measure_waiting_jobs(printer, status_file.sheets); });
    second_measured = task.get_future();
    second = std::thread(std::move(task));
    ASSERT_TRUE(fake::wait_until_held(platform::PausePoint::kSheetsBeingMeasured));
    fake::release(platform::PausePoint::kSheetsBeingMeasured);
    // It ends while this measure is still under way.
    ASSERT_EQ(second_measured.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(second_measured.get());
    EXPECT_EQ(known_sheet_need(status_file.sheets, "report.txt"), 0);  // not known yet
  });
  EXPECT_TRUE(measure_waiting_jobs(printer, status_file.sheets));
  second.join();
  EXPECT_EQ(known_sheet_need(status_file.sheets, "report.txt"), 3);
  EXPECT_EQ(fake::bytes_read_from("report.txt"), static_cast<long long>(text.size()));
  Screen_Interface(printer, status_file);
  EXPECT_EQ(line7(read_file(kStatusFileName)), "3");
}

}  // namespace
