// The command line of the two printer programs: none at all starts the
// console; -h (or --help) or --version alone answers and ends, creating no
// file.
#pragma once

namespace printdesk {

struct ProgramInfo {
  const char* name;         // as installed: "printdesk" or "printdesk_basic"
  bool writes_status_file;  // printdesk's Screen_Interface.txt
};

// -1 when the console is to start; otherwise the exit status once the help,
// the version or, on standard error, the usage error (cli/command_line.h)
// has been written: 0 when written, 1 when writing failed, 2 for arguments
// the programs do not take. Called before the printer starts.
int answer_command_line(int argc, char** argv, const ProgramInfo& program);

}  // namespace printdesk
