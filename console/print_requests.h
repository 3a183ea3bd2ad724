// The parts of the print mode both programs share: reading one request into
// username and contentname, the two control requests and starting a job.
#pragma once

#include <string>

#include "printing/job_launch.h"

namespace printdesk {

// Pauses 500 ms, writes the prompt and reads a user name and a file name,
// dropping the rest of the line. False when the input has ended.
bool read_print_request();

bool is_return_request(const std::string& user, const std::string& file);
bool is_stop_request(const std::string& user, const std::string& file);

// "stop print": stops the printing job, or says that nothing prints.
void request_stop();

}  // namespace printdesk
