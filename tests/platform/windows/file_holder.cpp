// A reader for the end-to-end tests under Wine that holds the status file
// of its working folder open the way fopen, Python and PowerShell open a
// file: reading, sharing reading and writing but not deleting, which keeps
// a replace from it. It opens Screen_Interface.txt, says "held" on standard
// output, holds it until its standard input ends, then closes it and says
// "let go". Exits with 0, 2 when the file cannot be opened, 3 when given
// arguments.
#include <windows.h>

#include <cstdio>

int main(int argc, char**) {
  if (argc != 1) return 3;
  HANDLE file = CreateFileW(L"Screen_Interface.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  char buffer[256];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  CloseHandle(file);
  std::fputs("let go\n", stdout);
  std::fflush(stdout);
  return 0;
}
