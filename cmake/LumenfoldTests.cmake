# lumenfold_test_suite(NAME LIBRARY FOLDER [POSIX_ONLY file...])
# One GoogleTest program per library, made of every *_test.cc in FOLDER, so a
# new test file needs no build edit. name_win32_test.cc files test the
# Windows build only; the files named after POSIX_ONLY test what only the
# POSIX build has and are left out of a Windows build. Sets NAME_defined in
# the caller's scope when there was a test file, so the caller can add
# definitions to NAME.
function(lumenfold_test_suite name library folder)
  cmake_parse_arguments(PARSE_ARGV 3 suite "" "" "POSIX_ONLY")
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*_test.cc)
  if(WIN32)
    foreach(file IN LISTS suite_POSIX_ONLY)
      list(REMOVE_ITEM sources ${folder}/${file})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "_win32_test\\.cc$")
  endif()
  if(NOT sources)
    set(${name}_defined FALSE PARENT_SCOPE)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${library} lumenfold_test_support GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    # One test per program: listing the tests would start the emulator at
    # build time, and each start of it costs more than a whole suite's run.
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name})
  endif()
  set(${name}_defined TRUE PARENT_SCOPE)
endfunction()
