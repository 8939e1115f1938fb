// PARPACK and PARUNPK: spans, parameter counts and usable observations of
// hand-worked models, the round trip of the packing, and the empty block.
#include <gtest/gtest.h>

#include "subarma/samodel.hpp"

namespace {

using subarma::SAMODEL;

// One AR block with lags 1, 3 and one MA block with lag 2, no differencing.
SAMODEL ar13_ma2(int IXTRA) {
  SAMODEL m;
  m.NARB = 1;
  m.NMAB = 1;
  m.NDP = 0;
  m.NCOEF(1) = 2;
  m.NCOEF(2) = 1;
  m.MLAG(1) = 1;
  m.MLAG(2) = 3;
  m.MLAG(3) = 2;
  m.MCOEF(1) = 0.4;
  m.MCOEF(2) = -0.2;
  m.MCOEF(3) = 0.3;
  m.YMEAN = 1.5;
  m.IXTRA = IXTRA;
  m.XTRA = 0.7;
  return m;
}

TEST(Parpack, SpansCountsAndUsableObservations) {
  // By hand: IARSPN = 3 (last AR lag), ISTART = 4, IMASPN = 2, MAXSPN = 3;
  // NBPAR = 3 entries + mean (+ constant). IBACK = 0: NUSE = N - IARSPN,
  // NDF = NUSE - NBPAR; IBACK = 1: NUSE = N, NDF = N - NBPAR.
  struct C {
    int IXTRA, IBACK, NBPAR, NUSE, NDF;
  } cases[] = {{0, 0, 4, 97, 93}, {0, 1, 4, 100, 96}, {1, 1, 5, 100, 95}, {-2, 0, 5, 97, 92}};
  for (const C& c : cases) {
    SAMODEL m = ar13_ma2(c.IXTRA);
    common::Vec BPAR(12, 0.0);
    int NBPAR = 0, NUSE = 0, NDF = 0;
    subarma::PARPACK(m, BPAR, NBPAR, NUSE, 100, c.IBACK, NDF);
    SCOPED_TRACE(c.IXTRA * 10 + c.IBACK);
    EXPECT_EQ(m.NBAR, 1);
    EXPECT_EQ(m.NBMA, 1);
    EXPECT_EQ(m.NBLK, 2);
    EXPECT_EQ(m.IARSPN, 3);
    EXPECT_EQ(m.ISTART, 4);
    EXPECT_EQ(m.IMASPN, 2);
    EXPECT_EQ(m.MAXSPN, 3);
    EXPECT_EQ(NBPAR, c.NBPAR);
    EXPECT_EQ(NUSE, c.NUSE);
    EXPECT_EQ(NDF, c.NDF);
    EXPECT_EQ(BPAR(1), 1.5);
    EXPECT_EQ(BPAR(2), 0.4);
    EXPECT_EQ(BPAR(3), -0.2);
    EXPECT_EQ(BPAR(4), 0.3);
    if (c.IXTRA != 0) {
      EXPECT_EQ(BPAR(5), 0.7);  // a negative switch counts as a constant too
    }
  }
}

TEST(Parpack, UnpackAfterPackReproducesTheRecord) {
  for (int IXTRA : {0, 1}) {
    SAMODEL m = ar13_ma2(IXTRA);
    common::Vec BPAR(12, 0.0);
    int NBPAR = 0, NUSE = 0, NDF = 0;
    subarma::PARPACK(m, BPAR, NBPAR, NUSE, 100, 1, NDF);
    SAMODEL u = m;
    u.YMEAN = u.XTRA = 0.0;
    u.MCOEF.fill(0.0);
    subarma::PARUNPK(u, BPAR, NBPAR);
    EXPECT_EQ(u.YMEAN, m.YMEAN);
    EXPECT_EQ(u.XTRA, IXTRA != 0 ? m.XTRA : 0.0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(u.MCOEF(k), m.MCOEF(k));
  }
}

TEST(Parpack, DifferencingAndEmptyBlocks) {
  // One differencing pair (d = 1, s = 12): DSPAN = 12 enters IARSPN, the
  // mean is no parameter. An empty AR block adds no lag (it reads no entry
  // before MLAG(1)); NUSE then follows the rule of a model without AR lag.
  SAMODEL m = ar13_ma2(0);
  m.NDP = 1;
  m.IDORD(1) = 1;
  m.IDLAG(1) = 12;
  common::Vec BPAR(12, 0.0);
  int NBPAR = 0, NUSE = 0, NDF = 0;
  subarma::PARPACK(m, BPAR, NBPAR, NUSE, 100, 1, NDF);
  EXPECT_EQ(m.IARSPN, 15);
  EXPECT_EQ(NBPAR, 3);
  EXPECT_EQ(BPAR(1), 0.4);
  EXPECT_EQ(NDF, 100 - 12 - 3);

  SAMODEL e;
  e.NARB = 1;
  e.NMAB = 1;
  e.NCOEF(1) = 0;
  e.NCOEF(2) = 1;
  e.MLAG(1) = 2;
  e.MCOEF(1) = 0.5;
  subarma::PARPACK(e, BPAR, NBPAR, NUSE, 50, 1, NDF);
  EXPECT_EQ(e.IARSPN, 0);
  EXPECT_EQ(e.ISTART, 1);
  EXPECT_EQ(e.IMASPN, 2);
  EXPECT_EQ(e.MAXSPN, 2);
  EXPECT_EQ(NBPAR, 2);
  EXPECT_EQ(NUSE, 50);  // min(N - 0 + IMASPN, N)
}

}  // namespace
