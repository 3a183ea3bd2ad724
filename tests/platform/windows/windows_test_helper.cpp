// A helper process for the Windows unit tests, built without the programs'
// manifest:
//   printdesk_windows_test_helper claim FOLDER hold   claims FOLDER and waits
//   printdesk_windows_test_helper claim FOLDER try    claims FOLDER and ends
//   printdesk_windows_test_helper arguments FILE ...  writes the arguments
//                                   after FILE into FILE, each on a line
// exiting with 0 when it got the claim (or wrote the file), 1 when another
// holds it, 2 when it could not be asked (or written), 3 for a wrong
// command line.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/folder_claim.h"
#include "platform/windows/text_windows.h"

namespace {

int write_arguments(const std::vector<std::string>& args) {
  std::wstring file;
  if (!printdesk::platform::to_wide(args[2], &file)) return 2;
  std::string lines;
  for (std::size_t i = 3; i < args.size(); ++i) lines += args[i] + "\n";
  HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 2;
  DWORD put = 0;
  bool written = WriteFile(out, lines.data(), static_cast<DWORD>(lines.size()), &put, nullptr) &&
                 put == lines.size();
  return CloseHandle(out) && written ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = printdesk::platform::program_arguments(argc, argv);
  if (args.size() >= 3 && args[1] == "arguments") return write_arguments(args);
  if (args.size() != 4 || args[1] != "claim") return 3;
  bool hold = args[3] == "hold";
  if (!hold && args[3] != "try") return 3;
  std::wstring folder;
  if (!printdesk::platform::to_wide(args[2], &folder) || !SetCurrentDirectoryW(folder.c_str())) {
    return 2;
  }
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
