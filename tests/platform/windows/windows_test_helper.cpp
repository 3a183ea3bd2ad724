// A helper process for the Windows unit tests (files_windows_test.cpp):
//   printdesk_windows_test_helper claim FOLDER hold   claims FOLDER and waits
//   printdesk_windows_test_helper claim FOLDER try    claims FOLDER and ends
// exiting with 0 when it got the claim, 1 when another holds it, 2 when it
// could not be asked, 3 for a wrong command line.
#include <windows.h>

#include <cstring>

#include "platform/folder_claim.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[1], "claim") != 0) return 3;
  bool hold = std::strcmp(argv[3], "hold") == 0;
  if (!hold && std::strcmp(argv[3], "try") != 0) return 3;
  if (!SetCurrentDirectoryA(argv[2])) return 2;
  switch (printdesk::platform::take_folder_claim()) {
    case printdesk::platform::ClaimTaking::kClaimed:
      if (hold) Sleep(INFINITE);
      return 0;
    case printdesk::platform::ClaimTaking::kTaken:
      return 1;
    case printdesk::platform::ClaimTaking::kFailed:
      break;
  }
  return 2;
}
