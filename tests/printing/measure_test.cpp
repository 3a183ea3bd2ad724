#include "printing/measure.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "printing/job_source.h"
#include "printing/line_reader.h"
#include "printing/measure_scan.h"
#include "state/printer.h"
#include "support/engine_fixture.h"
#include "support/printed_measure.h"

using namespace printdesk;

namespace {

struct Fixture {
  const char* what;
  std::string text;
  int ink;
  int lines;
  int sheets;
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.what; }

class MeasureTest : public EngineTest, public testing::WithParamInterface<Fixture> {};

TEST_P(MeasureTest, CountsInkLinesAndSheets) {
  const Fixture& f = GetParam();
  write_file("job.txt", f.text);
  EXPECT_EQ(Count_Char("job.txt"), f.ink);
  EXPECT_EQ(Count_Low("job.txt"), f.lines);
  EXPECT_EQ(Count_needpaper("job.txt"), f.sheets);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MeasureTest,
    testing::Values(
        Fixture{"empty", "", 0, 0, 0},
        Fixture{"ten lines", std::string(10, '\n'), 10, 10, 1},
        Fixture{"eleven lines", std::string(11, '\n'), 11, 11, 2},
        Fixture{"twelve lines", numbered_lines(12), 9 * 7 + 3 * 8, 12, 2},
        Fixture{"twenty-one lines", std::string(21, '\n'), 21, 21, 3},
        // Only the first 30 characters count; the newline lies beyond them.
        Fixture{"forty letters", std::string(40, 'a') + "\n", 30, 1, 1},
        Fixture{"twenty-nine letters", std::string(29, 'a') + "\n", 30, 1, 1},
        // Blanks take ink like every other character.
        Fixture{"letters and blanks", "a b\n", 4, 1, 1},
        Fixture{"only blanks", "     \n", 6, 1, 1},
        Fixture{"a tab", "\tx\n", 3, 1, 1},
        // Read as 254 and 46 characters: two lines of 30 each.
        Fixture{"300 letters", std::string(300, 'x'), 60, 2, 1},
        Fixture{"254 letters and newline", std::string(254, 'x') + "\n", 31, 2, 1},
        // A NUL ends the text of its read; what follows in it is not measured.
        Fixture{"a NUL", std::string("ab\0cd\nef\n", 9), 5, 2, 1},
        Fixture{"NUL first", std::string("\0abc\n", 5), 0, 1, 1},
        Fixture{"final line without newline", "one\ntwo", 7, 2, 1}));

TEST_F(EngineTest, UnopenableFilesMeasureZero) {
  EXPECT_EQ(Count_Char("missing.txt"), 0);
  EXPECT_EQ(Count_Low("missing.txt"), 0);
  EXPECT_EQ(Count_needpaper("missing.txt"), 0);
  std::filesystem::create_directory("folder.txt");
  EXPECT_EQ(Count_needpaper("folder.txt"), 0);
}

TEST_F(EngineTest, LongFileNamesAreMeasured) {
  write_file("quarterly-report.txt", numbered_lines(25));
  EXPECT_EQ(Count_needpaper("quarterly-report.txt"), 3);
}

TEST_F(EngineTest, LinesBeyondTheReadBufferAreCountedWhole) {
  // Lines that straddle the reader's buffer are still read as one.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += std::string(1 + i % 40, 'z') + "\n";
  write_file("big.txt", text);
  long long ink = 0;
  for (int i = 0; i < 20000; ++i) ink += std::min(2 + i % 40, 30);
  EXPECT_EQ(Count_Low("big.txt"), 20000);
  EXPECT_EQ(Count_Char("big.txt"), ink);
  EXPECT_EQ(Count_needpaper("big.txt"), 2000);
}

TEST(SaturateToInt, CountsBeyondIntStopAtIntMax) {
  EXPECT_EQ(saturate_to_int(5), 5);
  EXPECT_EQ(saturate_to_int(INT_MAX), INT_MAX);
  EXPECT_EQ(saturate_to_int(3LL * INT_MAX), INT_MAX);
}

TEST_F(EngineTest, ComparisonsTruncateTheStock) {
  printer.Real_Ink_paper[1] = 9.9;
  EXPECT_EQ(Compare_RealInk(printer, 9), 1);
  EXPECT_EQ(Compare_RealInk(printer, 10), 0);
  printer.Real_Ink_paper[1] = -0.5;  // truncates to 0
  EXPECT_EQ(Compare_RealInk(printer, 0), 1);
  printer.Real_Ink_paper[1] = -3.0;
  EXPECT_EQ(Compare_RealInk(printer, 0), 0);
  printer.Real_Ink_paper[0] = 2.0;
  EXPECT_EQ(Compare_RealPaper(printer, 2), 1);
  EXPECT_EQ(Compare_RealPaper(printer, 3), 0);
}

}  // namespace

