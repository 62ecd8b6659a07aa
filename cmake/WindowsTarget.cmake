# What a Windows build needs besides the compiler: the program is one
# executable with no DLLs of its own (the C and C++ runtimes and the thread
# library linked in), it uses the wide-character Windows functions, and it
# needs no ICU, because the platform layer uses the system's own collation,
# date formats and case rules. GoogleTest is built from Debian's sources for
# the target, as no Windows build of it is packaged.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
add_link_options(-static)

set(LUMENFOLD_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(NOT EXISTS ${LUMENFOLD_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${LUMENFOLD_GOOGLETEST_SOURCE} (Debian: googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${LUMENFOLD_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(library gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()

# pugixml, which the settings file is read with, is built from its sources
# too (scripts/setup.sh fetches Debian's source package into .tools/).
set(LUMENFOLD_PUGIXML_SOURCE ${PROJECT_SOURCE_DIR}/.tools/pugixml CACHE PATH "pugixml sources to build for the target")
if(NOT EXISTS ${LUMENFOLD_PUGIXML_SOURCE}/src/pugixml.cpp)
  message(FATAL_ERROR "pugixml sources not found in ${LUMENFOLD_PUGIXML_SOURCE} (scripts/setup.sh fetches them)")
endif()
add_library(lumenfold_pugixml STATIC ${LUMENFOLD_PUGIXML_SOURCE}/src/pugixml.cpp)
target_include_directories(lumenfold_pugixml SYSTEM PUBLIC ${LUMENFOLD_PUGIXML_SOURCE}/src)
add_library(pugixml::pugixml ALIAS lumenfold_pugixml)
