// The model record SAMODEL and the series record SASERIES of the subset ARMA
// fit, and the packing of the free parameters into the vector BPAR that the
// Marquardt routine refines (PARPACK) and back (PARUNPK).
//
// The model: AR side = product of the differencing operators (1 - B**s)**d
// and of the AR block polynomials, MA side = product of the MA block
// polynomials; a block polynomial is 1 - sum c_k B**L_k over its entries.
// Entries are stored block after block in MLAG/MCOEF, AR blocks first; the
// lags of a block increase, so its last entry is its order.
//
// BPAR holds, in this order: YMEAN (when NDIFF is 0), MCOEF of every entry in
// record order, XTRA (when IXTRA is not 0).
//
// Both records are owned by the program's main for the whole run and lent to
// the fit and the residual routine; they are never cleared.
#pragma once

#include <cstdint>

#include "common/array.hpp"

namespace subarma {

inline constexpr int MAXENT = 10;    // entries of all blocks together
inline constexpr int MAXBLK = 6;     // blocks
inline constexpr int MAXDIFF = 3;    // differencing pairs
inline constexpr int MAXSER = 5500;  // values of WSER

struct SAMODEL {
  std::int32_t NBAR = 0;    // AR blocks (copy of NARB)
  std::int32_t NBMA = 0;    // MA blocks (copy of NMAB)
  std::int32_t NDIFF = 0;   // differencing pairs (copy of NDP)
  std::int32_t NBLK = 0;    // NBAR + NBMA
  std::int32_t IARSPN = 0;  // degree of the AR side
  std::int32_t ISTART = 0;  // IARSPN + 1: first time of the residual recursion
  std::int32_t IMASPN = 0;  // degree of the MA side
  std::int32_t MAXSPN = 0;  // max(IARSPN, IMASPN)
  std::int32_t NARB = 0;    // AR blocks of the model
  std::int32_t NDP = 0;     // differencing pairs of the model
  std::int32_t NMAB = 0;    // MA blocks of the model
  double YMEAN = 0.0;       // series mean (a free parameter when NDIFF is 0)
  common::IVec IDORD{MAXDIFF, 0}, IDLAG{MAXDIFF, 0};  // order d and period s of each pair
  common::IVec NCOEF{MAXBLK, 0};                      // entries of each block
  common::IVec MLAG{MAXENT, 0};                       // lag of each entry
  common::Vec MCOEF{MAXENT, 0.0};                     // coefficient of each entry
  std::int32_t IXTRA = 0;   // 0: no constant term; any other value: constant XTRA
  double XTRA = 0.0;        // constant term
};

struct SASERIES {
  std::int32_t IBACK = 0;  // back-forecasting of the residual routine: non-zero = on
  std::int32_t NWSER = 0;  // length of the series
  common::Vec WSER{MAXSER, 0.0};
};

// Number of entries of the first `nblk` blocks (capped at the record's 6).
int entries(const SAMODEL& m, int nblk);

// PARPACK: copies NARB, NMAB, NDP into NBAR, NBMA, NDIFF; derives NBLK, the
// spans IARSPN (sum of d*s over the pairs plus the order of each AR block),
// ISTART, IMASPN, MAXSPN; packs BPAR(1..NBPAR). NUSE and NDF: usable
// observations and residual degrees of freedom of a series of length N.
// A block with no entry adds no lag to its side's span.
// Capacity: the blocks, pairs and entries of the record, and BPAR; beyond
// them the run ends with the run-time error report.
void PARPACK(SAMODEL& m, common::Vec& BPAR, int& NBPAR, int& NUSE, int N, int IBACK, int& NDF);

// PARUNPK: BPAR(1..NBPAR) back into YMEAN (when NDIFF is 0), MCOEF and XTRA
// (when IXTRA is not 0).
void PARUNPK(SAMODEL& m, common::Part<const double> BPAR, int NBPAR);
inline void PARUNPK(SAMODEL& m, const common::Vec& BPAR, int NBPAR) {
  PARUNPK(m, common::part(BPAR, 1, NBPAR), NBPAR);
}

}  // namespace subarma
