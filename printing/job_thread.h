// The job thread of printdesk: queues its request, refreshes the status file
// and then either prints the whole queue as the worker or tells the user its
// waiting number.
#pragma once

#include <string>

void print_start(const std::string& user, const std::string& file);
