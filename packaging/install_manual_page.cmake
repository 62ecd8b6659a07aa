# Makes the manual page for the installation under way and installs it,
# compressed as the manual expects. Included by the install script with
# MANUAL_SOURCE, MANUAL_BUILD_DIR, PROJECT_VERSION, LUMENFOLD_RELEASE_DATE
# and LUMENFOLD_DATA_INSTALL_DIR set.
set(LUMENFOLD_DATA_PATH "${CMAKE_INSTALL_PREFIX}/${LUMENFOLD_DATA_INSTALL_DIR}")
set(page ${MANUAL_BUILD_DIR}/lumenfold.1)
configure_file(${MANUAL_SOURCE} ${page} @ONLY)
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not compress ${page}")
endif()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/man/man1" TYPE FILE FILES ${page}.gz)
