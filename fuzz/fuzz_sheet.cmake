# The workbook reader's fuzz target: the reader's sources compiled with the
# fuzz flags, with libzip and expat. Left out (its source taken off the list
# of targets) where they are missing or do not link for this build.
list(REMOVE_ITEM fuzz_target_sources ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_sheet.cpp)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(QTX_FUZZ_LIBZIP QUIET IMPORTED_TARGET libzip)
  pkg_check_modules(QTX_FUZZ_EXPAT QUIET IMPORTED_TARGET expat)
endif()
if(QTX_FUZZ_LIBZIP_FOUND AND QTX_FUZZ_EXPAT_FOUND)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_INCLUDES ${QTX_FUZZ_LIBZIP_INCLUDE_DIRS} ${QTX_FUZZ_EXPAT_INCLUDE_DIRS})
  set(CMAKE_REQUIRED_LIBRARIES ${QTX_FUZZ_LIBZIP_LINK_LIBRARIES} ${QTX_FUZZ_EXPAT_LINK_LIBRARIES})
  check_cxx_source_compiles([[
    #include <expat.h>
    #include <zip.h>
    int main() { XML_ParserFree(XML_ParserCreate(nullptr)); return zip_open(nullptr, 0, nullptr) != nullptr; }
  ]] QTXFMT_FUZZ_SHEET_LINKS)
  unset(CMAKE_REQUIRED_INCLUDES)
  unset(CMAKE_REQUIRED_LIBRARIES)
endif()
if(NOT QTXFMT_FUZZ_SHEET_LINKS)
  message(STATUS "qtxfmt fuzz: libzip or expat missing or not linkable: no fuzz_sheet")
  return()
endif()

file(GLOB fuzz_sheet_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/sheet/*.cpp
     ${PROJECT_SOURCE_DIR}/sheet/ods/*.cpp ${PROJECT_SOURCE_DIR}/sheet/xls/*.cpp)
add_library(qtxfmt_fuzz_sheet STATIC ${fuzz_sheet_sources})
target_compile_options(qtxfmt_fuzz_sheet PRIVATE ${fuzz_sanitize} ${fuzz_instrument})
target_link_libraries(qtxfmt_fuzz_sheet PUBLIC qtxfmt_fuzz_code PkgConfig::QTX_FUZZ_LIBZIP
                      PkgConfig::QTX_FUZZ_EXPAT PRIVATE qtxfmt_warnings)

add_executable(fuzz_sheet ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_sheet.cpp)
target_compile_options(fuzz_sheet PRIVATE ${fuzz_sanitize} ${fuzz_instrument})
target_link_options(fuzz_sheet PRIVATE ${fuzz_sanitize} ${fuzz_link_engine})
target_link_libraries(fuzz_sheet PRIVATE qtxfmt_fuzz_sheet qtxfmt_fuzz_support qtxfmt_warnings)
if(TARGET qtxfmt_fuzz_replay)
  target_link_libraries(fuzz_sheet PRIVATE qtxfmt_fuzz_replay)
endif()
add_dependencies(fuzz_targets fuzz_sheet)
