// A parameterised test's name from its case's own name member.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}
