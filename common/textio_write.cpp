// Free-form (list-directed) writing: each number right-justified in a fixed
// width, texts as they are, lines of at most 79 columns.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "common/textio.hpp"
#include "common/textio_internal.hpp"

namespace common {
namespace textio {
namespace {

// Turns a list of items into text lines. WRITE_FREE (onto a channel) and free_text (into a string)
// each wrap their target in a Sink and hand it to write_free. That checks the integers first, so a
// rejected list has put nothing in the sink, then formats each number in a local buffer and lets a
// lambda pad it and break the line.
constexpr std::size_t kLine = 79;

// A real in its free form: fixed when 1 <= |x| < 10**7 (after rounding to
// `sig` digits), else one digit, the point, sig-1 digits and the exponent in
// `edig` digits. Returns the length written into buf.
int free_real(char* buf, double x, int sig, int edig) {
  if (!std::isfinite(x)) {  // cannot arise while the traps are armed
    const char* t = std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity");
    int n = 0;
    while (t[n] != '\0') buf[n] = t[n], ++n;
    return n;
  }
  Decimal D;
  to_decimal(x, sig, D);
  int n = 0;
  if (D.neg && !D.zero) buf[n++] = '-';
  // D.exp counts the digits before the point, and sig - 1 decimals always follow: 123.5 with sig 7
  // has exp 3 and gives 123.500000. Zero takes the exponent form below.
  if (!D.zero && D.exp >= 1 && D.exp <= 7) {
    for (int i = 0; i < D.exp; ++i) buf[n++] = i < D.n ? D.dig[i] : '0';
    buf[n++] = '.';
    for (int i = D.exp; i < D.exp + sig - 1; ++i) buf[n++] = i < D.n ? D.dig[i] : '0';
    return n;
  }
  buf[n++] = D.dig[0];
  buf[n++] = '.';
  for (int i = 1; i < sig; ++i) buf[n++] = D.dig[i];
  // The exponent form has one digit before the point, hence one less than D.exp: 0.5 has exp 0 and
  // ends in E-01.
  int e = D.zero ? 0 : D.exp - 1;
  buf[n++] = 'E';
  buf[n++] = e < 0 ? '-' : '+';
  int ae = e < 0 ? -e : e;
  if (edig == 3) buf[n++] = static_cast<char>('0' + ae / 100);
  buf[n++] = static_cast<char>('0' + ae / 10 % 10);
  buf[n++] = static_cast<char>('0' + ae % 10);
  return n;
}

}  // namespace

void check_integers(std::initializer_list<OutItem> items, const Where& where) {
  long long index = 0;
  for (const OutItem& it : items) {
    const OutItem::Kind k = it.kind();
    if (k == OutItem::IntArr || k == OutItem::DblArr || k == OutItem::FltArr) {
      // An array advances the position by its element count, so an integer after a 3-element array
      // is reported as item 4.
      index += it.count();
      continue;
    }
    ++index;
    if (k != OutItem::Int || (it.i() >= INT_MIN && it.i() <= INT_MAX)) continue;
    io_error(where.stmt, E_KIND, where.unit, where.file,
             "item " + std::to_string(index) + " is the integer " + std::to_string(it.i()) +
                 ", beyond the range of an integer item (" + std::to_string(INT_MIN) + " to " +
                 std::to_string(INT_MAX) + "): it cannot be written");
  }
}

void write_free(Sink& s, std::initializer_list<OutItem> items, const Where& where) {
  check_integers(items, where);
  std::string& out = s.out;
  s.begin();
  out.push_back(' ');
  bool first_number = true;
  auto place = [&](const char* p, int n, int width) {
    // Every number but the first gets one more column, a separating blank even when its digits
    // fill the field. Integers thus end at columns 12, 24, ... 72, and the seventh starts a new
    // line.
    if (!first_number) ++width;
    first_number = false;
    // Column 1 means only the leading blank is there, so breaking would just leave a blank line.
    if (s.column() + static_cast<std::size_t>(width) > kLine && s.column() > 1) {
      s.end();
      s.begin();
      out.push_back(' ');
    }
    out.append(static_cast<std::size_t>(width > n ? width - n : 0), ' ');
    out.append(p, static_cast<std::size_t>(n));
  };
  char buf[80];
  for (Cursor c(items.begin(), items.end()); !c.done(); c.next()) {
    switch (c.kind()) {
      case OutItem::Int: {
        auto r = std::to_chars(buf, buf + sizeof buf, c.i());
        place(buf, static_cast<int>(r.ptr - buf), 11);
        break;
      }
      // 24 is the longest fixed form: sign, 7 digits, point, 15 decimals. The 15 and 33 below
      // follow likewise from 7 digits.
      case OutItem::Dbl: place(buf, free_real(buf, c.d(), 16, 3), 24); break;
      case OutItem::Flt: place(buf, free_real(buf, c.f(), 7, 2), 15); break;
      case OutItem::Cplx: {
        std::complex<float> z = c.it->cplx();
        int n = 0;
        buf[n++] = '(';
        n += free_real(buf + n, z.real(), 7, 2);
        buf[n++] = ',';
        n += free_real(buf + n, z.imag(), 7, 2);
        buf[n++] = ')';
        place(buf, n, 33);
        break;
      }
      case OutItem::Text: {
        std::string_view t = c.it->text();
        while (!t.empty()) {
          if (s.column() >= kLine) {  // the rest continues on a new line
            s.end();
            s.begin();
            out.push_back(' ');
          }
          // Text fills the line to its last column: 100 characters after the leading blank split
          // into 78 and 22.
          std::size_t take = std::min(t.size(), kLine - s.column());
          const std::size_t at = out.size();
          out.append(t.substr(0, take));
          s.count_ends(at);
          t.remove_prefix(take);
        }
        break;
      }
      default: break;
    }
  }
  s.end();
}

}  // namespace textio

using namespace textio;

void WRITE_FREE(int unit, std::initializer_list<OutItem> items) {
  Channel& ch = writing(unit);
  Sink s(ch.out, ch.console ? Sink::Console : Sink::File, &ch.out_ends);
  write_free(s, items, Where{Stmt::WRITE, unit, ch.name});
  after_write(ch);
}

std::string free_text(std::initializer_list<OutItem> items) {
  std::string out;
  Sink s(out, Sink::Text);
  write_free(s, items, Where{Stmt::WRITE, -1, "text"});
  return out;
}

}  // namespace common
