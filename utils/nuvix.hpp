// The listing shared by nuvix1..nuvix5: every lag subset of {1, ..., n}, in
// the order of the lag-subset generators, written to "utimon.txt".
#pragma once

#include <string_view>

#include "common/array.hpp"
#include "common/textio.hpp"

namespace utils {

// Writes `title` once, then for each subset c = 1..NC its number, its size,
// the label line and a "//" line, on channel 6 ("utimon.txt", rewritten);
// closes the channel. NSIZE(c) and LABEL(c, 1..NSIZE(c)) as the generators
// fill them.
inline void write_utimon(std::string_view title, int NC, const common::IVec& NSIZE, const common::IMat& LABEL) {
  using common::WRITE;
  common::IVec row(LABEL.cols());  // LABEL(c, .) is not contiguous: copied per subset
  common::OPEN(6, "utimon.txt");
  WRITE(6, title);
  for (int c = 1; c <= NC; ++c) {
    WRITE(6, "(' ','caso ',I5)", {c});
    WRITE(6, "(' ','numero di oggetti ',I5)", {NSIZE(c)});
    WRITE(6, "(' ','etichette')");
    for (int i = 1; i <= NSIZE(c); ++i) row(i) = LABEL(c, i);
    WRITE(6, "(' ',14I5)", {common::out_range(row, 1, NSIZE(c))});
    WRITE(6, "(' ','//')");
  }
  common::CLOSE(6);
}

}  // namespace utils
