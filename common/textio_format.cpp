// Format texts: parsing (once per text), the edit descriptors Iw, Fw.d, Ew.d,
// Dw.d and Aw, and the formatted WRITE.
//
// A real is first turned into its correctly rounded decimal string of 16
// (double) or 7 (single precision) significant digits; the field then shows
// that string cut to its digits, half up on the string itself, with zeros in
// the positions beyond the significant digits. Each editor computes the
// parts of its field (sign, digits before and after the point, exponent)
// and then either writes them right-justified or fills the field with
// asterisks.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/textio.hpp"
#include "common/textio_internal.hpp"

namespace common {
namespace textio {

void to_decimal(double x, int sig, Decimal& d) {
  d.neg = std::signbit(x);
  d.n = sig;
  if (x == 0.0 || !std::isfinite(x)) {  // callers write non-finite values themselves
    d.zero = true;
    d.exp = 0;
    for (int i = 0; i < sig; ++i) d.dig[i] = '0';
    return;
  }
  d.zero = false;
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, sig - 1);
  // buf: d[.ddd]e(+|-)XX
  const char* p = buf;
  int k = 0;
  d.dig[k++] = *p++;
  if (*p == '.') ++p;
  while (*p != 'e') d.dig[k++] = *p++;
  ++p;
  int e = 0;
  // from_chars accepts a minus sign but no plus sign, so a '+' has to be stepped over first.
  std::from_chars(*p == '+' ? p + 1 : p, r.ptr, e);
  // The buffer has one digit before its point and Decimal has none, hence the exponent is one
  // higher.
  d.exp = e + 1;
}

namespace {

// Upper limit the parser puts on widths and decimals; the stack buffers of edit_F and edit_E are
// sized from it. The message in Parser::item spells the number out, so the two must change
// together.
constexpr int kMaxWidth = 1024;

void stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

// Appends exactly `w` characters whatever happens: the text padded on the left, or `w` asterisks
// when it is too long. A text of exactly `w` characters fits.
void right(std::string& out, int w, const char* p, std::size_t n) {
  if (n > static_cast<std::size_t>(w)) {
    stars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w) - n, ' ');
  out.append(p, n);
}

// Not a finite number (cannot arise while the traps are armed).
bool non_finite(std::string& out, int w, double x) {
  if (std::isfinite(x)) return false;
  const char* t = std::isnan(x) ? "NaN" : (x > 0 ? "Inf" : "-Inf");
  right(out, w, t, std::strlen(t));
  return true;
}

// The minus sign counts toward the width: -12 in I3 shows as "-12", in I2 as "**".
void edit_I(std::string& out, int w, int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  right(out, w, buf, static_cast<std::size_t>(r.ptr - buf));
}

// Increments the digit string s[0..n); true when it carried out of s[0].
bool increment(char* s, int n) {
  for (int i = n - 1; i >= 0; --i) {
    if (s[i] != '9') {
      ++s[i];
      return false;
    }
    s[i] = '0';
  }
  // Each digit is now '0' and the caller must supply the leading '1'. An empty string (n = 0) also
  // ends here, which edit_F needs for values that round up to a single digit.
  return true;
}

// Builds the digits of |x| * 10^d in S as an integer of L digits, then puts the point `d` places
// from its right end. For 99.96 in F6.1, exp is 2 and keep is 3: S starts as "999", the next digit
// 6 carries it to "1000", and the field shows " 100.0".
void edit_F(std::string& out, int w, int d, double x, int sig) {
  if (non_finite(out, w, x)) return;
  Decimal D;
  to_decimal(x, sig, D);
  // N = |x| * 10^d rounded: its digits are the first keep digits of D.
  int keep = D.zero ? -1 : D.exp + d;
  // Such a value needs at least `keep` digits and a point, so it can't fit. Leaving here also
  // bounds the copy into S: at most w + 1 digits, with room left for one more from a carry.
  if (keep > w + 1) {  // the integer digits alone exceed the field
    stars(out, w);
    return;
  }
  char S[kMaxWidth + 8];
  int L = 0;
  // A negative keep means the value is below a tenth of the last decimal place, so it shows as
  // zero without looking at its digits.
  if (keep >= 0) {
    for (int i = 0; i < keep; ++i) S[i] = i < D.n ? D.dig[i] : '0';
    L = keep;
    // With keep == 0 the first significant digit alone decides: 0.05 in F5.1 has digit 5 and
    // becomes ".1", while 0.04 leaves L at 0 and shows ".0".
    if (keep < D.n && D.dig[keep] >= '5') {
      if (increment(S, L)) {
        std::memmove(S + 1, S, static_cast<std::size_t>(L));
        S[0] = '1';
        ++L;
      }
    }
    // keep == 0 without a carry shows zero; otherwise S[0] is not '0'.
  }
  char buf[kMaxWidth + 16];
  int n = 0;
  if (D.neg && L > 0) buf[n++] = '-';  // a shown zero has no sign
  // No zero is put before the point when there are no integer digits and d > 0: 0.5 in F5.2 shows
  // as "  .50".
  int ints = L > d ? L - d : 0;
  if (ints > 0) {
    std::memcpy(buf + n, S, static_cast<std::size_t>(ints));
    n += ints;
  } else if (d == 0) {
    buf[n++] = '0';  // the field would otherwise hold no digit
  }
  // Must come before the decimals are written: up to here buf holds only the sign and integer
  // digits, and passing this test keeps the rest within `w` characters.
  if (n + 1 + d > w) {
    stars(out, w);
    return;
  }
  buf[n++] = '.';
  if (L >= d) {
    std::memcpy(buf + n, S + ints, static_cast<std::size_t>(d));
    n += d;
  } else {
    // Fewer digits than decimals: zeros fill the gap after the point. 0.05 in F6.3 has S = "50"
    // and L = 2, so one zero goes first and the result is ".050".
    std::memset(buf + n, '0', static_cast<std::size_t>(d - L));
    n += d - L;
    std::memcpy(buf + n, S, static_cast<std::size_t>(L));
    n += L;
  }
  right(out, w, buf, static_cast<std::size_t>(n));
}

// Writes the form .dddE+ee, with no digit before the point, so 1.0 in E10.4 is " .1000E+01". The
// parser guarantees d >= 1, which the carry below needs. The whole text is built in buf first and
// right() then settles whether it fits.
void edit_E(std::string& out, int w, int d, char letter, double x, int sig) {
  if (non_finite(out, w, x)) return;
  Decimal D;
  to_decimal(x, sig, D);
  char buf[kMaxWidth + 16];
  int n = 0;
  if (D.neg && !D.zero) buf[n++] = '-';
  buf[n++] = '.';
  char* S = buf + n;
  int e = D.zero ? 0 : D.exp;
  for (int i = 0; i < d; ++i) S[i] = (i < D.n && !D.zero) ? D.dig[i] : '0';
  // 999.96 with d = 4 starts as .9999 with exponent 3; the fifth digit 6 carries out of all four,
  // giving .1000E+04.
  if (!D.zero && d < D.n && D.dig[d] >= '5' && increment(S, d)) {
    S[0] = '1';  // .99..9 rounded up: .10..0 with the next exponent
    ++e;
  }
  n += d;
  int ae = e < 0 ? -e : e;
  if (ae <= 99) {
    buf[n++] = letter;
    buf[n++] = e < 0 ? '-' : '+';
    buf[n++] = static_cast<char>('0' + ae / 10);
    buf[n++] = static_cast<char>('0' + ae % 10);
  } else {  // three exponent digits take the letter's place
    // Both exponent forms are four characters long, so the width needed does not depend on the
    // exponent: 1e100 with d = 4 is ".1000+101".
    buf[n++] = e < 0 ? '-' : '+';
    buf[n++] = static_cast<char>('0' + ae / 100);
    buf[n++] = static_cast<char>('0' + ae / 10 % 10);
    buf[n++] = static_cast<char>('0' + ae % 10);
  }
  right(out, w, buf, static_cast<std::size_t>(n));
}

// A text longer than the field keeps its first `w` characters; unlike the numeric editors, this
// one never shows asterisks for lack of room.
void edit_A(std::string& out, int w, std::string_view t) {
  if (t.size() >= static_cast<std::size_t>(w)) {
    out.append(t.data(), static_cast<std::size_t>(w));
  } else {
    out.append(static_cast<std::size_t>(w) - t.size(), ' ');
    out.append(t);
  }
}

// ---------------------------------------------------------------- parsing

struct Parser {
  // A view, so the text must outlive the parser. parse() deals with parentheses and separators and
  // calls item() for each element; `p` is the position they share. No exception is thrown on a bad
  // text: fail() sets `failed`, and the callers check it and return.
  std::string_view t;
  std::size_t p = 0;
  Format::Impl& f;
  bool failed = false;

