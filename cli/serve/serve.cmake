# qtxfmt serve: the page and its JSON API over cpp-httplib (Debian:
# libcpp-httplib-dev, a compiled library with its header) and nlohmann-json
# (nlohmann-json3-dev). Without them, or when they do not link for this
# target (a -m32 build against 64-bit packages), the subcommand is left out,
# saying so. Its workbooks go through the reader when that is built.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(QTX_HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
endif()
find_package(nlohmann_json 3 QUIET)

set(QTXFMT_SERVE_FOUND OFF)
if(QTX_HTTPLIB_FOUND AND nlohmann_json_FOUND)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_INCLUDES ${QTX_HTTPLIB_INCLUDE_DIRS})
  set(CMAKE_REQUIRED_DEFINITIONS ${QTX_HTTPLIB_CFLAGS_OTHER})
  set(CMAKE_REQUIRED_LIBRARIES ${QTX_HTTPLIB_LINK_LIBRARIES})
  check_cxx_source_compiles([[
    #include <httplib.h>
    int main() { httplib::Server server; return server.is_running(); }
  ]] QTXFMT_SERVE_LIBRARIES_LINK)
  unset(CMAKE_REQUIRED_INCLUDES)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  unset(CMAKE_REQUIRED_LIBRARIES)
  set(QTXFMT_SERVE_FOUND ${QTXFMT_SERVE_LIBRARIES_LINK})
endif()

if(NOT QTXFMT_SERVE_FOUND)
  message(STATUS "qtxfmt: cpp-httplib or nlohmann-json missing or not linkable: no 'qtxfmt serve'")
  return()
endif()

# The page's files as a C++ source of byte arrays.
set(serve_page_files
  ${CMAKE_CURRENT_SOURCE_DIR}/serve/page/index.html
  ${CMAKE_CURRENT_SOURCE_DIR}/serve/page/app.js
  ${CMAKE_CURRENT_SOURCE_DIR}/serve/page/style.css)
set(serve_page_source ${CMAKE_CURRENT_BINARY_DIR}/serve_page_files.cpp)
add_custom_command(OUTPUT ${serve_page_source}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${serve_page_source} "-DFILES=${serve_page_files}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/serve/embed_page.cmake
  DEPENDS ${serve_page_files} ${CMAKE_CURRENT_SOURCE_DIR}/serve/embed_page.cmake
  COMMENT "Building the page of qtxfmt serve into the command"
  VERBATIM)

add_library(qtxfmt_serve STATIC
  serve/site.cpp serve/format_reply.cpp serve/sheet_reply.cpp ${serve_page_source})
target_link_libraries(qtxfmt_serve
  PUBLIC qtxfmt_cli_session PkgConfig::QTX_HTTPLIB
  PRIVATE nlohmann_json::nlohmann_json qtxfmt_warnings)

if(TARGET qtxfmt_sheet)
  target_link_libraries(qtxfmt_serve PRIVATE qtxfmt_sheet)
  target_compile_definitions(qtxfmt_serve PRIVATE QTXFMT_WITH_SHEET=1)
endif()

target_sources(qtxfmt_cli PRIVATE serve.cpp)
target_link_libraries(qtxfmt_cli PRIVATE qtxfmt_serve)
target_compile_definitions(qtxfmt_cli PRIVATE QTXFMT_WITH_SERVE=1)
