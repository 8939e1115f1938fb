// Program end (stop, stop with a code), pause, the run-time error report,
// checked mathematical functions and the floating-point traps.
#include <fenv.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "common/textio.hpp"
#include "common/textio_internal.hpp"

namespace common {
using namespace textio;

// Read access to a Computing frame for the reports.
struct ComputingAccess {
  static const Computing* outer(const Computing& c) { return c.outer_; }
  static const char* what(const Computing& c) { return c.what_; }
  static const char* label(const Computing& c) { return c.label_; }
  static const char* hint(const Computing& c) { return c.hint_; }
  static int n(const Computing& c) { return c.n_; }
};

namespace {

const char* stmt_name(Stmt s) {
  switch (s) {
    case Stmt::READ: return "READ";
    case Stmt::WRITE: return "WRITE";
    case Stmt::OPEN: return "OPEN";
    case Stmt::CLOSE: return "CLOSE";
  }
  // Reached only by a value outside the four enumerators; it keeps the function from running off
  // its end.
  return "READ";
}

// Control characters of a quoted name or token shown as escapes, so that a
// report cannot garble the terminal.
std::string escaped(std::string_view t) {
  std::string r;
  r.reserve(t.size());
  for (char c : t) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and be
    // taken for control characters; with it they pass through unchanged.
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      r.push_back(c);
      continue;
    }
    switch (c) {
      case '\r': r += "\\r"; break;
      case '\n': r += "\\n"; break;
      case '\t': r += "\\t"; break;
      case '\0': r += "\\0"; break;
      default: {
        static const char hex[] = "0123456789abcdef";
        r += "\\x";
        // High nibble first: byte 0x1b gives 1, then 11, so the text becomes \x1b.
        r.push_back(hex[u >> 4]);
        r.push_back(hex[u & 15]);
      }
    }
  }
  return r;
}