// What the printer reads: the measure must agree with it line for line.
TEST_F(EngineTest, MeasureAgreesWithThePrintersReadsOnAnyBytes) {
  // Lines around the 254-byte read and the 64 KiB buffer, with NULs at the
  // edges of reads, in random files of up to 300 KiB.
  std::mt19937 random(20261222);
  const int lengths[] = {0, 1, 29, 30, 31, 252, 253, 254, 255, 507, 508, 509, 70000};
  for (int round = 0; round < 60; ++round) {
    std::string text;
    std::size_t size = random() % (300 * 1024);
    while (text.size() < size) {
      int length = lengths[random() % std::size(lengths)];
      std::string line(static_cast<std::size_t>(length), 'a' + random() % 26);
      if (length > 0 && random() % 4 == 0) line[random() % length] = '\0';
      if (length > 0 && random() % 8 == 0) line[length - 1] = '\0';
      text += line;
      if (random() % 5 != 0) text += '\n';
    }
    write_file("job.txt", text);
    JobMeasure expected = measure_as_printed("job.txt");
    platform::File source = open_job_file("job.txt");
    JobMeasure measured = measure_open_file(source);
    ASSERT_EQ(measured.lines, expected.lines) << "round " << round;
    ASSERT_EQ(measured.ink, expected.ink) << "round " << round;
    ASSERT_EQ(measured.sheets, expected.sheets) << "round " << round;
    // Every search the processor has, the plain one among them.
    for (ScanWay way : scan_ways()) {
      JobMeasure got = scan_file("job.txt", way);
      ASSERT_EQ(got.lines, expected.lines) << "round " << round << " " << scan_way_name(way);
      ASSERT_EQ(got.ink, expected.ink) << "round " << round << " " << scan_way_name(way);
      ASSERT_EQ(got.sheets, expected.sheets) << "round " << round << " " << scan_way_name(way);
    }
  }
}

namespace {

// The text scanned the given way in pieces cut at the given places, each
// piece in a buffer of exactly its size, so that a search reading past the
// end of a piece reads past its buffer (which AddressSanitizer tells).
JobMeasure scan_pieces(const std::string& text, std::vector<std::size_t> cuts, ScanWay way) {
  Scan scan;
  cuts.push_back(text.size());
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    if (cut > from) {
      std::vector<char> piece(text.begin() + static_cast<std::ptrdiff_t>(from),
                              text.begin() + static_cast<std::ptrdiff_t>(cut));
      add_bytes_by(scan, piece.data(), piece.size(), way);
      from = cut;
    }
  }
  if (scan.open_bytes > 0) close_read(scan);
  scan.measure.sheets = (scan.measure.lines + kLinesPerSheet - 1) / kLinesPerSheet;
  return scan.measure;
}

// The vector searches count short lines 64 bytes at a time and look for
// NULs 256 bytes at a time (AVX2), and go stop by stop where a NUL is or
// the read in progress may reach 254 bytes. Their edges: a line of the
// given length starting shift bytes into the text, with a NUL at nul_at
// of it (or none), among short lines, twice, so that the quick way is left
// and taken again. A long line holds the control characters 0x02 and 0x08,
// where the coarse look that passes over long lines stops in vain.
std::string edge_text(int shift, int length, int nul_at) {
  std::string text;
  if (shift > 0) text = std::string(static_cast<std::size_t>(shift - 1), 'p') + "\n";
  std::string line(static_cast<std::size_t>(length), 'l');
  for (std::size_t at = 300; at + 200 < line.size(); at += 400) {
    line[at] = '\x02';
    line[at + 200] = '\x08';
  }
  if (nul_at >= 0 && nul_at < length) line[static_cast<std::size_t>(nul_at)] = '\0';
  std::string short_lines;
  for (int i = 0; i < 12; ++i) short_lines += std::string(20 + 3 * i, 'a' + i) + "\n";
  text += line + "\n" + short_lines + line + short_lines;
  return text;
}

