// Output names checked before any output is opened, for every program that
// reads names from its control file: an output that is the control file, an
// input or another output of the same run (as files: ./, .., links), an
// output that cannot be written (a directory, a missing folder, no
// permission), a name holding NUL or another control character (a TAB).
// Each run ends with the OPEN report naming the items, status 1, and leaves
// every file of its folder as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "suitetests/tests/runs.hpp"

namespace {

using namespace suitetests;

// One row of the table: a single record of a program's example control file is replaced by a name
// that must be refused, and the exact report is given beside it. A row changes just this one
// record, so the refusal can be traced to it.
struct Case {
  // Serves as the program to run and as the base name of its control file: link.txt in the run's
  // folder points to this name plus ".txt".
  const char* program;
  int line;            // the name record changed
  // A std::string, since it may hold a NUL. Such a row must pass the length too: "out\0put.txt"
  // with 11 keeps all eleven characters, while the literal alone would be cut to "out".
  std::string name;    // its new text
  // Compared whole with the error output, so wording, line numbers and the final line end (which
  // comes from `nothing`) all count. Control characters stand here in their escaped form, as a
  // backslash and what follows it.
  std::string report;  // the report's two lines (after the leading line end)
  // Set for the rows whose refusal rests on permission bits (ro.txt, and files to be made in
  // rodir). Root is not held back by these bits, so as root the write would succeed and no report
  // would come. The other rows leave it out and get false.
  bool unprivileged = false;
};

// Output files of each example, filled with a sentinel before the run.
const char* const kOutputs[] = {"brevolin.out", "distances.txt", "qvalues.txt", "qqvalues.txt", "fvalues.txt",
                                "yonbrik.out",  "ondrafel.out",  "series.txt",  "gavrel.out",   "rastem.out",
                                "cordavex.out", "duvelint.out",  "pelunora.out", "fenmoro.out", "marquent.out",
                                "wimbel.out",   "variance.txt",  "boxplot.txt",  "trimmed.txt", "trimme2.txt",
                                "tuskel.out",   "lorvanth.out",  "kestovar.out", "plimvet.out"};

// Each row gets its own folder, prepared in full, then a snapshot, one run, and a comparison of
// status, both output streams and folder. The checks are EXPECTs, so a failing row does not keep
// the later ones from running.
TEST(OutputNames, EveryProgramChecksThemBeforeTouchingAnyFile) {
  // Common end of every report. The adjacent literals of a row are joined before the + applies, so
  // this is appended once to the whole text; it has to be a std::string, as two plain literals
  // cannot be added.
  const std::string nothing = "; nothing has been written\n";
  // F6404 stands for two names meeting in one file, F6401 for a name that cannot be used.
  // OPEN(...) repeats the name as written though the clash is found by file: sub/../qvalues.txt is
  // shown so, yet matches qvalues.txt. The names lean on the folder prepared in the loop below:
  // sub must exist for sub/.. to resolve, adir must be a directory, and nofolder must not be
  // created. A row with a new kind of path needs its file or folder added there.
  const Case cases[] = {
      // an output that is another file of the run
      {"brevolin", 11, "brevolin.txt",
       "run-time error F6404: OPEN(brevolin.txt)\n- the printout (line 11 of brevolin.txt) is the same file as the "
       "control file, an input of this run: writing it would destroy it" + nothing},
      {"brevolin", 12, "./brevolin.out",
       "run-time error F6404: OPEN(./brevolin.out)\n- the distances file (line 12 of brevolin.txt) is the same file as "
       "the printout (line 11 of brevolin.txt)" + nothing},
      {"brevolin", 15, "sub/../qvalues.txt",
       "run-time error F6404: OPEN(sub/../qvalues.txt)\n- the F-values file (line 15 of brevolin.txt) is the same file "
       "as the Q-values file (line 13 of brevolin.txt)" + nothing},
      {"yonbrik", 5, "yonbrik.txt",
       "run-time error F6404: OPEN(yonbrik.txt)\n- the printout (line 5 of yonbrik.txt) is the same file as the "
       "control file, an input of this run: writing it would destroy it" + nothing},
      {"ondrafel", 17, "series.txt",
       "run-time error F6404: OPEN(series.txt)\n- the printout (line 17 of ondrafel.txt) is the same file as the "
       "series file (line 15 of ondrafel.txt)" + nothing},
      {"gavrel", 9, "series.txt",
       "run-time error F6404: OPEN(series.txt)\n- the printout (line 9 of gavrel.txt) is the same file as the series "
       "file (line 10 of gavrel.txt), an input of this run: writing it would destroy it" + nothing},
      {"gavrel", 9, "link.txt",
       "run-time error F6404: OPEN(link.txt)\n- the printout (line 9 of gavrel.txt) is the same file as the control "
       "file, an input of this run: writing it would destroy it" + nothing},
      {"rastem", 4, "qvalues.txt",
       "run-time error F6404: OPEN(qvalues.txt)\n- the output file (line 4 of rastem.txt) is the same file as the data "
       "file (line 2 of rastem.txt), an input of this run: writing it would destroy it" + nothing},
      // an output that cannot be written
      {"brevolin", 15, "adir",
       "run-time error F6401: OPEN(adir)\n- the F-values file (line 15 of brevolin.txt) cannot be written: the name is "
       "a directory, not a file" + nothing},
      {"brevolin", 13, "nofolder/q.txt",
       "run-time error F6401: OPEN(nofolder/q.txt)\n- the Q-values file (line 13 of brevolin.txt) cannot be written: "
       "the folder nofolder does not exist" + nothing},
      {"yonbrik", 5, "nofolder/y.out",
       "run-time error F6401: OPEN(nofolder/y.out)\n- the printout (line 5 of yonbrik.txt) cannot be written: the "
       "folder nofolder does not exist" + nothing},
      {"ondrafel", 15, "adir",
       "run-time error F6401: OPEN(adir)\n- the series file (line 15 of ondrafel.txt) cannot be written: the name is "
       "a directory, not a file" + nothing},
      {"gavrel", 9, "adir",
       "run-time error F6401: OPEN(adir)\n- the printout (line 9 of gavrel.txt) cannot be written: the name is a "
       "directory, not a file" + nothing},
      {"rastem", 4, "nofolder/r.out",
       "run-time error F6401: OPEN(nofolder/r.out)\n- the output file (line 4 of rastem.txt) cannot be written: the "
       "folder nofolder does not exist" + nothing},
      {"brevolin", 15, "ro.txt",
       "run-time error F6401: OPEN(ro.txt)\n- the F-values file (line 15 of brevolin.txt) cannot be written: the file "
       "cannot be written: Permission denied" + nothing,
       true},
      {"gavrel", 9, "rodir/g.out",
       "run-time error F6401: OPEN(rodir/g.out)\n- the printout (line 9 of gavrel.txt) cannot be written: the file "
       "cannot be created in the folder rodir: Permission denied" + nothing,
       true},
      // the new programs: a clash and an output that cannot be written each
      {"cordavex", 8, "cordavex.txt",
       "run-time error F6404: OPEN(cordavex.txt)\n- the printout (line 8 of cordavex.txt) is the same file "
       "as the control file, an input of this run: writing it would destroy it" + nothing},
      {"cordavex", 8, "adir",
       "run-time error F6401: OPEN(adir)\n- the printout (line 8 of cordavex.txt) cannot be written: the "
       "name is a directory, not a file" + nothing},
      {"duvelint", 8, "series.txt",
       "run-time error F6404: OPEN(series.txt)\n- the printout (line 8 of duvelint.txt) is the same file as "
       "the series file (line 7 of duvelint.txt), an input of this run: writing it would destroy it" + nothing},
      {"duvelint", 8, "nofolder/d.out",
       "run-time error F6401: OPEN(nofolder/d.out)\n- the printout (line 8 of duvelint.txt) cannot be "
       "written: the folder nofolder does not exist" + nothing},
      {"pelunora", 12, "./pelunora.out",
       "run-time error F6404: OPEN(./pelunora.out)\n- the distances file (line 12 of pelunora.txt) is the "
       "same file as the printout (line 11 of pelunora.txt)" + nothing},
      {"pelunora", 13, "adir",
       "run-time error F6401: OPEN(adir)\n- the Q-values file (line 13 of pelunora.txt) cannot be written: "
       "the name is a directory, not a file" + nothing},
      {"fenmoro", 12, "fenmoro.txt",
       "run-time error F6404: OPEN(fenmoro.txt)\n- the printout (line 12 of fenmoro.txt) is the same file "
       "as the control file, an input of this run: writing it would destroy it" + nothing},
      {"fenmoro", 12, "nofolder/f.out",
       "run-time error F6401: OPEN(nofolder/f.out)\n- the printout (line 12 of fenmoro.txt) cannot be "
       "written: the folder nofolder does not exist" + nothing},
      {"marquent", 12, "link.txt",
       "run-time error F6404: OPEN(link.txt)\n- the printout (line 12 of marquent.txt) is the same file as "
       "the control file, an input of this run: writing it would destroy it" + nothing},
      {"marquent", 12, "adir",
       "run-time error F6401: OPEN(adir)\n- the printout (line 12 of marquent.txt) cannot be written: the "
       "name is a directory, not a file" + nothing},
      {"wimbel", 9, "variance.txt",
       "run-time error F6404: OPEN(variance.txt)\n- the variance file is the same file as the printout "
       "(line 9 of wimbel.txt)" + nothing},
      {"wimbel", 9, "adir",
       "run-time error F6401: OPEN(adir)\n- the printout (line 9 of wimbel.txt) cannot be written: the name "
       "is a directory, not a file" + nothing},
      {"tuskel", 5, "series.txt",
       "run-time error F6404: OPEN(series.txt)\n- the printout (line 5 of tuskel.txt) is the same file as "
       "the series file (line 4 of tuskel.txt), an input of this run: writing it would destroy it" + nothing},
      {"tuskel", 5, "rodir/t.out",
       "run-time error F6401: OPEN(rodir/t.out)\n- the printout (line 5 of tuskel.txt) cannot be written: "
       "the file cannot be created in the folder rodir: Permission denied" + nothing,
       true},
      {"lorvanth", 10, "sub/../qvalues.txt",
       "run-time error F6404: OPEN(sub/../qvalues.txt)\n- the QQ-values file (line 10 of lorvanth.txt) is "
       "the same file as the Q-values file (line 9 of lorvanth.txt)" + nothing},
      {"lorvanth", 8, "nofolder/l.out",
       "run-time error F6401: OPEN(nofolder/l.out)\n- the printout (line 8 of lorvanth.txt) cannot be "
       "written: the folder nofolder does not exist" + nothing},
      {"kestovar", 8, "kestovar.txt",
       "run-time error F6404: OPEN(kestovar.txt)\n- the printout (line 8 of kestovar.txt) is the same file "
       "as the control file, an input of this run: writing it would destroy it" + nothing},
      {"kestovar", 9, "ro.txt",
       "run-time error F6401: OPEN(ro.txt)\n- the Q-values file (line 9 of kestovar.txt) cannot be written: "
       "the file cannot be written: Permission denied" + nothing,
       true},
      {"plimvet", 11, "plimvet.txt",
       "run-time error F6404: OPEN(plimvet.txt)\n- the printout (line 11 of plimvet.txt) is the same file "
       "as the control file, an input of this run: writing it would destroy it" + nothing},
      {"plimvet", 11, "adir",
       "run-time error F6401: OPEN(adir)\n- the printout (line 11 of plimvet.txt) cannot be written: the "
       "name is a directory, not a file" + nothing},
      // a name holding NUL (the system would cut it short)
      {"rastem", 4, std::string("out\0put.txt", 11),
       "run-time error F6401: OPEN(out\\0put.txt)\n- the name of the output file (line 4 of rastem.txt) holds a NUL "
       "character at column 4: no file can have this name" + nothing},
      {"ondrafel", 17, std::string("p\0q", 3),
       "run-time error F6401: OPEN(p\\0q)\n- the name of the printout (line 17 of ondrafel.txt) holds a NUL "
       "character at column 2: no file can have this name" + nothing},
      // other control characters (a TAB, a trailing one too, an escape): refused, shown escaped
      {"kestovar", 8, "k\tx.out",
       "run-time error F6401: OPEN(k\\tx.out)\n- the name of the printout (line 8 of kestovar.txt) holds the "
       "control character \\t at column 2: a file name may hold no control character (a TAB, a line end, an "
       "escape)" + nothing},
      {"gavrel", 10, "series.txt\t",
       "run-time error F6401: OPEN(series.txt\\t)\n- the name of the series file (line 10 of gavrel.txt) holds "
       "the control character \\t at column 11: a file name may hold no control character (a TAB, a line end, an "
       "escape)" + nothing},
      {"brevolin", 13, "q\x1b[2J.txt",
       "run-time error F6401: OPEN(q\\x1b[2J.txt)\n- the name of the Q-values file (line 13 of brevolin.txt) "
       "holds the control character \\x1b at column 2: a file name may hold no control character (a TAB, a line "
       "end, an escape)" + nothing},
  };
  // Numbers the folders names-1, names-2 and so on. Programs occur in several rows, so the
  // program's name alone would not keep the rows apart.
  int n = 0;
  for (const Case& c : cases) {
    // Tells which row a failure belongs to, since the checks below are the same lines for every
    // row.
    SCOPED_TRACE(std::string(c.program) + " line " + std::to_string(c.line) + ": " + c.name);
    const std::string dir = folder_for(c.program, control_with(c.program, c.line, c.name), "names-" + std::to_string(++n));
    // The list covers all programs, so a folder also gets outputs its own program never names;
    // they are simply further files that must stay unchanged. With the program's own outputs
    // already present, one emptied by an early open would differ from the snapshot.
    for (const char* o : kOutputs) {
      // A file already there is kept, because one name can be an output here and an input there:
      // series.txt is written by ondrafel but read by gavrel, duvelint and tuskel, and qvalues.txt
      // is rastem's data file.
      if (!testsupport::file_exists(dir + "/" + o)) testsupport::write_file(dir + "/" + o, "sentinel\r\n");
    }
    ::mkdir((dir + "/sub").c_str(), 0777);
    ::mkdir((dir + "/adir").c_str(), 0777);
    ::mkdir((dir + "/rodir").c_str(), 0555);
    ::symlink((std::string(c.program) + ".txt").c_str(), (dir + "/link.txt").c_str());
    // The run without privileges must meet one obstacle only, the one its row is about. The folder
    // and its files are therefore opened to everybody first, while rodir keeps the 0555 it was
    // made with.
    if (c.unprivileged) {
      ::chmod(dir.c_str(), 0777);
      // The snapshot serves here just as a list of names. This has to come before ro.txt exists,
      // or the loop would make that file writable again and its rows would see no refusal.
      for (const auto& [name, bytes] : snapshot(dir)) ::chmod((dir + "/" + name).c_str(), 0666);
      // Written first and made read-only afterwards: in the other order the write itself would be
      // refused when the tests do not run as root.
      testsupport::write_file(dir + "/ro.txt", "read-only\r\n");
      ::chmod((dir + "/ro.txt").c_str(), 0444);
    }
    // Taken after the last step of the preparation, so that any later difference comes from the
    // run and not from the links, folders or modes set up above.
    const auto before = snapshot(dir);
    // The two empty lines answer ondrafel's pauses. A run that wrongly got past the name check
    // would then go on, and show itself by its status, its output and the changed folder.
    const auto r = c.unprivileged ? run_unprivileged(dir, c.program, "\n\n") : testsupport::run_in(dir, c.program, "\n\n");
    EXPECT_EQ(r.status, 1);
    // The leading line end, left out of the table, is added here. Equality rather than a search
    // means that a second report or any stray message fails the row as well.
    EXPECT_EQ(r.err, "\n" + c.report);
    EXPECT_EQ(r.out, "");  // ondrafel's first console line comes after the check
    // Names and contents are compared together, so a file newly created counts as much as one
    // overwritten or emptied.
    EXPECT_EQ(snapshot(dir), before);
  }
}

}  // namespace
