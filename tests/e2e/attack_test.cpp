// Names planted in the folder the programs print in, as an attacker would:
// links, a hard link and FIFOs where the status file's temporaries or job
// files go. Nothing outside the folder may change, no run may hang, and a
// job prints only from a regular file inside the folder. On the scaled
// clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/console_text.h"
#include "support/engine_fixture.h"
#include "support/printouts.h"
#include "support/program_launch.h"
#include "support/program_run.h"

using namespace printdesk;

namespace {

namespace fs = std::filesystem;

const std::string kMemo = "memo line 1\nmemo line 2\nmemo line 3\n";
const std::string kNotExist = "Not exist File!!.\n\n";

struct Attack {
  std::string what;
  std::string program;  // "printdesk" or "printdesk_basic"
  // Shell commands run in the folder just before the program replaces the
  // shell (so $$ is the program's process id); $OUT is the outside folder.
  std::string plant;
  std::string input;
  std::string out;
  std::vector<std::string> printed;  // the sources of the outputs, in order
};

void PrintTo(const Attack& a, std::ostream* os) { *os << a.program << ": " << a.what; }

// What a folder holds, links as links: name -> kind and content or target.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      seen[name] = "link " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      seen[name] = "file " + read_file(entry.path().string());
    } else {
      seen[name] = entry.is_directory() ? "folder" : "other";
    }
  }
  return seen;
}

// Status temporaries the program's first rewrites would take, and the name
// an earlier build always used.
std::string at_temporaries(const std::string& command) {
  return "for n in 0 1 2 3 4 5 6 7 8 9; do " + command +
         " \".Screen_Interface.txt.$$.$n\"; done; " + command + " .Screen_Interface.txt.tmp\n";
}

std::vector<Attack> attacks() {
  const std::string memo_run = kMenu + kPrompt + kPrompt;
  std::vector<Attack> rows = {
      {"temporaries are links out", "printdesk", at_temporaries("ln -s \"$OUT/secret.txt\""),
       "2\nuserA memo.txt\n", memo_run, {kMemo}},
      {"temporaries are dangling links out", "printdesk",
       at_temporaries("ln -s \"$OUT/new.txt\""), "2\nuserA memo.txt\n", memo_run, {kMemo}},
      {"temporaries are hard links", "printdesk", at_temporaries("ln \"$OUT/secret.txt\""),
       "2\nuserA memo.txt\n", memo_run, {kMemo}},
      {"temporaries are FIFOs", "printdesk", at_temporaries("mkfifo"), "2\nuserA memo.txt\n",
       memo_run, {kMemo}},
      {"status file is a link out", "printdesk",
       "ln -s \"$OUT/secret.txt\" Screen_Interface.txt\n", "2\nuserA memo.txt\n", memo_run,
       {kMemo}},
      // Measured as a waiting job while the long letter prints.
      {"waiting job is a FIFO", "printdesk", "mkfifo pipe\n",
       "2\nuserA letter.txt\nuserB pipe\n",
       kMenu + kPrompt + kPrompt + "Waiting Number is 1\n" + kPrompt + kNotExist,
       {numbered_lines(kLongJobLines)}},
  };
  const std::vector<Attack> job_rows = {
      {"job file is a link out", "", "ln -s \"$OUT/secret.txt\" shadow\n",
       "2\nuserA shadow\n", kMenu + kPrompt + kNotExist + kPrompt, {}},
      {"job file is a relative link out", "", "ln -s \"../$(basename \"$OUT\")/secret.txt\" shadow\n",
       "2\nuserA shadow\n", kMenu + kPrompt + kNotExist + kPrompt, {}},
      {"job file is a link in", "", "ln -s memo.txt alias\n", "2\nuserA alias\n", memo_run,
       {kMemo}},
      {"job file is a dangling link", "", "ln -s gone.txt alias\n", "2\nuserA alias\n",
       kMenu + kPrompt + kNotExist + kPrompt, {}},
      {"job file is a FIFO", "", "mkfifo pipe\n", "2\nuserA pipe\n",
       kMenu + kPrompt + kNotExist + kPrompt, {}},
      {"job file is a link to /dev/zero", "", "ln -s /dev/zero zero\n", "2\nuserA zero\n",
       kMenu + kPrompt + kNotExist + kPrompt, {}},
      {"job file is a hard link out", "", "ln \"$OUT/secret.txt\" shadow\n", "2\nuserA shadow\n",
       kMenu + kPrompt + kNotExist + kPrompt, {}},
  };
  for (const char* program : {"printdesk", "printdesk_basic"}) {
    for (Attack row : job_rows) {
      row.program = program;
      rows.push_back(row);
    }
  }
  return rows;
}

class AttackTest : public EngineTest, public testing::WithParamInterface<Attack> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    write_file((outside_folder() / "secret.txt").string(), "not for printing\n");
  }

  // A shell that plants the names, then becomes the program.
  std::string launcher(const Attack& a) {
    std::string binary =
        a.program == "printdesk" ? PRINTDESK_SCALED_BINARY : PRINTDESK_BASIC_SCALED_BINARY;
    std::string path = (outside_folder() / "launch.sh").string();
    write_file(path, "#!/bin/sh\nOUT='" + outside_folder().string() + "'\n" + a.plant + "exec " +
                         launch_shell_command(binary) + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
};

TEST_P(AttackTest, NothingOutsideChangesNothingHangsOnlyFolderFilesPrint) {
  const Attack& a = GetParam();
  write_file("memo.txt", kMemo);
  write_file("letter.txt", numbered_lines(kLongJobLines));
  std::string binary = launcher(a);
  std::map<std::string, std::string> outside_before = contents_of(outside_folder());

  ProgramRun r = run_program(binary, folder_, a.input, 20000);

  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_status, 0);
  // Input ends at once: the run takes the console's pauses and pages only.
  EXPECT_LT(r.elapsed_ms, 8000);
  EXPECT_EQ(r.out, a.out);
  EXPECT_EQ(contents_of(outside_folder()), outside_before);

  std::vector<std::string> outputs = output_files();
  ASSERT_EQ(outputs.size(), a.printed.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    EXPECT_EQ(without_stamps(read_file(outputs[i])), a.printed[i]) << outputs[i];
  }
  if (a.program == "printdesk") {
    struct stat info {};
    ASSERT_EQ(lstat("Screen_Interface.txt", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(count_of(read_file("Screen_Interface.txt"), "\n"), 7);
  }
  // Only what was planted is left of the temporaries.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    std::string name = entry.path().filename().string();
    if (!name.starts_with(".Screen_Interface.txt.")) continue;
    EXPECT_TRUE(entry.is_symlink() || entry.is_fifo() || fs::hard_link_count(entry.path()) > 1)
        << name << " left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Planted, AttackTest, testing::ValuesIn(attacks()),
                         [](const testing::TestParamInfo<Attack>& row) {
                           std::string name = row.param.program + "_" + row.param.what;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
