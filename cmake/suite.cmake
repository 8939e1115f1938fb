# Helpers shared by every folder of the suite.

# suite_library(NAME [DEPS...]): one static library of the folder's *.cpp
# files that are not programs (programs are listed with suite_program).
function(suite_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(programs ${SUITE_PROGRAM_SOURCES})
  foreach(p IN LISTS programs)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${p})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# suite_program(NAME SOURCE [LIBS...]): a console program in build/bin,
# installed into <prefix>/bin.
function(suite_program name source)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# The install (cmake --install build --prefix DIR): the programs into DIR/bin
# (suite_program; no test or benchmark programs), the README, the program
# pages and the example folders into DIR/share/doc/threshold_suite/, laid out
# as in the source tree (README.md, docs/, examples/) so that their links and
# paths hold. The programs' usage names that folder
# (common/textio_runtime.cpp). Files that an example run inside the checkout
# leaves behind (as listed in .gitignore) are not installed.
set(SUITE_DOC_DESTINATION share/doc/threshold_suite)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${SUITE_DOC_DESTINATION})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${SUITE_DOC_DESTINATION}/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${SUITE_DOC_DESTINATION}/examples
  PATTERN "*.out" EXCLUDE
  PATTERN "console.txt" EXCLUDE
  PATTERN "utimon.txt" EXCLUDE
  PATTERN "variance.txt" EXCLUDE
  PATTERN "boxplot.txt" EXCLUDE
  PATTERN "trimmed.txt" EXCLUDE
  PATTERN "trimme2.txt" EXCLUDE
  REGEX "/(brevolin|pelunora|lorvanth|kestovar)/(distances|qvalues|qqvalues|fvalues)\\.txt$" EXCLUDE
  REGEX "/ondrafel/series\\.txt$" EXCLUDE)

# suite_tests(LIBS...): every tests/*.cpp of the folder becomes one GoogleTest
# program (so one unfinished test file never blocks the others), registered
# with CTest (only with SUITE_TESTS). Tests find the programs in SUITE_BIN_DIR and their fixtures in
# TEST_DATA_DIR.
function(suite_tests)
  if(NOT SUITE_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(t IN LISTS tests)
    get_filename_component(stem ${t} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${t})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
      SUITE_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
      TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endforeach()
endfunction()

# suite_benchmarks(LIBS...): every bench/*.cpp becomes a Google Benchmark
# program in build/bench.
function(suite_benchmarks)
  if(NOT SUITE_BENCHMARKS)
    return()
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(b IN LISTS benches)
    get_filename_component(stem ${b} NAME_WE)
    set(target bench_${folder}_${stem})
    add_executable(${target} ${b})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARGN} benchmark::benchmark)
  endforeach()
endfunction()
