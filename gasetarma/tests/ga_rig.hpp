// Test rig of the genetic algorithm's operators: a small chromosome layout,
// a series whose order statistics are easy to count, a fitness that decodes
// with CHROMDEC and returns a value of our choosing, and builders of
// chromosomes from (delay, thresholds, blocks).
#pragma once

#include <cmath>
#include <vector>

#include "common/array.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/decoder.hpp"
#include "gasetarma/operators.hpp"

namespace garig {

using common::IVec;

// Layout: NBIT1 = 2, NBIT2 = 3 (NBIT = 5), NP = NQ = 3, NPLAG = NQLAG = 7,
// NOB = 30, MSPAN = 5, so the mask is words 6..25 and, since NBIT = MSPAN,
// mask word q stands for sorted position q. The series is Y(t) = t, so a
// threshold at sorted position q is the value q. With delay 1 and NOFF = 2
// the observations t = 3..30 have threshold values 2..29: a threshold at q
// leaves q - 1 of them at or below it.
inline constexpr int NBIT1 = 2, NBIT2 = 3, NBIT = 5, NOB = 30, MSPAN = 5, NOFF = 2;

struct Block {
  std::vector<int> ar, ma;
};

// A fitness that decodes with CHROMDEC and, for an admissible chromosome,
// returns `value` (or a scripted failure status); with `score` set, NAIC is
// score(model) and the fitness exp(-NAIC/xeta).
struct FakeFitness {
  common::Vec Y;
  IVec IORD;
  gasetarma::DecodeControls C;
  gasetarma::DecodedModel M;
  int fits = 0, decodes = 0, fail_status = 0;
  double value = 0.5;
  double (*score)(const gasetarma::DecodedModel&) = nullptr;
  double xeta = 1.0;
  double naic = 0.0;

  explicit FakeFitness(int NK) : Y(NOB), IORD(NOB) {
    for (int t = 1; t <= NOB; ++t) {
      Y(t) = t;
      IORD(t) = t;
    }
    C.NOFF = NOFF; C.NBIT1 = NBIT1; C.NBIT2 = NBIT2; C.MSPAN = MSPAN;
    C.NK = NK; C.NP = 3; C.NQ = 3; C.NPLAG = 7; C.NQLAG = 7;
    M.size(NK, 3, 3);
  }
  gasetarma::Series series() const { return gasetarma::Series{Y, IORD, NOB}; }
  double fit(const IVec& chrom, int, int& ifault) {
    ++fits;
    gasetarma::CHROMDEC(chrom, series(), C, M, ifault);
    if (ifault != 0) return 0.0;
    if (fail_status != 0) {
      ifault = fail_status;
      return 0.0;
    }
    if (score == nullptr) {
      naic = -std::log(value);
      return value;
    }
    naic = score(M);
    return std::exp(-naic / xeta);
  }
  int decode(const IVec& chrom, int& K) {
    ++decodes;
    int status = 0;
    gasetarma::CHROMDEC(chrom, series(), C, M, status);
    K = M.K;
    return status;
  }
  int K() const { return M.K; }
  double S2(int) const { return 1.0; }
  double NAIC() const { return naic; }
  int LCHROM() const { return M.LCHROM; }
};

struct Rig {
  gasetarma::GaControls c;
  gasetarma::GaWork w;
  FakeFitness f;
  gasetarma::GaEdition ed;

  Rig(int NK, int NL) : f(NK) {
    c.NL = NL; c.NOB = NOB; c.NOFF = NOFF; c.MSPAN = MSPAN; c.NK = NK;
    c.NBIT1 = NBIT1; c.NBIT2 = NBIT2; c.NP = 3; c.NQ = 3; c.NPLAG = 7; c.NQLAG = 7;
    c.NCX = 10;
    w.size(NL, c.MCHRO(), NBIT, c.NCX, NOB);
  }

  // Chromosome with delay d, thresholds at the mask words `thr` and the
  // given blocks one after another; the rest 0.
  IVec make(int d, const std::vector<int>& thr, const std::vector<Block>& blocks) const {
    IVec ch(c.MCHRO(), 0);
    auto put = [&](int& p, int n, int v) {
      for (int i = n; i >= 1; --i) {
        ch(p + i) = v % 2;
        v /= 2;
      }
      p += n;
    };
    int p = 0;
    put(p, NBIT, d);
    for (int q : thr) ch(q) = 1;
    p = c.me();
    for (const Block& b : blocks) {
      put(p, NBIT1, static_cast<int>(b.ar.size()));
      for (int l : b.ar) put(p, NBIT2, l);
      put(p, NBIT1, static_cast<int>(b.ma.size()));
      for (int l : b.ma) put(p, NBIT2, l);
    }
    return ch;
  }

  void set_member(int j, const IVec& ch, double fit) {
    for (int i = 1; i <= c.MCHRO(); ++i) w.IPOP(i, j) = ch(i);
    w.FIT(j) = fit;
  }
  IVec member(int j) const {
    IVec ch(c.MCHRO(), 0);
    for (int i = 1; i <= c.MCHRO(); ++i) ch(i) = w.IPOP(i, j);
    return ch;
  }
  // Runs op(g) with the scripted uniforms; returns the number drawn.
  template <class Op>
  long run(const std::vector<double>& script, double after, Op op) {
    gasetarma::UniformSource u(script.data(), static_cast<int>(script.size()), after);
    gasetarma::GaRun g{c, w, gasetarma::FitnessRef(f), u, ed};
    op(g);
    return u.drawn();
  }
};

inline std::vector<int> words(const IVec& v) { return std::vector<int>(v.data(), v.data() + v.size()); }

// Script helpers: n copies of x, and concatenation.
inline std::vector<double> rep(int n, double x) { return std::vector<double>(n, x); }
inline std::vector<double> cat(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> s;
  for (const auto& p : parts) s.insert(s.end(), p.begin(), p.end());
  return s;
}

}  // namespace garig
