// The files of one run, checked together before the first output is opened,
// so that a bad name touches nothing:
//
//   common::RunFiles files;
//   files.input(5, "control file", "gavrel.txt");
//   files.input(5, "series file", seriesname, common::read_at(5));
//   files.output(6, "printout", printname, common::read_at(5));
//   files.check();  // before the first OPEN of an output
//
// Each file is listed with the unit it will be opened on. check() first
// settles every blank name, in the order the program opens its files (the
// listing order unless open_order() says otherwise): the next unused
// command-line argument, else the console prompt of OPEN ("UNIT nn? "). Such
// a name then passes the same checks as a name read from the control file.
// (A name of blanks and TABs only is blank, as is such an answer, which is
// asked again.) No answer on the console: F6402, naming the item and its
// line. An argument that no blank name took is then a usage error: the
// argument, what the run's name records took and the usage on standard
// error, status 2, nothing written (run_program has already refused a blank
// argument, and every argument of a program that reads no name). Once every
// name passed, OPEN on a listed unit with its name field (blank included)
// opens the settled name, and empties an output (unless it is opened for
// appending): an output holds only what this run writes, also when the run
// writes nothing to it.
//
// check() ends the run with the run-time error report (": OPEN(" and the
// name) and status 1 when
//   - an output is the same file as an input or as another output (compared
//     as files: "./a", "dir/../a", a link to a and a itself are one file;
//     devices such as /dev/null may serve several outputs)   F6404
//   - an output cannot be written: a directory, a missing folder, a folder
//     or an existing file without write permission, a read-only file system
//                                                            F6401
//   - a name holds a control character (below 32, or 127; a
//     NUL, a TAB): the report shows it escaped               F6401
// naming the items (the control-file line each name came from, and for a
// blank one where its name was given).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// "line N of FILE" for the last line read on `unit` (where a name came from).
std::string read_at(int unit);

class RunFiles {
 public:
  // `unit` is the channel the file will be opened on; `item` names the
  // file's role ("printout", "distances file"); `origin` says where its name
  // was read ("" for a name fixed in the program).
  void input(int unit, std::string_view item, std::string_view name, std::string_view origin = "");
  void output(int unit, std::string_view item, std::string_view name, std::string_view origin = "");
  // The units in the order the program opens them, when it differs from the
  // listing: blank names are asked for in this order (units not named
  // follow, in the listing order).
  void open_order(std::initializer_list<int> units);
  // Blank names settled, then the checks above in the order the files were
  // listed; the names handed to OPEN.
  void check();
  // What check() would report ("" when none) for the names as they stand
  // (blank ones not checked), for tests.
  std::string problem() const;

  struct File {
    int unit;
    std::string item, field, name, origin;
    bool output;
    std::string given;  // where a blank name's name came from ("" otherwise)
  };

 private:
  std::vector<File> files_;
  std::vector<int> order_;
};

}  // namespace common
