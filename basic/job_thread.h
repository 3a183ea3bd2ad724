// The job thread of printdesk_basic: decides whether it becomes the worker
// and queues its request in one locked step, then prints the queue or tells
// its waiting number. It writes no status file.
#pragma once

#include <string>

namespace printdesk {

void basic_print_start(const std::string& user, const std::string& file);

}  // namespace printdesk
