# Assembles template.html from page.html:
#   "@include PATH@" is replaced by the text of PATH (relative to this folder);
#   "@bundle PATH@" is replaced by the script module PATH and every module it
#   imports, joined by esbuild into one classic script (not minified);
#   "@picture NAME@" is replaced by a data URI of pictures/NAME (an SVG drawing).
# Run as: cmake -DSOURCE_DIR=<template folder> -DESBUILD=<esbuild program>
#   -DOUTPUT=<file> -P assemble.cmake
cmake_minimum_required(VERSION 3.25)

function(svg_data_uri file out_var)
  file(READ ${file} svg)
  string(REPLACE "\r" "" svg "${svg}")
  string(REPLACE "\n" " " svg "${svg}")
  string(STRIP "${svg}" svg)
  string(REPLACE "%" "%25" svg "${svg}")
  string(REPLACE "#" "%23" svg "${svg}")
  string(REPLACE "<" "%3C" svg "${svg}")
  string(REPLACE ">" "%3E" svg "${svg}")
  string(REPLACE "\"" "'" svg "${svg}")
  set(${out_var} "data:image/svg+xml,${svg}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/page.html page)

string(REGEX MATCHALL "@include [^@\n]+@" includes "${page}")
foreach(marker IN LISTS includes)
  string(REGEX REPLACE "^@include (.+)@$" "\\1" relative "${marker}")
  if(NOT EXISTS ${SOURCE_DIR}/${relative})
    message(FATAL_ERROR "template part missing: ${relative}")
  endif()
  file(READ ${SOURCE_DIR}/${relative} part)
  string(REPLACE "${marker}" "${part}" page "${page}")
endforeach()

string(REGEX MATCHALL "@bundle [^@\n]+@" bundles "${page}")
foreach(marker IN LISTS bundles)
  string(REGEX REPLACE "^@bundle (.+)@$" "\\1" entry "${marker}")
  if(NOT EXISTS ${SOURCE_DIR}/${entry})
    message(FATAL_ERROR "template part missing: ${entry}")
  endif()
  # Run in the template folder, so that the bundle names its modules by their
  # paths there (script/NAME.js) and by nothing of the machine it was built on.
  execute_process(
    COMMAND ${ESBUILD} ${entry} --bundle --format=iife --charset=utf8 --log-level=warning
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE bundle
    ERROR_VARIABLE bundle_errors
    RESULT_VARIABLE bundle_status)
  # A warning of esbuild's (a comparison that is always false, a key given
  # twice) is a fault in the script, so it stops the build as an error does.
  if(NOT bundle_status EQUAL 0 OR NOT bundle_errors STREQUAL "")
    message(FATAL_ERROR "template: bundling ${entry} failed:\n${bundle_errors}")
  endif()
  string(STRIP "${bundle}" bundle)
  string(REPLACE "${marker}" "${bundle}" page "${page}")
endforeach()

string(REGEX MATCHALL "@picture [^@\n]+@" pictures "${page}")
list(REMOVE_DUPLICATES pictures)
foreach(marker IN LISTS pictures)
  string(REGEX REPLACE "^@picture (.+)@$" "\\1" name "${marker}")
  if(NOT EXISTS ${SOURCE_DIR}/pictures/${name})
    message(FATAL_ERROR "template picture missing: ${name}")
  endif()
  svg_data_uri(${SOURCE_DIR}/pictures/${name} uri)
  string(REPLACE "${marker}" "${uri}" page "${page}")
endforeach()

# The script that holds the records stays ASCII: a browser reads a script with
# one character beyond Latin-1 as two bytes a character, and the records of a
# big snapshot then take longer to read.
string(FIND "${page}" "[DIR DATA]" data_at)
if(data_at LESS 0)
  message(FATAL_ERROR "template has no [DIR DATA] placeholder")
endif()
string(SUBSTRING "${page}" 0 ${data_at} before_data)
string(FIND "${before_data}" "<script>" script_start REVERSE)
string(SUBSTRING "${page}" ${data_at} -1 after_data)
string(FIND "${after_data}" "</script>" script_rest)
if(script_start LESS 0 OR script_rest LESS 0)
  message(FATAL_ERROR "template: the [DIR DATA] placeholder is not inside a script")
endif()
math(EXPR script_length "${data_at} - ${script_start} + ${script_rest}")
string(SUBSTRING "${page}" ${script_start} ${script_length} records_script)
if(records_script MATCHES "[^\n]*[^ -~\t\r\n][^\n]*")
  message(FATAL_ERROR "template: the script around [DIR DATA] holds a character beyond ASCII, "
    "in the line \"${CMAKE_MATCH_0}\"; keep that script to the records")
endif()

# The template's own lines end in CR LF (the records written into it use LF).
string(REPLACE "\r\n" "\n" page "${page}")
string(REPLACE "\n" "\r\n" page "${page}")
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
