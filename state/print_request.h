// One print request, as the console reads it and as it travels on: into a
// job thread, into the queue and, as the worker's current job, into the
// print engine.
#pragma once

#include <string>

namespace printdesk {

struct PrintRequest {
  std::string username;     // who asks
  std::string contentname;  // the job's text file, a name of the working folder
};

}  // namespace printdesk
