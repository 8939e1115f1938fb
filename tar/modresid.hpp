// MODRESID: fitted values, residuals and residual sum of squares of a given
// model applied to a series; kind 4 is the GA TAR program's model in the TAR
// model record.
#pragma once

#include "common/array.hpp"
#include "common/lsq.hpp"
#include "tar/tar_model.hpp"

namespace tar {

// Model kinds of MODRESID: 1 AR without constant (NQP = the order),
// 2 exponential AR (NQP = 2m+1 parameters), 3 no model, 4 the TAR model of
// the record with a constant in every regime. Kinds 1 to 3 and any other
// value are those of TARRESID.
inline constexpr int MOD_RECORD = 4;

// MODRESID of Y(1..N): FITV(t), RES(t) = Y(t) - FITV(t), SSR = SAFEDOT of RES.
// Kind 4: M = max(ND, ORD(1..K)); FITV(t) = Y(t) for t <= M; for t > M the
// regime of z = Y(t-ND) is the first i in 1..NTHR with THR(i) > z (K when
// none: a value equal to a threshold goes to the regime above it), its row
// PHI(i, 1..ORD(i)+1) is copied to PAR(1..) and FITV(t) = PAR(1) + sum over
// j = 1..ORD(i) of PAR(j+1) Y(t-j). PAR is left holding the last row used.
// IEXIT = 0, or -1 for the overflow of kind 2 (then FITV, RES and SSR are
// not produced). Needs RES and FITV of N values, PAR of max(NQP, ORD+1)
// values, K in 1..MAXREG and NTHR <= MAXTHR (else the run ends with a
// message).
void MODRESID(const common::Vec& Y, int N, common::Vec& PAR, int NQP, common::Vec& RES, common::Vec& FITV,
              double& SSR, int& IEXIT, int IMODEL, const TarModel& M, common::SafeDotState& dot);

}  // namespace tar
