// The replication loop of a Monte Carlo study, shared by every study.
//
//   common::run_replications(c.nrepl, "an explosive true model can cause this",
//                            [&](int rep) { ... one replication ... });
//
// runs replications 1..count (none when count < 1) inside the named
// computation "the study", "replication" with `hint` (what can make a
// replication stop), so that a run-time error report raised in replication
// n reads "... in the study, replication n[; inner computations]: <hint>"
// (an inner computation's hint replaces it). For each replication, in this
// order: the computation's number is set to rep, body(rep) runs, every
// channel is flushed (FLUSH_ALL), so a run stopped later keeps every
// finished replication's records whole. The study's own writes, draws and
// per-replication console line belong to the body. `hint` must outlive the
// call (a string literal). The body is called directly, not through a
// type-erased wrapper: the loop allocates nothing.
#pragma once

#include "common/textio.hpp"

namespace common {

template <class Body>
void run_replications(int count, const char* hint, Body&& body) {
  Computing study("the study", "replication", hint);
  for (int rep = 1; rep <= count; ++rep) {
    study.at(rep);
    body(rep);
    FLUSH_ALL();
  }
}

}  // namespace common