constexpr int kEdgeLengths[] = {0,   1,   29,  30,  31,  63,  64,  65,  127, 128, 129, 189, 190,
                                191, 192, 253, 254, 255, 256, 257, 507, 508, 509, 1000, 3000};

bool same_measure(const JobMeasure& a, const JobMeasure& b) {
  return a.lines == b.lines && a.ink == b.ink && a.sheets == b.sheets;
}

std::string describe(const JobMeasure& m) {
  return std::to_string(m.lines) + " lines, " + std::to_string(m.ink) + " ink";
}

}  // namespace

TEST_F(EngineTest, EveryScanAgreesWhereLinesAndNulsMeetTheEdgesOfBlocksAndReads) {
  for (int length : kEdgeLengths) {
    std::string all;
    for (int shift = 0; shift <= 64; ++shift) {
      // No NUL; one first, at the 30th and 31st byte, last; and one at the
      // text's 64th, 256th and 257th byte, the edges of a block and of four.
      for (int nul_at : {-1, 0, 29, 30, length - 1, 63 - shift, 255 - shift, 256 - shift}) {
        std::string text = edge_text(shift, length, nul_at);
        all += text;
        JobMeasure expected = scan_pieces(text, {}, ScanWay::kPlain);
        for (ScanWay way : scan_ways()) {
          JobMeasure got = scan_pieces(text, {}, way);
          ASSERT_TRUE(same_measure(got, expected))
              << scan_way_name(way) << ", line of " << length << " at " << shift << ", NUL at "
              << nul_at << ": " << describe(got) << ", not " << describe(expected);
        }
      }
    }
    // And all of them as one file, as the printer reads it.
    write_file("edges.txt", all);
    JobMeasure printed = measure_as_printed("edges.txt");
    platform::File source = open_job_file("edges.txt");
    JobMeasure measured = measure_open_file(source);
    ASSERT_TRUE(same_measure(measured, printed))
        << "lines of " << length << ": " << describe(measured) << ", printed "
        << describe(printed);
    ASSERT_TRUE(same_measure(scan_pieces(all, {}, ScanWay::kPlain), printed))
        << "lines of " << length;
  }
}

TEST(ScanAcrossReads, AReadEndingAnywhereLeavesTheMeasureAsInOneRead) {
  // Short lines, a long line, NULs and reads of 254 bytes, cut in two (and
  // in three, with a piece of one byte) at every place in the first 1200
  // bytes.
  std::string text = edge_text(5, 300, 40) + edge_text(17, 254, -1) + edge_text(0, 60, 59);
  ASSERT_GT(text.size(), 1200u);
  JobMeasure whole = scan_pieces(text, {}, ScanWay::kPlain);
  for (ScanWay way : scan_ways()) {
    for (std::size_t cut = 0; cut < 1200; ++cut) {
      JobMeasure two = scan_pieces(text, {cut}, way);
      ASSERT_TRUE(same_measure(two, whole)) << scan_way_name(way) << ", cut at " << cut << ": "
                                            << describe(two) << ", not " << describe(whole);
      JobMeasure three = scan_pieces(text, {cut, cut + 1}, way);
      ASSERT_TRUE(same_measure(three, whole))
          << scan_way_name(way) << ", cut at " << cut << " and " << cut + 1;
    }
  }
}

TEST_F(EngineTest, AWholeMeasureAgreesWhereItsReadsEndMidLine) {
  // A whole measure reads 256 KiB at a time: lines of 508 and 509 bytes,
  // with a NUL, across every 64 KiB of the file, so across the ends of its
  // reads too.
  std::string text;
  while (text.size() < 3 * 256 * 1024) {
    std::size_t next_edge = (text.size() / (64 * 1024) + 1) * 64 * 1024;
    std::size_t before = next_edge - text.size();
    if (before > 600) {
      text += std::string(std::min<std::size_t>(before - 600, 45), 'w') + "\n";
    } else {
      std::string line(text.size() % 2 == 0 ? 508 : 509, 'L');
      line[before % line.size()] = '\0';
      text += line + "\n";
    }
  }
  write_file("reads.txt", text);
  JobMeasure printed = measure_as_printed("reads.txt");
  platform::File source = open_job_file("reads.txt");
  JobMeasure measured = measure_open_file(source);
  EXPECT_TRUE(same_measure(measured, printed))
      << describe(measured) << ", printed " << describe(printed);
}
