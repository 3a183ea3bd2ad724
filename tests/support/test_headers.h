// The headers nearly every test program includes, GoogleTest's above all,
// compiled once for all of them (tests/CMakeLists.txt: a precompiled header
// each test program takes before its own includes). Standard C++ only, the
// same on every platform.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
