#include "printdesk/status_leftovers.h"

#include <string>
#include <string_view>

#include "platform/folder_entries.h"
#include "platform/process.h"
#include "printdesk/status_file.h"
#include "state/status_details_format.h"
#include "state/status_format.h"

namespace printdesk {
namespace {

// A folder holds few of them; one that holds a great many names of this
// form is not to take the start long. What is left is seen at the next.
constexpr std::size_t kMostLooked = 1000;

// Both numbers of a name are written as std::to_string writes them.
constexpr std::size_t kMostDigits = 10;

// A number as the status file writes it: digits, no sign, no leading zero.
bool read_number(std::string_view text, long long* value) {
  if (text.empty() || text.size() > kMostDigits || (text.size() > 1 && text[0] == '0')) {
    return false;
  }
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  *value = number;
  return true;
}

// The process id of a name of the form "<prefix><pid>.<n>"; false for any
// other name.
bool temporary_of(std::string_view name, std::string_view prefix, long long* pid) {
  if (!name.starts_with(prefix)) return false;
  std::string_view numbers = name.substr(prefix.size());
  std::size_t dot = numbers.find('.');
  long long count = 0;
  return dot != std::string_view::npos && read_number(numbers.substr(0, dot), pid) &&
         read_number(numbers.substr(dot + 1), &count);
}

}  // namespace

int remove_dead_status_temporaries() {
  const long long me = platform::process_id();
  int removed = 0;
  for (const char* target : {kStatusFileName, kStatusDetailsFileName}) {
    const std::string prefix = status_temporary_prefix(target);
    for (const std::string& name : platform::regular_files_named(prefix, kMostLooked)) {
      long long pid = 0;
      if (!temporary_of(name, prefix, &pid)) continue;
      if (pid != me && platform::process_runs(pid)) continue;
      if (platform::remove_regular_file(name)) ++removed;
    }
  }
  return removed;
}

}  // namespace printdesk
