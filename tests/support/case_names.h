// Parameterised tests named after their cases.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace mireltha::testing {

// For INSTANTIATE_TEST_SUITE_P: the case's own name field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& tested) {
  return std::string(tested.param.name);
}

}  // namespace mireltha::testing
