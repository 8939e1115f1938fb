// The files of one run, checked together before the first output is opened,
// so that a bad name touches nothing:
//
//   common::RunFiles files;
//   files.input("control file", "gavrel.txt");
//   files.input("series file", seriesname, common::read_at(5));
//   files.output("printout", printname, common::read_at(5));
//   files.check();  // before the first OPEN of an output
//
// check() ends the run with the run-time error report (": OPEN(" and the
// name) and status 1 when
//   - an output is the same file as an input or as another output (compared
//     as files: "./a", "dir/../a", a link to a and a itself are one file;
//     devices such as /dev/null may serve several outputs)   F6404
//   - an output cannot be written: a directory, a missing folder, a folder
//     or an existing file without write permission, a read-only file system
//                                                            F6401
//   - a name holds a NUL character                           F6401
// naming the items (and the control-file line each name came from).
// Blank names are not checked: OPEN takes them from the command line or the
// console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// "line N of FILE" for the last line read on `unit` (where a name came from).
std::string read_at(int unit);

class RunFiles {
 public:
  // `item` names the file's role ("printout", "distances file"); `origin`
  // says where its name was read ("" for a name fixed in the program).
  void input(std::string_view item, std::string_view name, std::string_view origin = "");
  void output(std::string_view item, std::string_view name, std::string_view origin = "");
  // The checks above, in the order the files were listed.
  void check() const;
  // What check() would report ("" when none), for tests.
  std::string problem() const;

  struct File {
    std::string item, name, origin;
    bool output;
  };

 private:
  std::vector<File> files_;
};

}  // namespace common