  void fail(const std::string& what) {
    // Only the first error is kept, as it marks the place where the text went wrong.
    if (failed) return;
    failed = true;
    f.error = what + (p < t.size() ? " at column " + std::to_string(p + 1) + ", found '" + std::string(1, t[p]) + "'"
                                   : " at the end of the text");
  }
  void blanks() {
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t')) ++p;
  }
  // Skips blanks and returns the next character in upper case without taking it, so lower-case
  // descriptors work. Afterwards `p` stands on that character, which is why callers may use t[p]
  // or ++p directly. '\0' means the text has ended.
  char peek() {
    blanks();
    return p < t.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(t[p]))) : '\0';
  }
  bool digit() { return peek() >= '0' && peek() <= '9'; }
  // An unsigned number (blanks between digits ignored); -1 when absent.
  long number() {
    // -1 is also returned after a failure, so callers check `failed` before they treat it as an
    // absent number.
    if (!digit()) return -1;
    long v = 0;
    while (digit()) {
      v = v * 10 + (t[p++] - '0');
      // Checked after each digit, so `v` cannot overflow however many digits follow.
      if (v > 100000) {
        fail("number too large");
        return -1;
      }
    }
    return v;
  }

  void parse() {
    if (peek() != '(') return fail("'(' expected");
    ++p;
    bool first = true, after_comma = false, sep_optional = false;
    for (;;) {
      char c = peek();
      if (c == '\0') return fail("')' expected");
      if (c == ')') {
        if (after_comma) return fail("an item expected after ','");
        ++p;
        break;
      }
      if (c == ',') {
        if (first || after_comma) return fail("an item expected before ','");
        ++p;
        after_comma = true;
        continue;
      }
      // A comma may be left out before or after a slash or a literal, but not between other items:
      // (I5'm'F6.2) is accepted, (I5F6.2) is not. nX gets no such freedom after it, so (1XI5)
      // fails too.
      if (!first && !after_comma && !sep_optional && c != '/' && c != '\'') return fail("',' expected");
      item();
      if (failed) return;
      // Safe because item() appends exactly one item whenever it does not fail.
      FmtItem::Kind k = f.items.back().kind;
      sep_optional = k == FmtItem::Slash || k == FmtItem::Lit;
      first = false;
      after_comma = false;
    }
    // Text after the closing parenthesis is not part of the format.
  }

  void item() {
    char c = peek();
    FmtItem it{};
    if (c == '\'') {
      ++p;
      it.kind = FmtItem::Lit;
      it.off = static_cast<std::uint32_t>(f.lits.size());
      // Reads t[p] directly, not through peek(), because blanks and letter case inside a literal
      // must be kept. Two apostrophes in a row stand for one: 'it''s' gives it's.
      for (;;) {
        if (p >= t.size()) return fail("closing apostrophe expected");
        if (t[p] == '\'') {
          if (p + 1 < t.size() && t[p + 1] == '\'') {
            f.lits.push_back('\'');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        f.lits.push_back(t[p++]);
      }
      it.len = static_cast<std::uint32_t>(f.lits.size() - it.off);
      // Counted once here, so that writing the literal need not search it for line ends each time.
      it.ends = static_cast<std::uint32_t>(std::count(f.lits.begin() + it.off, f.lits.end(), '\n'));
      f.items.push_back(it);
      return;
    }
    if (c == '/') {
      ++p;
      it.kind = FmtItem::Slash;
      f.items.push_back(it);
      return;
    }
    if (c == '(') return fail("nested parentheses are not supported");
    long rep = number();
    if (failed) return;
    c = peek();
    if (c == '(') return fail("nested parentheses are not supported");
    if (c == 'X') {
      // X needs its count written out, and -1 (none given) and 0 are both refused here. The count
      // is stored in `w`, not in `rep`.
      if (rep < 1) return fail("a blank count expected before X");
      ++p;
      it.kind = FmtItem::Skip;
      it.w = static_cast<int>(rep);
      f.items.push_back(it);
      return;
    }
    if (rep == 0) return fail("a repeat count of at least 1 expected");
    it.rep = rep < 0 ? 1 : static_cast<int>(rep);
    switch (c) {
      case 'I': it.kind = FmtItem::I; break;
      case 'F': it.kind = FmtItem::F; break;
      case 'E': it.kind = FmtItem::E; break;
      case 'D': it.kind = FmtItem::D; break;
      case 'A': it.kind = FmtItem::A; break;
      default:
        return fail(rep < 0 ? "an edit descriptor ('text', nX, /, Iw, Fw.d, Ew.d, Dw.d, Aw) expected"
                            : "I, F, E, D, A or X expected after the count");
    }
    ++p;
    long w = number();
    if (failed) return;
    if (w < 1 || w > kMaxWidth) return fail("a field width of 1 to 1024 expected");
    it.w = static_cast<int>(w);
    if (it.kind == FmtItem::F || it.kind == FmtItem::E || it.kind == FmtItem::D) {
      if (peek() != '.') return fail("'.' and the number of decimals expected");
      ++p;
      long d = number();
      if (failed) return;
      if (d < 0 || d > kMaxWidth) return fail("the number of decimals expected");
      // With no decimals edit_E would have no digit to round into; an F field can still show its
      // integer digits.
      if (d == 0 && it.kind != FmtItem::F) return fail("at least one decimal expected in an exponent form");
      it.d = static_cast<int>(d);
    } else if (peek() == '.') {
      return fail("',' or ')' expected");
    }
    f.has_data = true;
    f.items.push_back(it);
  }
};

// The parsed formats of the program, keyed by their text.
struct TextHash {
  using is_transparent = void;
  // Together with is_transparent this lets the cache be searched by string_view without building a
  // std::string. Stored keys convert to the same view type, so equal texts hash alike.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct TextEq {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

}  // namespace

// ---------------------------------------------------------------- writing

namespace {

const char* kind_name(OutItem::Kind k) {
  switch (k) {
    case OutItem::Int: return "an integer";
    case OutItem::Dbl: return "a double-precision real";
    case OutItem::Flt: return "a single-precision real";
    case OutItem::Text: return "a text";
    case OutItem::Cplx: return "a complex value";
    default: return "an item";
  }
}

[[noreturn]] void kind_error(const Where& where, const Format::Impl& f, const FmtItem& it, int index, OutItem::Kind k) {
  // Indexed by FmtItem::Kind, so the letters must stay in the order of that enum; format_unfit has
  // the same table.
  static const char* names = "LXSIFEDA";
  std::string desc(1, names[it.kind]);
  desc += std::to_string(it.w);
  if (it.kind == FmtItem::F || it.kind == FmtItem::E || it.kind == FmtItem::D) desc += "." + std::to_string(it.d);
  const char* want = it.kind == FmtItem::I ? "an integer" : it.kind == FmtItem::A ? "a text" : "a real";
  io_error(where.stmt, E_KIND, where.unit, where.file,
           "format " + f.shown() + ": " + desc + " needs " + want + ", item " + std::to_string(index) + " is " + kind_name(k));
}

}  // namespace

// Walks the format and the output items side by side: literals, blanks and slashes act at once,
// and each data descriptor takes one scalar from the cursor. When the format runs out first, it
// starts over in a new record; when the values run out first, writing stops at the next data
// descriptor.
void write_formatted(Sink& s, const Format::Impl& f, std::initializer_list<OutItem> items, const Where& where) {
  if (!f.error.empty()) {
    io_error(where.stmt, E_FORMAT, where.unit, where.file, "format " + f.shown() + " cannot be used: " + f.error);
  }
  Cursor c(items.begin(), items.end());
  // Without this check, a format that takes no values would be repeated forever, as the cursor
  // would never advance.
  if (!c.done() && !f.has_data) {
    io_error(where.stmt, E_NODATA, where.unit, where.file, "format " + f.shown() + " has no data item for the items to write");
  }
  // Done before the first record is begun, so an integer out of range is reported with nothing yet
  // added to the sink.
  check_integers(items, where);
  std::string& out = s.out;
  int index = 0;
  s.begin();
  for (;;) {
    for (const FmtItem& it : f.items) {
      switch (it.kind) {
        case FmtItem::Lit:
          out.append(f.lits, it.off, it.len);
          if (it.ends != 0) s.add_ends(it.ends);
          break;
        case FmtItem::Skip: out.append(static_cast<std::size_t>(it.w), ' '); break;
        case FmtItem::Slash:
          s.end();
          s.begin();
          break;
        default:
          for (int r = 0; r < it.rep; ++r) {
            // Text ahead of the first unused descriptor is still written: (I3,' m',I3) with the
            // single value 7 gives "  7 m".
            if (c.done()) {
              s.end();
              return;
            }
            ++index;
            OutItem::Kind k = c.kind();
            switch (it.kind) {
              case FmtItem::I:
                if (k != OutItem::Int) kind_error(where, f, it, index, k);
                edit_I(out, it.w, c.i());
                break;
              case FmtItem::A:
                if (k != OutItem::Text) kind_error(where, f, it, index, k);
                {
                  // The start is remembered so that only line ends which survived the cut to the
                  // field width are counted.
                  const std::size_t at = out.size();
                  edit_A(out, it.w, c.it->text());
                  s.count_ends(at);
                }
                break;
              default:
                if (k == OutItem::Dbl) {
                  if (it.kind == FmtItem::F) edit_F(out, it.w, it.d, c.d(), 16);
                  else edit_E(out, it.w, it.d, it.kind == FmtItem::E ? 'E' : 'D', c.d(), 16);
                } else if (k == OutItem::Flt) {
                  // A float is widened to double on the way, but 7 digits hide the difference:
                  // 0.1f is taken as 0.1000000.
                  if (it.kind == FmtItem::F) edit_F(out, it.w, it.d, c.f(), 7);
                  else edit_E(out, it.w, it.d, it.kind == FmtItem::E ? 'E' : 'D', c.f(), 7);
                } else {
                  kind_error(where, f, it, index, k);
                }
            }
            c.next();
          }
      }
    }
    if (c.done()) break;
    s.end();  // items remain: the format is used again from its start
    s.begin();
  }
  s.end();
}

}  // namespace textio

