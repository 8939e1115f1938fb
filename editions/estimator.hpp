// The estimator of the editions cordavex and duvelint: the studies' one,
// bound to the items of the editions' control file (EditionControl has no
// KIR: the pass count is 1).
#pragma once

#include "gasetarma/study_estimator.hpp"

namespace editions {

using EditionEstimator = gasetarma::StudyEstimator;

}  // namespace editions
