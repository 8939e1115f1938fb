/*
 * Echoes a study's control values to one output unit, mostly as a label line followed by a line of
 * values in fixed formats.
 */
#include "tar/study_header.hpp"

#include "common/textio.hpp"

namespace tar {

void write_header_echo(int o, const HeaderEcho& h) {
  using common::out_range;
  using common::WRITE;
  using common::WRITE_FREE;
  WRITE(o, "(' ','ISEVEN,CHC,ICRI,ICFLAG',I2,F10.4,2I2)", {h.ISEVEN, h.CHC, h.ICRI, h.ICFLAG});
  WRITE_FREE(o, {"iseed1, iseed2, ix, iy, iz"});
  WRITE(o, "(' ',5I10)", {h.iseed1, h.iseed2, h.ix, h.iy, h.iz});
  WRITE_FREE(o, {"MCIT, NSCART, IMODEL, VARE, NREGP1, NOPXA"});
  WRITE(o, "(' ',2I8,I3,F10.4,I4,I5)", {h.MCIT, h.NSCART, h.IMODEL, h.VARE, h.NREGP1, h.NOPXA});
  WRITE_FREE(o, {"(RXA(I), I =1 , NREGP1)"});
  // RXA and PXA start as null and are dereferenced here, so both must be set, with NREGP1 and
  // NOPXA values.
  WRITE(o, "(' ',10F7.4)", {out_range(*h.RXA, 1, h.NREGP1)});
  WRITE_FREE(o, {"(PXA(I), I =1 , NOPXA)"});
  WRITE(o, "(' ',10F7.4)", {out_range(*h.PXA, 1, h.NOPXA)});
}

}  // namespace tar
