// Control checks that fenmoro, marquent and wimbel share.
#pragma once

#include <string>
#include <string_view>

#include "common/control.hpp"
#include "common/textio.hpp"
#include "tar/tar_model.hpp"

namespace tar {

using common::reject_real;

// The true model's sizes of record `record` (NSCART, VARE, NREGP1, NOPXA, as
// fenmoro, marquent and wimbel read them): NSCART + NOB within `maxseries`
// (NOB read at line `nob_line`), VARE >= 0 (its square root scales the
// innovations), two true regimes, NOPXA a multiple of 2 in `min_nopxa`..62.
inline void check_true_model(int unit, std::string_view record, int NOB, int nob_line, int NSCART, double VARE,
                             int NREGP1, int NOPXA, int maxseries, int min_nopxa) {
  common::check_bound(unit, record, "NSCART", NSCART, 0, std::to_string(maxseries) + " - NOB",
                      static_cast<long long>(maxseries) - NOB, common::at_line("NOB", nob_line));
  if (!(VARE >= 0.0)) reject_real(unit, record, "VARE", VARE, "VARE >= 0");
  if (NREGP1 != 3) common::reject(unit, record, "NREGP1", NREGP1, "NREGP1 = 3 (the study simulates two true regimes)");
  common::check_range(unit, record, "NOPXA", NOPXA, min_nopxa, 2 * MAXCOEF);
  if (NOPXA % (NREGP1 - 1) != 0)
    common::reject(unit, record, "NOPXA", NOPXA, "NOPXA a multiple of NREGP1 - 1 = " + std::to_string(NREGP1 - 1));
}

}  // namespace tar
