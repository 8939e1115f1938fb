// Small helpers shared by the genetic algorithm's source files.
#pragma once

#include <algorithm>

#include "common/array.hpp"
#include "gasetarma/operators.hpp"

namespace gasetarma::detail {

// Value of the n words after position p of a chromosome, most significant first.
int field_value(const common::IVec& chrom, int p, int n);
// Writes `value` into the n words after p (through TOBITS on IB); p advances by n.
void write_field(common::IVec& IB, common::IVec& chrom, int& p, int n, int value);
// Number of threshold words (>= 1) in the mask of a chromosome given as words[0..].
int mask_ones(const GaControls& c, const int* words);

// Word copies between vectors and population members (words 1..MCHRO).
inline void copy_words(const int* from, int* to, int n) { std::copy(from, from + n, to); }

}  // namespace gasetarma::detail
