// Where the sample texts to print are, for --help: beside the installed
// program (PREFIX/share/printdesk/samples for PREFIX/bin/printdesk), or, for
// a program run from its build folder, the source tree's samples/. Found when
// asked, so installing elsewhere needs no new build.
#pragma once

#include <string>

namespace printdesk {

// The folder's full name, or "" when neither is there. argv0 is main's
// argv[0].
std::string find_samples_folder(const char* argv0);

}  // namespace printdesk