void to_stderr(std::string_view r) {
  const char* p = r.data();
  std::size_t n = r.size();
  while (n > 0) {
    ssize_t k = ::write(2, p, n);
    if (k <= 0) break;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
}

[[noreturn]] void report_and_exit(const std::string& head, std::string_view message) {
  shutdown_quietly();  // records already written stay in their files
  to_stderr("\n" + escaped(head) + "\n- " + escaped(message) + "\n");
  ::_exit(1);
}

std::string program_name = "program";
std::string program_base = "program";
// Head of the linked list of live Computing frames. The pointer itself is volatile because the
// signal handler reads it between any two steps of the program.
Computing* volatile innermost = nullptr;

// Appends the chain of computations in progress to buf[0..n) (signal-safe:
// no allocation).
void put_context(char* buf, std::size_t cap, std::size_t& n) {
  auto put = [&](const char* s) {
    while (s != nullptr && *s != '\0' && n < cap) buf[n++] = *s++;
  };
  const Computing* chain[8];
  int depth = 0;
  // Collected from the innermost frame outwards, so beyond eight levels the outermost ones are
  // dropped.
  for (const Computing* c = innermost; c != nullptr && depth < 8; c = ComputingAccess::outer(*c)) chain[depth++] = c;
  const char* hint = nullptr;
  // Printed in reverse, outermost first.
  for (int i = depth - 1; i >= 0; --i) {
    const Computing& c = *chain[i];
    put(i == depth - 1 ? " in " : "; ");
    put(ComputingAccess::what(c));
    if (ComputingAccess::label(c) != nullptr) {
      put(", ");
      put(ComputingAccess::label(c));
      put(" ");
      char d[16];
      int k = 0;
      // Held as long so that negating the lowest int does not overflow where long is wider than
      // int. Digits come out last first: -12 stores '2', '1' and prints as "-12"; the do-while
      // gives zero its one digit.
      long v = ComputingAccess::n(c);
      bool neg = v < 0;
      if (neg) v = -v;
      do {
        d[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
      } while (v > 0 && k < 15);
      if (neg) put("-");
      while (k > 0 && n < cap) buf[n++] = d[--k];
    }
    // Inner frames come later and overwrite, so the innermost hint that is not null is the one
    // printed.
    if (ComputingAccess::hint(c) != nullptr) hint = ComputingAccess::hint(c);
  }
  if (hint != nullptr) {
    put(": ");
    put(hint);
  }
}

// Signal handler of the floating-point traps: only write(), close(), _exit().
void on_fpe(int, siginfo_t* info, void*) {
  const char* code = "M6101";
  const char* kind = "invalid";
  switch (info->si_code) {
    case FPE_FLTDIV:
    case FPE_INTDIV: code = "M6103"; kind = "divide by zero"; break;
    case FPE_FLTOVF:
    case FPE_INTOVF: code = "M6104"; kind = "overflow"; break;
    default: break;
  }
  shutdown_quietly();
  char buf[1024];
  std::size_t n = 0;
  auto put = [&](const char* s) {
    while (*s != '\0' && n < sizeof buf) buf[n++] = *s++;
  };
  put("\nrun-time error ");
  put(code);
  put(": MATH\n- floating-point error: ");
  put(kind);
  // The capacity is one short of the buffer, so a long chain still leaves room for the final
  // newline.
  put_context(buf, sizeof buf - 1, n);
  put("\n");
  ssize_t k = ::write(2, buf, n);
  (void)k;
  ::_exit(1);
}

}  // namespace

// The unit number is accepted but not printed: the report identifies the channel by its file name.
[[noreturn]] void io_error(Stmt stmt, int number, int, std::string_view file, std::string_view message) {
  report_and_exit("run-time error F" + std::to_string(number) + ": " + stmt_name(stmt) + "(" + std::string(file) + ")",
                  message);
}

[[noreturn]] void math_error(int code, std::string_view message) {
  report_and_exit("run-time error M" + std::to_string(code) + ": MATH", std::string(message) + Computing::context());
}

// Keeps the pointers, not copies, so the texts must outlive the frame. outer_ takes the old head
// before the body replaces it.
Computing::Computing(const char* what, const char* label, const char* hint)
    : what_(what), label_(label), hint_(hint), outer_(innermost) {
  innermost = this;
}

// Correct only if frames die in the reverse order of their creation, as nested local objects do.
Computing::~Computing() { innermost = outer_; }

std::string Computing::context() {
  char buf[1024];
  std::size_t n = 0;
  put_context(buf, sizeof buf, n);
  return std::string(buf, n);
}

namespace textio {
const std::string& program() { return program_base; }
}  // namespace textio

[[noreturn]] void program_error(std::string_view message) {
  report_and_exit("run-time error F" + std::to_string(E_PROGRAM) + ": RUN(" + program_name + ")", message);
}

// std::exit destroys static objects but not the locals of the running body, so the files are
// closed explicitly first.
[[noreturn]] void STOP() {
  shutdown_all();
  end_console_line();
  console_text("Stop - Program terminated.\n");
  std::exit(0);
}

[[noreturn]] void STOP_CODE(int code) {
  shutdown_all();
  end_console_line();
  console_text("Return code " + std::to_string(code) + "\n");
  std::exit(code);
}

void PAUSE() { PAUSE("Pause - Please enter a blank line (to continue) or a DOS command."); }

void PAUSE(std::string_view message) {
  end_console_line();
  console_text(std::string(message) + "\n");
  std::string line;
  if (!console_line(line, 128)) return;  // end of input: go on
  std::size_t n = line.size();
  while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) --n;
  line.resize(n);
  // Besides an empty line, a single character also just continues.
  if (line.size() < 2) return;
  flush_files();  // the operator's command sees what was written so far
  flush_console();
  int rc = std::system(line.c_str());
  (void)rc;  // a command that cannot be run: go on as after an empty line
}

double LOG(double x) {
  // Both tests precede the library call, which would otherwise raise a trapped exception and be
  // reported by on_fpe without the function's name. Negative zero equals 0.0 and so counts as
  // SING.
  if (x < 0.0) math_error(6201, "log: DOMAIN error");
  if (x == 0.0) math_error(6202, "log: SING error");
  return std::log(x);
}

double LOG10(double x) {
  if (x < 0.0) math_error(6201, "log10: DOMAIN error");
  if (x == 0.0) math_error(6202, "log10: SING error");
  return std::log10(x);
}

double SQRT(double x) {
  if (x < 0.0) math_error(6201, "sqrt: DOMAIN error");
  return std::sqrt(x);
}

double EXP(double x) {
  // Computed with the traps held: an overflow is reported, an underflow
  // gives zero (or a denormal value) quietly.
  fenv_t env;
  feholdexcept(&env);
  double r = std::exp(x);
  // The flags must be read before fesetenv puts the old ones back. The isinf test adds an infinite
  // argument, which raises no overflow flag; EXP(710) is caught as an overflow, the limit lying
  // near 709.78.
  bool overflow = fetestexcept(FE_OVERFLOW) != 0 || std::isinf(r);
  // Restores the traps without raising what happened meanwhile, so math_error gets to report it.
  fesetenv(&env);
  if (overflow) math_error(6203, "exp: OVERFLOW error");
  return r;
}

