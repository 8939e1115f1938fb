# Every folder's tests/reference/*.py script recomputes the reference values
# of its test from their definitions and compares them with the test's
# constants (exit status 1 on a difference): one CTest test per script,
# registered when python3 is found (the scripts need its standard library
# only). refmath.py is the scripts' shared module, not a script.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  file(GLOB reference_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/tests/reference/*.py)
  foreach(script IN LISTS reference_scripts)
    get_filename_component(name ${script} NAME_WE)
    if(name STREQUAL "refmath")
      continue()
    endif()
    get_filename_component(dir ${script} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" folder ${rel})
    add_test(NAME Reference.${folder}.${name} COMMAND ${Python3_EXECUTABLE} -B ${script})
    set_tests_properties(Reference.${folder}.${name} PROPERTIES TIMEOUT 300 LABELS reference)
  endforeach()
else()
  message(STATUS "python3 not found: the reference scripts are not registered with CTest")
endif()
