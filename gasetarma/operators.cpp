// Work arrays of the genetic algorithm and the random regime block NEWBLK.
#include "gasetarma/operators.hpp"

#include <algorithm>

#include "common/numeric.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/ga_internal.hpp"

namespace gasetarma {

GaWork::GaWork(int LD_, int MCHRO, int NBIT, int NCX, int N) { size(LD_, MCHRO, NBIT, NCX, N); }

void GaWork::size(int LD_, const GaControls& c) { size(LD_, c.MCHRO(), c.NBIT(), c.NCX, c.NOB); }

void GaWork::size(int LD_, int MCHRO, int NBIT, int NCX, int N) {
  LD = LD_;
  IPOP.resize(MCHRO, LD_, 0);
  IPOP2.resize(MCHRO, LD_, 0);
  FIT.resize(LD_, 0.0);
  FIT2.resize(LD_, 0.0);
  CUM.resize(LD_, 0.0);
  for (common::IVec* v : {&ICHR, &IBEST, &IPA, &IPB, &ICA, &ICB}) v->resize(MCHRO, 0);
  IB.resize(std::max(NBIT, 1), 0);
  LAGLST.resize(std::max(NCX, 1), 0);
  IUNION.resize(std::max(N, 1), 0);
  TAKEN.resize(std::max(N, 1), 0.0);
  VALS.resize(std::max(N, 1), 0.0);
  SORTED.resize(std::max(N, 1), 0.0);
  RANK.resize(std::max(N, 1), 0);
  PERM.resize(std::max(N, 1), 0);
  SORTW.resize(std::max(N, 1), 0.0);
}

double insertion_probability(const GaControls& c, double P1) {
  const double half_nk = static_cast<double>(c.NK) / 2.0;
  return std::min(P1, std::max(0.0, half_nk / (static_cast<double>(c.NOB - 2 * c.MSPAN) * P1)));
}

namespace detail {

int mask_ones(const GaControls& c, const int* words) {
  // Four counts side by side over the mask, then the rest.
  const int* m = words + (c.ms() - 1);
  const int len = c.me() - c.ms() + 1;
  int n0 = 0, n1 = 0, n2 = 0, n3 = 0, k = 0;
  for (; k + 4 <= len; k += 4) {
    n0 += m[k] >= 1 ? 1 : 0;
    n1 += m[k + 1] >= 1 ? 1 : 0;
    n2 += m[k + 2] >= 1 ? 1 : 0;
    n3 += m[k + 3] >= 1 ? 1 : 0;
  }
  for (; k < len; ++k) n0 += m[k] >= 1 ? 1 : 0;
  return n0 + n1 + n2 + n3;
}

}  // namespace detail

// One lag segment of NEWBLK: genes of NBIT2 drawn bits; the running sums of
// the gene values are the lags, strictly increasing; a zero gene, or a sum
// beyond LAGLIM (that gene discarded), or NMAX lags end the segment.
static void new_segment(GaRun& g, common::IVec& chrom, int& p, int NMAX, int LAGLIM) {
  const GaControls& c = g.c;
  GaWork& w = g.w;
  int count = 0, s = 0;
  for (int gene = 1; gene <= NMAX; ++gene) {
    for (int b = 1; b <= c.NBIT2; ++b) w.IB(b) = common::NINT(g.u());
    const int v = chromosome_field(w.IB, 0, c.NBIT2);
    if (v < 1) break;
    ++count;
    s += v;
    if (s > LAGLIM) {
      --count;
      break;
    }
    w.LAGLST(count) = s;
  }
  detail::write_field(w.IB, chrom, p, c.NBIT1, count);
  for (int k = 1; k <= count; ++k) detail::write_field(w.IB, chrom, p, c.NBIT2, w.LAGLST(k));
}

void NEWBLK(GaRun& g, common::IVec& chrom, int& p) {
  new_segment(g, chrom, p, g.c.NP, g.c.NPLAG);
  if (g.ed.empty_ma)
    // Every MA gene reads 0 without a draw: the first ends the segment.
    detail::write_field(g.w.IB, chrom, p, g.c.NBIT1, 0);
  else
    new_segment(g, chrom, p, g.c.NQ, g.c.NQLAG);
}

}  // namespace gasetarma
