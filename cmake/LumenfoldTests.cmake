# lumenfold_test_suite(NAME LIBRARY FOLDER)
# One GoogleTest program per library, made of every *_test.cc in FOLDER, so a
# new test file needs no build edit. Sets NAME_defined in the caller's scope
# when there was a test file, so the caller can add definitions to NAME.
function(lumenfold_test_suite name library folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*_test.cc)
  if(NOT sources)
    set(${name}_defined FALSE PARENT_SCOPE)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${library} lumenfold_test_support GTest::gtest_main)
  gtest_discover_tests(${name})
  set(${name}_defined TRUE PARENT_SCOPE)
endfunction()
