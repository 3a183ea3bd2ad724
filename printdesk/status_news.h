// What standard error is told of a status file's rewrites: once when they
// begin to fail, once when the file can be written again. Takes no lock;
// the caller keeps failing under the lock that serialises its rewrites.
#pragma once

#include <string>

namespace printdesk {

// Brings *failing up to now_failing; the line to tell for file (failure:
// the errno of the rewrite that failed), or "" when nothing changed.
std::string failing_news(bool* failing, const char* file, bool now_failing, int failure);

}  // namespace printdesk
