// 1-based (or any-lower-bound) vectors and column-major matrices, so that code
// indexes exactly as the algorithms it follows. Bounds are asserted when
// SUITE_BOUNDS_CHECK is defined (debug and sanitizer builds).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/capacity.hpp"

namespace common {

#ifdef SUITE_BOUNDS_CHECK
// bounds_fail (common/capacity.hpp): the run-time error report, status 1.
#define SUITE_CHECK_INDEX(what, i, lo, hi) \
  do { if ((i) < (lo) || (i) > (hi)) ::common::bounds_fail(what, i, lo, hi); } while (0)
#else
#define SUITE_CHECK_INDEX(what, i, lo, hi) do { } while (0)
#endif

// Vector indexed lo..hi (default 1..n). Sized once; resizing is for set-up only.
template <class T>
class Array1 {
 public:
  Array1() = default;
  explicit Array1(int n, const T& value = T()) : lo_(1), hi_(n), d_(n > 0 ? n : 0, value) {}
  Array1(int lo, int hi, const T& value) : lo_(lo), hi_(hi), d_(hi >= lo ? hi - lo + 1 : 0, value) {}

  void resize(int n, const T& value = T()) { lo_ = 1; hi_ = n; d_.assign(n > 0 ? n : 0, value); }
  void resize(int lo, int hi, const T& value) { lo_ = lo; hi_ = hi; d_.assign(hi >= lo ? hi - lo + 1 : 0, value); }
  void fill(const T& value) { for (auto& x : d_) x = value; }

  T& operator()(int i) { SUITE_CHECK_INDEX("i", i, lo_, hi_); return d_[i - lo_]; }
  const T& operator()(int i) const { SUITE_CHECK_INDEX("i", i, lo_, hi_); return d_[i - lo_]; }

  int lo() const { return lo_; }
  int hi() const { return hi_; }
  int size() const { return static_cast<int>(d_.size()); }
  // Pointer to element i (for passing a contiguous part of the vector).
  T* at(int i) { SUITE_CHECK_INDEX("i", i, lo_, hi_ + 1); return d_.data() + (i - lo_); }
  const T* at(int i) const { SUITE_CHECK_INDEX("i", i, lo_, hi_ + 1); return d_.data() + (i - lo_); }
  T* data() { return d_.data(); }
  const T* data() const { return d_.data(); }

 private:
  int lo_ = 1, hi_ = 0;
  std::vector<T> d_;
};

// Column-major matrix indexed (1..rows, 1..cols); column j is contiguous.
template <class T>
class Array2 {
 public:
  Array2() = default;
  Array2(int rows, int cols, const T& value = T()) { resize(rows, cols, value); }

  void resize(int rows, int cols, const T& value = T()) {
    r_ = rows; c_ = cols;
    d_.assign(static_cast<std::size_t>(rows > 0 ? rows : 0) * (cols > 0 ? cols : 0), value);
  }
  void fill(const T& value) { for (auto& x : d_) x = value; }

  T& operator()(int i, int j) {
    SUITE_CHECK_INDEX("row", i, 1, r_); SUITE_CHECK_INDEX("col", j, 1, c_);
    return d_[static_cast<std::size_t>(j - 1) * r_ + (i - 1)];
  }
  const T& operator()(int i, int j) const {
    SUITE_CHECK_INDEX("row", i, 1, r_); SUITE_CHECK_INDEX("col", j, 1, c_);
    return d_[static_cast<std::size_t>(j - 1) * r_ + (i - 1)];
  }

  int rows() const { return r_; }
  int cols() const { return c_; }
  T* col(int j) { SUITE_CHECK_INDEX("col", j, 1, c_); return d_.data() + static_cast<std::size_t>(j - 1) * r_; }
  const T* col(int j) const { SUITE_CHECK_INDEX("col", j, 1, c_); return d_.data() + static_cast<std::size_t>(j - 1) * r_; }
  T* data() { return d_.data(); }
  const T* data() const { return d_.data(); }

 private:
  int r_ = 0, c_ = 0;
  std::vector<T> d_;
};

// A bounds-carrying view of n consecutive elements (a part of a vector, rows
// of a matrix column), indexed 1..n, for handing a range to a routine or to
// the text layer instead of a pointer and a count. part() and column() check
// the range against the array in every build: a range outside it ends the
// run with the program-fault report (common/capacity.hpp). An empty range
// (last < first) is allowed anywhere.
template <class T>
class Part {
 public:
  Part() = default;
  Part(T* p, int n) : p_(p), n_(n) {}
  template <class U>
  Part(const Part<U>& o) : p_(o.data()), n_(o.size()) {}  // Part<T> to Part<const T>
  int size() const { return n_; }
  T* data() const { return p_; }
  T& operator()(int i) const { SUITE_CHECK_INDEX("i", i, 1, n_); return p_[i - 1]; }

 private:
  T* p_ = nullptr;
  int n_ = 0;
};

namespace detail {
template <class T, class A>
Part<T> make_part(A& v, int first, int last) {
  if (last < first) return {};
  if (first < v.lo()) limits_fail("part", "first index", first, v.lo(), v.hi());
  if (last > v.hi()) limits_fail("part", "last index", last, v.lo(), v.hi());
  return {v.at(first), last - first + 1};
}
template <class T, class M>
Part<T> make_column(M& m, int j, int first, int last) {
  if (j < 1 || j > m.cols()) limits_fail("column", "column", j, 1, m.cols());
  if (last < first) return {};
  if (first < 1) limits_fail("column", "first row", first, 1, m.rows());
  if (last > m.rows()) limits_fail("column", "last row", last, 1, m.rows());
  return {m.col(j) + (first - 1), last - first + 1};
}
}  // namespace detail

// v(first) .. v(last).
template <class T>
Part<T> part(Array1<T>& v, int first, int last) { return detail::make_part<T>(v, first, last); }
template <class T>
Part<const T> part(const Array1<T>& v, int first, int last) { return detail::make_part<const T>(v, first, last); }
// m(first, j) .. m(last, j).
template <class T>
Part<T> column(Array2<T>& m, int j, int first, int last) { return detail::make_column<T>(m, j, first, last); }
template <class T>
Part<const T> column(const Array2<T>& m, int j, int first, int last) {
  return detail::make_column<const T>(m, j, first, last);
}

using Vec = Array1<double>;
using IVec = Array1<int>;
using FVec = Array1<float>;
using Mat = Array2<double>;
using IMat = Array2<int>;

}  // namespace common
