// The job thread of printdesk: queues its request, reports the attempt (the
// status file shows it, also when the queue was full) and then either prints
// the whole queue as the worker or tells the user its waiting number.
#pragma once

#include <string>

namespace printdesk {

void print_start(const std::string& user, const std::string& file);

}  // namespace printdesk
