// The AR-only Monte Carlo edition pelunora: brevolin's study with the
// genetic algorithm that keeps every MA segment empty (PRUDEKAR: also the
// simpler mask mutation) and the subset threshold AR fitness TARSUBFIT
// everywhere, the refit included; Ljung-Box df = LAGQ(m) and McLeod-Li
// df = NAC; a console line with the number of each replication; its own
// banner; KIR read and echoed but not checked (the fit makes one pass);
// NDYP <= NPLAG, the first row of the fit less one; P1 = 0 and P1ALT = 0
// allowed (the simpler mask mutation does not divide by P1).
#pragma once

#include "gasetarma/study.hpp"

namespace editions {

inline constexpr gasetarma::StudyOptions PELUNORA_STUDY{
    .control_file = "pelunora.txt",
    .banner = "(' ','PELUNORA (mainpgm) Novembre 2003',/,' ','GA estimate of k-regimes SETARMA subset lag model')",
    .fit = gasetarma::SUBSET_AR_FIT,
    .ga = gasetarma::PRUDEKAR_EDITION,
    .df = gasetarma::DfRule::Lag,
    .progress = true,
    .kir_binds = false,
    .delay_limit = gasetarma::DelayLimit::Nplag};

}  // namespace editions
