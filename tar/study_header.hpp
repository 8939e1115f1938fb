// The header lines that fenmoro, marquent and wimbel share: the search
// controls, the seeds as read, the replication and true-model sizes, the true
// bounds and coefficients.
#pragma once

#include "common/array.hpp"

namespace tar {

struct HeaderEcho {
  int ISEVEN = 0;
  double CHC = 0.0;
  int ICRI = 0, ICFLAG = 0;
  int iseed1 = 0, iseed2 = 0, ix = 0, iy = 0, iz = 0;
  int MCIT = 0, NSCART = 0, IMODEL = 0;
  double VARE = 0.0;
  int NREGP1 = 0, NOPXA = 0;
  const common::Vec* RXA = nullptr;
  const common::Vec* PXA = nullptr;
};

// "ISEVEN,CHC,ICRI,ICFLAG" .. the PXA values, on `unit`.
void write_header_echo(int unit, const HeaderEcho& h);

}  // namespace tar
