// What the study tests share: the small control file and residuals with a
// strong lag-1 correlation.
#pragma once

#include <string>

#include "common/random.hpp"
#include "common/textio.hpp"
#include "gasetarma/study.hpp"

namespace study_rig {

inline const std::string kSmall = std::string(TEST_DATA_DIR) + "/brevolin_small.txt";

// E(1..n): an AR(1) series with coefficient 0.9 from the innovations stream
// at its fixed start, so that Q rejects when its test can be taken.
inline void ar09_residuals(common::Vec& E, int n) {
  common::SEED2 s2;
  common::SEEDSET(s2, 531919, 531977);
  double prev = 0.0;
  for (int s = 1; s <= n; ++s) E(s) = prev = 0.9 * prev + common::normal_deviate(s2);
}

}  // namespace study_rig
