/*
 * Turns the block structure of a SAMODEL into the degrees of both sides and moves the free
 * parameters between the record and the vector BPAR. PARPACK must run first: it sets the NDIFF
 * that PARUNPK tests to decide whether BPAR(1) is the mean. IXTRA has to keep its value between
 * the two calls, or the coefficients and the constant land in the wrong places.
 */
#include "subarma/samodel.hpp"

#include <algorithm>

#include "common/capacity.hpp"

namespace subarma {

int entries(const SAMODEL& m, int nblk) {
  int k = 0;
  for (int b = 1; b <= std::min(nblk, MAXBLK); ++b) k += m.NCOEF(b);
  return k;
}

void PARPACK(SAMODEL& m, common::Vec& BPAR, int& NBPAR, int& NUSE, int N, int IBACK, int& NDF) {
  m.NBAR = m.NARB;
  m.NBMA = m.NMAB;
  m.NDIFF = m.NDP;
  m.NBLK = m.NBAR + m.NBMA;
  if (m.NBAR < 0 || m.NBMA < 0 || m.NBLK > MAXBLK) common::capacity_fail("PARPACK", "NBLK", m.NBLK, MAXBLK);
  if (m.NDIFF < 0 || m.NDIFF > MAXDIFF) common::capacity_fail("PARPACK", "NDIFF", m.NDIFF, MAXDIFF);
  const int nent = entries(m, m.NBLK);
  if (nent > MAXENT) common::capacity_fail("PARPACK", "entries", nent, MAXENT);

  // Degree of the differencing operators alone: pairs (d=1, s=1) and (d=1, s=12) give 1 + 12 = 13.
  int DSPAN = 0;
  for (int i = 1; i <= m.NDIFF; ++i) DSPAN += m.IDORD(i) * m.IDLAG(i);
  m.IARSPN = DSPAN;
  int k = 0;
  for (int b = 1; b <= m.NBAR; ++b) {
    // An empty block has no order: it adds nothing (there is no last lag).
    if (m.NCOEF(b) == 0) continue;
    k += m.NCOEF(b);
    // k is the running end of the blocks read so far, so MLAG(k) is this block's last lag, its
    // order.
    m.IARSPN += m.MLAG(k);
  }
  m.ISTART = m.IARSPN + 1;
  m.IMASPN = 0;
  for (int b = m.NBAR + 1; b <= m.NBLK; ++b) {
    if (m.NCOEF(b) == 0) continue;
    k += m.NCOEF(b);
    m.IMASPN += m.MLAG(k);
  }
  m.MAXSPN = std::max(m.IARSPN, m.IMASPN);

  NBPAR = nent + (m.NDIFF == 0 ? 1 : 0) + (m.IXTRA != 0 ? 1 : 0);
  if (NBPAR > BPAR.hi()) common::capacity_fail("PARPACK", "NBPAR", NBPAR, BPAR.hi());

  NUSE = N;
  // IARSPN equals DSPAN when no AR block adds a lag. With N = 100, DSPAN = 13 and IMASPN = 1 this
  // gives 88; the cap at N matters when the MA span exceeds DSPAN.
  if (m.IARSPN == DSPAN) NUSE = std::min(N - DSPAN + m.IMASPN, N);
  if (IBACK == 0) NUSE = N - m.IARSPN;
  NDF = N - DSPAN - NBPAR;
  if (IBACK == 0) NDF = NUSE - NBPAR;

  int j = 0;
  if (m.NDIFF == 0) BPAR(++j) = m.YMEAN;
  for (int e = 1; e <= nent; ++e) BPAR(++j) = m.MCOEF(e);
  if (m.IXTRA != 0) BPAR(++j) = m.XTRA;
}

void PARUNPK(SAMODEL& m, common::Part<const double> BPAR, int NBPAR) {
  int k = 0;
  if (m.NDIFF == 0) {
    m.YMEAN = BPAR(1);
    k = 1;
  }
  // The rest of the vector, less the constant if present, is coefficients; the count comes from
  // NBPAR, not from NCOEF.
  int n = NBPAR - k;
  if (m.IXTRA != 0) n = n - 1;
  if (n > MAXENT) common::capacity_fail("PARUNPK", "entries", n, MAXENT);
  for (int j = 1; j <= n; ++j) m.MCOEF(j) = BPAR(k + j);
  if (m.IXTRA != 0) m.XTRA = BPAR(k + n + 1);
}

}  // namespace subarma