namespace {

// Where an install puts the program pages, below its prefix (cmake/suite.cmake).
constexpr char kInstalledDocs[] = "share/doc/threshold_suite/docs/";

std::string usage_text(const ProgramUsage& u) {
  const std::string& p = program_base;
  std::string t;
  if (*u.line != '\0') t += std::string(u.line) + "\n\n";
  t += "Usage: " + p + (u.name_records ? " [NAME ...]" : "") + "   (in the folder of the run)\n";
  if (*u.reads != '\0') t += "  reads   " + std::string(u.reads) + "\n";
  if (*u.writes != '\0') t += "  writes  " + std::string(u.writes) + "\n";
  if (*u.page != '\0') t += "  page    docs/" + std::string(u.page) + " (installed: <prefix>/" + kInstalledDocs + u.page + ")\n";
  if (u.name_records) {
    t += "  NAME    plain arguments name, in order, the files whose name records are blank;\n"
         "          one that no blank name record takes is refused (status 2)\n";
  } else {
    t += "  The program reads no file name: a plain argument is refused (status 2).\n";
  }
  t += "Options: -h, --help  this text;  --version  the program line.\n"
       "An argument that begins with '-' is never a file name: any other option is refused (status 2).\n";
  return t;
}

const ProgramUsage* run_usage = nullptr;

// A usage error: `what`, then the usage, on standard error; status 2.
// Nothing has been written (it comes before any output is opened).
[[noreturn]] void usage_error(const std::string& what) {
  static const ProgramUsage none;
  shutdown_quietly();
  to_stderr(program_base + ": " + escaped(what) + "\n\n" + usage_text(run_usage != nullptr ? *run_usage : none));
  ::_exit(2);
}

// "argument 2 'b'" or "arguments 2 'b', 3 'c' and 4 'd'", from number `first`.
std::string arguments_text(const std::vector<std::string>& args, std::size_t first) {
  std::string t = args.size() - first > 1 ? "arguments " : "argument ";
  for (std::size_t i = first; i < args.size(); ++i) {
    if (i > first) t += i + 1 == args.size() ? " and " : ", ";
    t += std::to_string(i + 1) + " '" + args[i] + "'";
  }
  return t;
}

// Plain arguments that can name no file, refused before the body runs: any,
// for a program that reads no file name; a blank one, for the others.
void refuse_plain_arguments(const ProgramUsage& u) {
  const std::vector<std::string>& args = argument_list();
  if (!u.name_records) {
    if (args.empty()) return;
    usage_error(arguments_text(args, 0) + (args.size() > 1 ? " are" : " is") + " not used: " + program_base +
                " reads no file name, so it takes no plain argument; nothing has been written");
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!field_name(args[i]).empty()) continue;
    usage_error("argument " + std::to_string(i + 1) + " '" + args[i] +
                "' is blank: a plain argument names the file of a blank name record, and a blank one names none; "
                "nothing has been written");
  }
}

// The options (arguments that begin with '-'): the first one decides. Returns
// the exit status when the program ends here, -1 to run it.
int options(int argc, char** argv, const ProgramUsage& u) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr || argv[i][0] != '-') continue;
    const std::string_view a = argv[i];
    if (a == "-h" || a == "--help") {
      console_text(usage_text(u));
      return 0;
    }
    if (a == "--version") {
      console_text(std::string(*u.line != '\0' ? u.line : program_base.c_str()) + "\n");
      return 0;
    }
    to_stderr(program_base + ": unknown option '" + escaped(a) + "'\n\n" + usage_text(u));
    return 2;
  }
  return -1;
}

}  // namespace

namespace textio {
void refuse_unused_arguments(std::string_view why) {
  const std::vector<std::string>& args = argument_list();
  const std::size_t first = arguments_taken();
  if (first >= args.size()) return;
  usage_error(arguments_text(args, first) + (args.size() - first > 1 ? " are" : " is") +
              " not used: a plain argument names the file of a blank name record, and " + std::string(why) +
              "; nothing has been written");
}
}  // namespace textio

int run_program(int argc, char** argv, void (*body)(), const ProgramUsage& usage) {
  if (argc > 0 && argv[0] != nullptr) {
    program_name = argv[0];
    std::size_t slash = program_name.rfind('/');
    program_base = slash == std::string::npos ? program_name : program_name.substr(slash + 1);
  }
  // Options end the program before any file is opened or argument taken.
  if (int status = options(argc, argv, usage); status >= 0) return status;
  set_arguments(argc, argv);
  run_usage = &usage;
  refuse_plain_arguments(usage);
  struct sigaction sa {};
  sa.sa_sigaction = on_fpe;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGFPE, &sa, nullptr);
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
  try {
    body();
  } catch (const std::exception& e) {
    report_and_exit("run-time error F" + std::to_string(E_ESCAPE) + ": RUN(" + program_name + ")",
                    std::string("unexpected failure: ") + e.what());
  } catch (...) {
    report_and_exit("run-time error F" + std::to_string(E_ESCAPE) + ": RUN(" + program_name + ")", "unexpected failure");
  }
  shutdown_all();  // a body that ends without a stop: files closed, status 0
  return 0;
}

}  // namespace common
