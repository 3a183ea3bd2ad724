// Creates a job's output file without ever replacing an existing one: the
// name made from the naming time, or, when that is taken, the same digits
// with "-1", "-2", ... before ".txt".
#pragma once

#include <string>

#include "platform/unique_fd.h"

// Creates the file exclusively; on success *name says which name it got.
UniqueFd create_output_file(const std::string& wanted, std::string* name);
