# lumenfold_test_suite(NAME LIBRARY FOLDER [DEFINITIONS def...])
# The test programs of one library, so that a new test file needs no build
# edit:
# - NAME: one GoogleTest program made of every *_test.cc in FOLDER. A file's
#   suffix says where it runs: name_posix_test.cc tests what only the POSIX
#   build has (POSIX paths, links, modes, processes), name_win32_test.cc the
#   Windows build's side; each is left out of the other build.
# - one Qt Test program for each *_qtest.cc in FOLDER (Qt Test runs one test
#   class per program, and is kept for tests that drive a widget), named
#   after the file, run on Qt's offscreen platform.
# DEFINITIONS are compile definitions of every program. Sets NAME_defined in
# the caller's scope when there was a GoogleTest file.
function(lumenfold_test_suite name library folder)
  cmake_parse_arguments(PARSE_ARGV 3 suite "" "" "DEFINITIONS")
  if(suite_UNPARSED_ARGUMENTS)
    # Such as an old POSIX_ONLY list: the file suffix says it now.
    message(FATAL_ERROR "lumenfold_test_suite(${name}): unknown arguments ${suite_UNPARSED_ARGUMENTS}; "
      "a test for one system goes into a name_posix_test.cc or name_win32_test.cc file")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*_test.cc)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix_test\\.cc$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32_test\\.cc$")
  endif()

  file(GLOB qt_sources CONFIGURE_DEPENDS ${folder}/*_qtest.cc)
  foreach(source IN LISTS qt_sources)
    get_filename_component(program ${source} NAME_WE)
    add_executable(${program} ${source})
    set_target_properties(${program} PROPERTIES AUTOMOC ON)
    target_link_libraries(${program} PRIVATE ${library} lumenfold_test_support Qt6::Test)
    target_compile_definitions(${program} PRIVATE ${suite_DEFINITIONS})
    add_test(NAME ${program} COMMAND ${program})
    set_tests_properties(${program} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()

  if(NOT sources)
    set(${name}_defined FALSE PARENT_SCOPE)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${library} lumenfold_test_support GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ${suite_DEFINITIONS})
  if(CMAKE_CROSSCOMPILING)
    # One test per program: listing the tests would start the emulator at
    # build time, and each start of it costs more than a whole suite's run.
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name})
  endif()
  set(${name}_defined TRUE PARENT_SCOPE)
endfunction()
