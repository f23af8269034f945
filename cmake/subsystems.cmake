# The library's floors as build targets. Each subsystem is one object library
# whose include path holds only its own folder and the folders of the floors
# below that it may use; an include that runs back up (format/ including
# datetime/, anything but the join including join/) finds no file and stops
# the build. tests/layout proves it.
#
# The folders are reached through a root of their own under the build tree
# (roots/<name>/<name> links to <name>/), so that adding one root to a
# target exposes one folder and nothing beside it. The front ends on top
# (notation, cli, sheet, python/src) are reached the same way
# (roots/cli/cli links to cli/) through qtxfmt_folder_roots.
#
#   qtxfmt_subsystem(NAME [CALLS_HOST] USES floor...)
#
# CALLS_HOST: the subsystem calls into the host libraries (the chunk store,
# the cache, the options, the words, the time zone), several times in every
# formatting call. Those calls go through the GOT, not a PLT stub: one jump
# less a call. An engine's own CH*/UT*/DA* still win at load time.
#   qtxfmt_folder_roots(TARGET PUBLIC|PRIVATE folder...)

set(QTXFMT_ROOTS ${PROJECT_BINARY_DIR}/roots)
set(QTXFMT_SOURCES "")

function(qtxfmt_folder_root name)
  set(root ${QTXFMT_ROOTS}/${name})
  if(NOT EXISTS ${root}/${name})
    get_filename_component(parent ${root}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${name} ${root}/${name} SYMBOLIC)
  endif()
endfunction()

# Adds the roots of the folders to the target's include path: "cli/x.h"
# is found, "x.h" (or a folder not named) is not.
function(qtxfmt_folder_roots target scope)
  foreach(folder IN LISTS ARGN)
    qtxfmt_folder_root(${folder})
    target_include_directories(${target} ${scope} ${QTXFMT_ROOTS}/${folder})
  endforeach()
endfunction()

function(qtxfmt_subsystem name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CALLS_HOST" "" "USES")
  qtxfmt_folder_root(${name})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  add_library(qtxfmt_${name} OBJECT ${sources})
  set(roots ${PROJECT_SOURCE_DIR}/include ${QTXFMT_ROOTS}/${name})
  foreach(floor IN LISTS arg_USES)
    list(APPEND roots ${QTXFMT_ROOTS}/${floor})
  endforeach()
  target_include_directories(qtxfmt_${name} PRIVATE ${roots})
  set_target_properties(qtxfmt_${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(qtxfmt_${name} PRIVATE qtxfmt_warnings)
  if(arg_CALLS_HOST)
    target_compile_options(qtxfmt_${name} PRIVATE -fno-plt)
  endif()
  set(QTXFMT_SOURCES ${QTXFMT_SOURCES} ${sources} PARENT_SCOPE)
  set_property(GLOBAL APPEND PROPERTY QTXFMT_SUBSYSTEMS qtxfmt_${name})
endfunction()

# Ground: our forms of the runtime calls (the host interfaces come with
# include/qtxfmt.h).
qtxfmt_subsystem(platform)
# The number format engine's core: compilation, digits, the output pass and
# the numeric codes, the bounded writer and the option reader.
qtxfmt_subsystem(format CALLS_HOST USES platform)
# The subsystems on the core, none of which knows another.
qtxfmt_subsystem(datetime CALLS_HOST USES platform format)
qtxfmt_subsystem(values CALLS_HOST USES platform format)
qtxfmt_subsystem(text CALLS_HOST USES platform format)
qtxfmt_subsystem(counters USES platform format)
# The join: the driver and its dispatch table, the only files that know
# every subsystem.
qtxfmt_subsystem(join CALLS_HOST USES platform format datetime values text counters)


get_property(QTXFMT_SUBSYSTEM_TARGETS GLOBAL PROPERTY QTXFMT_SUBSYSTEMS)
set(QTXFMT_LIBRARY_OBJECTS "")
foreach(target IN LISTS QTXFMT_SUBSYSTEM_TARGETS)
  list(APPEND QTXFMT_LIBRARY_OBJECTS $<TARGET_OBJECTS:${target}>)
endforeach()
