# The workbook reader's fuzz targets (sheet, xls, ods): the reader's sources
# compiled with the fuzz flags, with libzip, ISA-L and expat, and libgsf for the
# binary workbooks. Left out (their sources taken off the list of targets)
# where they are missing or do not link for this build; without libgsf,
# fuzz_xls alone is left out.
set(fuzz_reader_targets fuzz_sheet fuzz_xls fuzz_ods)
foreach(name IN LISTS fuzz_reader_targets)
  list(REMOVE_ITEM fuzz_target_sources ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
endforeach()
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(QTX_FUZZ_LIBZIP QUIET IMPORTED_TARGET libzip)
  pkg_check_modules(QTX_FUZZ_ISAL QUIET IMPORTED_TARGET libisal)
  pkg_check_modules(QTX_FUZZ_EXPAT QUIET IMPORTED_TARGET expat)
  pkg_check_modules(QTX_FUZZ_GSF QUIET IMPORTED_TARGET libgsf-1)
endif()
if(QTX_FUZZ_LIBZIP_FOUND AND QTX_FUZZ_ISAL_FOUND AND QTX_FUZZ_EXPAT_FOUND)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_INCLUDES ${QTX_FUZZ_LIBZIP_INCLUDE_DIRS} ${QTX_FUZZ_ISAL_INCLUDE_DIRS}
      ${QTX_FUZZ_EXPAT_INCLUDE_DIRS})
  set(CMAKE_REQUIRED_LIBRARIES ${QTX_FUZZ_LIBZIP_LINK_LIBRARIES} ${QTX_FUZZ_ISAL_LINK_LIBRARIES}
      ${QTX_FUZZ_EXPAT_LINK_LIBRARIES})
  check_cxx_source_compiles([[
    #include <expat.h>
    #include <isa-l.h>
    #include <zip.h>
    int main() { XML_ParserFree(XML_ParserCreate(nullptr)); inflate_state s; isal_inflate_init(&s);
                 return zip_open(nullptr, 0, nullptr) != nullptr; }
  ]] QTXFMT_FUZZ_SHEET_LINKS_ISAL)
  unset(CMAKE_REQUIRED_INCLUDES)
  unset(CMAKE_REQUIRED_LIBRARIES)
endif()
if(NOT QTXFMT_FUZZ_SHEET_LINKS_ISAL)
  message(STATUS "qtxfmt fuzz: libzip, ISA-L or expat missing or not linkable: no fuzz_sheet")
  return()
endif()

if(QTX_FUZZ_GSF_FOUND)
  set(CMAKE_REQUIRED_INCLUDES ${QTX_FUZZ_GSF_INCLUDE_DIRS})
  set(CMAKE_REQUIRED_LIBRARIES ${QTX_FUZZ_GSF_LINK_LIBRARIES})
  check_cxx_source_compiles([[
    #include <gsf/gsf-infile-msole.h>
    int main() { return gsf_infile_msole_new(nullptr, nullptr) != nullptr; }
  ]] QTXFMT_FUZZ_GSF_LINKS)
  unset(CMAKE_REQUIRED_INCLUDES)
  unset(CMAKE_REQUIRED_LIBRARIES)
endif()

file(GLOB fuzz_sheet_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/sheet/*.cpp
     ${PROJECT_SOURCE_DIR}/sheet/ods/*.cpp)
if(QTXFMT_FUZZ_GSF_LINKS)
  file(GLOB fuzz_xls_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/sheet/xls/*.cpp)
  list(APPEND fuzz_sheet_sources ${fuzz_xls_sources})
else()
  message(STATUS "qtxfmt fuzz: libgsf missing or not linkable: no fuzz_xls")
  list(REMOVE_ITEM fuzz_reader_targets fuzz_xls)
endif()
add_library(qtxfmt_fuzz_sheet STATIC ${fuzz_sheet_sources})
target_compile_options(qtxfmt_fuzz_sheet PRIVATE ${fuzz_sanitize} ${fuzz_instrument})
target_link_libraries(qtxfmt_fuzz_sheet PUBLIC qtxfmt_fuzz_code PkgConfig::QTX_FUZZ_LIBZIP
                      PkgConfig::QTX_FUZZ_ISAL PkgConfig::QTX_FUZZ_EXPAT PRIVATE qtxfmt_warnings)
if(QTXFMT_FUZZ_GSF_LINKS)
  target_link_libraries(qtxfmt_fuzz_sheet PUBLIC PkgConfig::QTX_FUZZ_GSF)
  target_compile_definitions(qtxfmt_fuzz_sheet PRIVATE QTXFMT_SHEET_XLS=1)
endif()

foreach(name IN LISTS fuzz_reader_targets)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_compile_options(${name} PRIVATE ${fuzz_sanitize} ${fuzz_instrument})
  target_link_options(${name} PRIVATE ${fuzz_sanitize} ${fuzz_link_engine})
  target_link_libraries(${name} PRIVATE qtxfmt_fuzz_sheet qtxfmt_fuzz_support qtxfmt_warnings)
  if(TARGET qtxfmt_fuzz_replay)
    target_link_libraries(${name} PRIVATE qtxfmt_fuzz_replay)
  endif()
  add_dependencies(fuzz_targets ${name})
endforeach()