using namespace textio;

std::string Format::Impl::shown() const {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

Format::Format(std::string_view text) : impl_(std::make_unique<Impl>()) {
  impl_->text = std::string(text);
  // The parser views the copy held in impl_, so that text must be stored first and is not tied to
  // the caller's argument.
  Parser ps{impl_->text, 0, *impl_};
  ps.parse();
  // A bad text does not fail here; the error stays with the Format and is reported when it is
  // used. The items parsed before the failure are dropped.
  if (!impl_->error.empty()) {
    impl_->items.clear();
    impl_->has_data = false;
  }
}

Format::~Format() = default;

// Each distinct text is parsed once. Entries are never removed, and the unique_ptr keeps a Format
// at its address when the map grows, so the returned reference and `last` stay valid. `last`
// spares the hash lookup when the same text is asked for repeatedly.
const Format& format(std::string_view text) {
  static std::unordered_map<std::string, std::unique_ptr<Format>, TextHash, TextEq> cache;
  static const Format* last = nullptr;
  if (last != nullptr && last->impl().text == text) return *last;
  auto i = cache.find(text);
  if (i == cache.end()) i = cache.emplace(std::string(text), std::make_unique<Format>(text)).first;
  last = i->second.get();
  return *last;
}

// Returns "" when the format suits `use`, else the reason. For writing, the first data descriptor
// alone decides.
std::string format_unfit(const Format& fmt, FormatUse use) {
  const Format::Impl& f = fmt.impl();
  std::string why;
  if (use == FormatUse::ReadReal) {
    if (read_real_item(f, why) == nullptr) return why;
    return "";
  }
  if (!f.error.empty()) return "format " + f.shown() + " cannot be used: " + f.error;
  for (const FmtItem& it : f.items) {
    if (it.kind == FmtItem::Lit || it.kind == FmtItem::Skip || it.kind == FmtItem::Slash) continue;
    static const char* names = "LXSIFEDA";
    std::string desc(1, names[it.kind]);
    desc += std::to_string(it.w);
    if (it.kind == FmtItem::I || it.kind == FmtItem::A) {
      return "format " + f.shown() + " cannot write the real value: its first data item " + desc + " is not Fw.d, Ew.d or Dw.d";
    }
    desc += "." + std::to_string(it.d);
    // Zero has the shortest form of all values: a field that cannot show it
    // shows nothing but asterisks.
    std::string z;
    // F4.3 can show zero as ".000", but F3.3 can't; an exponent form needs at least d + 5 columns,
    // so E8.4 is refused and E9.4 passes.
    if (it.kind == FmtItem::F) edit_F(z, it.w, it.d, 0.0, 16);
    else edit_E(z, it.w, it.d, 'E', 0.0, 16);
    if (z.find_first_not_of('*') == std::string::npos) {
      return "format " + f.shown() + " cannot write any value: " + desc + " is too narrow for " + std::to_string(it.d) +
             " decimals";
    }
    return "";
  }
  return "format " + f.shown() + " has no data item for the value";
}

void check_format(int unit, std::string_view item, const Format& fmt, FormatUse use) {
  std::string why = format_unfit(fmt, use);
  if (!why.empty()) {
    io_error(Stmt::READ, E_FORMAT, unit, channel_name(unit),
             "line " + std::to_string(channel_line(unit)) + ", item " + std::string(item) + ": " + why);
  }
}

// Records go into the channel's buffer, and the sink updates its line-end count through the
// pointer. after_write comes last, when the buffer holds whole records only.
void WRITE(int unit, const Format& fmt, std::initializer_list<OutItem> items) {
  Channel& ch = writing(unit);
  Sink s(ch.out, ch.console ? Sink::Console : Sink::File, &ch.out_ends);
  write_formatted(s, fmt.impl(), items, Where{Stmt::WRITE, unit, ch.name});
  after_write(ch);
}

std::string format_text(const Format& fmt, std::initializer_list<OutItem> items) {
  std::string out;
  // No counter is passed, as the sink touches `ends` only in File mode. In Text mode records are
  // joined by '\n' with none after the last.
  Sink s(out, Sink::Text);
  write_formatted(s, fmt.impl(), items, Where{Stmt::WRITE, -1, "text"});
  return out;
}

}  // namespace common
