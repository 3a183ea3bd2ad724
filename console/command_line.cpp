/*
 * Decides from the arguments alone whether the console starts or the program answers and ends. A
 * single known option gets the help or the version on standard output, and anything else becomes a
 * usage error that names one argument. The help is put together at run time, because its wording
 * depends on the program and on whether a samples folder is found.
 */
#include "console/command_line.h"

#include <string>

#include "cli/command_line.h"
#include "console/samples_folder.h"

namespace printdesk {
namespace {

std::string help_text(const ProgramInfo& program, const char* argv0) {
  std::string name = program.name;
  std::string text = "Usage: " + name + " [--help | --version]\n\n";
  if (program.writes_status_file) {
    text += name + " simulates one shared office printer run from a text console: an\n";
  } else {
    text += name + " is printdesk without the status file for printdesk_screen.\n"
            "It simulates one shared office printer run from a text console: an\n";
  }
  text +=
      "administrator keeps the list of users who may print and refills paper and\n"
      "ink, and users ask for text files to be printed under their name.\n"
      "\n"
      "It reads the menu choices and requests from standard input (typed or piped\n"
      "in) and answers on standard output. It works in the folder it is started in:\n"
      "  it reads   the text files named at the print prompt, from that folder only\n"
      "  it writes  a new output file for each printed job, named after the local\n"
      "             time: YYYYMMDDhhmmss.txt (an existing file is never replaced)\n";
  if (program.writes_status_file) {
    text +=
        "  it writes  Screen_Interface.txt, the status that printdesk_screen shows,\n"
        "             by way of a temporary .Screen_Interface.txt.<pid>.<n>\n";
  }
  text += "Users, stock and queue start afresh on every run; nothing else is kept.\n\n";
  // An empty result means no folder was found; the help then describes the same steps without
  // naming a path.
  std::string samples = find_samples_folder(argv0);
  if (!samples.empty()) {
    text += "Sample texts to print are in\n  " + samples + "\n" +
            "Copy one into the folder you start " + name + " in, choose 2 at the menu\n"
            "and type, for example: userA letter.txt\n";
  } else {
    text += "To print, put a text file into the folder you start " + name + " in,\n"
            "choose 2 at the menu and type, for example: userA letter.txt\n";
  }
  text += "\n";
  text += standard_options_help();
  return text;
}

}  // namespace

int answer_command_line(int argc, char** argv, const ProgramInfo& program) {
  // Covers an argc of 0 as well, so argv[0] is not read below unless an option follows it.
  if (argc <= 1) return -1;
  if (argc == 2 && is_help_option(argv[1])) return answer(help_text(program, argv[0]));
  if (argc == 2 && is_version_option(argv[1])) return answer(version_text(program.name));
  // The first argument that is neither, or the second of two known ones.
  auto known = [](const char* argument) {
    return is_help_option(argument) || is_version_option(argument);
  };
  // With "--help foo" the scan passes index 1 and stops at 2, naming "foo"; with "foo --help" it
  // stops at 1.
  int odd = 1;
  while (odd < argc && known(argv[odd])) ++odd;
  // Every argument was a known option, as in "--help --version", where odd ends at 3. A single
  // known option was answered above, so argc is at least 3 here and argv[2] exists.
  if (odd == argc) odd = 2;
  return usage_error(program.name, std::string("unexpected argument '") + argv[odd] +
                                       "'; it takes none, or -h, --help or --version alone");
}

}  // namespace printdesk
