# The install, as a user makes it: cmake --install BUILD --prefix PREFIX puts
# the 21 programs, and nothing else, into PREFIX/bin and the README, the
# program pages and the example folders (their tracked files exactly) into
# PREFIX/share/doc/threshold_suite; an installed program runs from a study
# folder anywhere, called by its path or through PATH.
#   cmake -DBUILD=<build dir> -DSOURCE=<source dir> -DPREFIX=<scratch dir> -P install_test.cmake
cmake_minimum_required(VERSION 3.20)

function(fail)
  message(FATAL_ERROR "install test: " ${ARGN})
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}): ${out} ${err}")
endif()

# bin: the 21 programs of the README's table, nothing else.
set(expected brevolin cordavex duvelint fenmoro gavrel kestovar lorvanth marquent nuvix1 nuvix2 nuvix3
    nuvix4 nuvix5 ondrafel pelunora plimvet rastem tuskel wimbel yonbrik zobel)
file(GLOB bin RELATIVE ${PREFIX}/bin ${PREFIX}/bin/*)
list(SORT bin)
if(NOT bin STREQUAL expected)
  fail("bin holds '${bin}', expected '${expected}'")
endif()

# Everything else lies in the documentation folder.
set(doc ${PREFIX}/share/doc/threshold_suite)
file(GLOB_RECURSE all RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(f IN LISTS all)
  if(NOT f MATCHES "^bin/" AND NOT f MATCHES "^share/doc/threshold_suite/")
    fail("installed outside bin/ and share/doc/threshold_suite/: ${f}")
  endif()
endforeach()

# The pages and the README as in the source tree.
file(GLOB pages RELATIVE ${SOURCE}/docs ${SOURCE}/docs/*.md)
list(LENGTH pages npages)
if(npages LESS 18)
  fail("only ${npages} pages in ${SOURCE}/docs")
endif()
foreach(f IN LISTS pages ITEMS ../README.md)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/docs/${f} ${doc}/docs/${f} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    fail("docs/${f} not installed as it is")
  endif()
endforeach()

# The examples: exactly their tracked files (when the source is a git
# checkout), each as it is, so no output of a run inside the checkout.
file(GLOB_RECURSE installed RELATIVE ${doc}/examples ${doc}/examples/*)
list(SORT installed)
find_program(GIT git)
if(GIT AND EXISTS ${SOURCE}/.git)
  execute_process(COMMAND ${GIT} -C ${SOURCE}/examples ls-files OUTPUT_VARIABLE tracked RESULT_VARIABLE rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc EQUAL 0)
    string(REPLACE "\n" ";" tracked "${tracked}")
    list(SORT tracked)
    if(NOT installed STREQUAL tracked)
      fail("examples installed '${installed}', tracked '${tracked}'")
    endif()
  endif()
endif()
foreach(f IN LISTS installed)
  if(f MATCHES "\\.out$")
    fail("an output installed: examples/${f}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/examples/${f} ${doc}/examples/${f}
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    fail("examples/${f} not installed as it is")
  endif()
endforeach()
foreach(p IN LISTS expected)
  if(NOT IS_DIRECTORY ${doc}/examples/${p})
    fail("no example folder for ${p}")
  endif()
endforeach()

# A study folder elsewhere: the installed yonbrik by its path, then through
# PATH; the Percentile is the one its page shows.
get_filename_component(scratch ${PREFIX} DIRECTORY)
set(study ${scratch}/study)
foreach(how path PATH)
  file(REMOVE_RECURSE ${study})
  file(COPY ${doc}/examples/yonbrik/ DESTINATION ${study})
  if(how STREQUAL "path")
    execute_process(COMMAND ${PREFIX}/bin/yonbrik WORKING_DIRECTORY ${study} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${PREFIX}/bin:$ENV{PATH}" yonbrik
                    WORKING_DIRECTORY ${study} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  endif()
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "Stop - Program terminated.\n")
    fail("installed yonbrik (${how}): status ${rc}, output '${out}'")
  endif()
  file(READ ${study}/yonbrik.out printout)
  if(NOT printout MATCHES "\n Percentile      \\.053369")
    fail("installed yonbrik (${how}): the printout lacks its Percentile")
  endif()
endforeach()

# Its usage names the page where the install put it.
execute_process(COMMAND ${PREFIX}/bin/yonbrik --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\\(installed: <prefix>/share/doc/threshold_suite/docs/yonbrik\\.md\\)")
  fail("yonbrik --help: status ${rc}, '${out}'")
endif()
if(NOT EXISTS ${doc}/docs/yonbrik.md)
  fail("the page the usage names is not installed")
endif()

file(REMOVE_RECURSE ${scratch})
message(STATUS "install test: 21 programs in bin, pages and examples in share/doc/threshold_suite")
