// The process's standard streams as the programs use them: whole texts
// written to standard output and standard error.
#pragma once

#include <string_view>

namespace printdesk::platform {

// Writes all of text; false when a write failed (a closed or full output).
bool write_out(std::string_view text);
bool write_err(std::string_view text);

}  // namespace printdesk::platform
