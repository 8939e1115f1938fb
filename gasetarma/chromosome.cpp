// SETARMA chromosome capacity (the codec itself is inline in the header).
#include "gasetarma/chromosome.hpp"

#include <climits>

namespace gasetarma {

long long chromosome_capacity(const ChromosomeLayout& L) {
  return (static_cast<long long>(L.NBIT2) * (static_cast<long long>(L.NP) + L.NQ) + 2LL * L.NBIT1) * L.NK +
         (static_cast<long long>(L.NOB) - 2LL * L.MSPAN) + L.NBIT1 + L.NBIT2;
}

int ChromosomeLayout::MCHRO() const {
  const long long m = chromosome_capacity(*this);
  return m > INT_MAX ? INT_MAX : (m < INT_MIN ? INT_MIN : static_cast<int>(m));
}

}  // namespace gasetarma
