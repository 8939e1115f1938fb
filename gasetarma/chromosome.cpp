// SETARMA chromosome capacity (the codec itself is inline in the header).
#include "gasetarma/chromosome.hpp"

namespace gasetarma {

int chromosome_capacity(int NBIT1, int NBIT2, int NP, int NQ, int NK, int NOB, int MSPAN) {
  return (NBIT2 * (NP + NQ) + 2 * NBIT1) * NK + (NOB - 2 * MSPAN) + NBIT1 + NBIT2;
}

}  // namespace gasetarma
