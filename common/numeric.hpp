// Constants and conversions shared by the whole suite.
#pragma once

#include <cmath>

#ifdef HUGE
#undef HUGE  // the C library's single-precision HUGE is not ours
#endif

namespace common {

// Infinity sentinel (start of every minimum search, value of a failed fit).
inline constexpr double HUGE = 3.37E+38;
// Tolerance of singularity, underflow and abort tests.
inline constexpr double TINY = 8.43E-37;

// Nearest integer, halves away from zero.
inline int NINT(double x) { return x >= 0.0 ? static_cast<int>(x + 0.5) : static_cast<int>(x - 0.5); }
// Truncation toward zero.
inline int INT(double x) { return static_cast<int>(x); }

// The single-precision value of a literal, widened: sp(0.4) == double(0.4f).
inline constexpr double sp(float x) { return static_cast<double>(x); }

}  // namespace common
