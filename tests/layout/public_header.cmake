# Fails when a source under FOLDER includes a header of the notation compiler
# other than its public one, notation/notation.h.
#
#   cmake -DFOLDER=<dir> -P public_header.cmake
file(GLOB_RECURSE sources ${FOLDER}/*.cpp ${FOLDER}/*.h)
set(offenders "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"notation/")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "\"notation/notation\\.h\"")
      list(APPEND offenders "${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "the notation compiler's internals included:\n${text}")
endif()
