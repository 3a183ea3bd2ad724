// Compiles the tests' precompiled header (support/test_headers.h), which
// the test programs reuse.
#include "support/test_headers.h"
