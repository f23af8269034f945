# The Debian package: `cpack -G DEB` in the build folder writes
# qtxfmt_<version>_<arch>.deb with everything `cmake --install` installs (the
# library, the stand-ins, their headers, the CMake package, the pkg-config
# file, the qtxfmt command) and the command's man page, made from its --help
# by help2man.
find_program(QTXFMT_HELP2MAN help2man)
if(TARGET qtxfmt_cli AND QTXFMT_HELP2MAN)
  set(QTXFMT_MANPAGE ${PROJECT_BINARY_DIR}/qtxfmt.1)
  add_custom_command(OUTPUT ${QTXFMT_MANPAGE}
    COMMAND ${QTXFMT_HELP2MAN} --no-info --no-discard-stderr
            --version-string=${PROJECT_VERSION}
            --name "format numbers, dates, text and list counters as a document engine shows them"
            --output ${QTXFMT_MANPAGE} $<TARGET_FILE:qtxfmt_cli>
    DEPENDS qtxfmt_cli
    COMMENT "Writing the qtxfmt man page from qtxfmt --help")
  add_custom_target(qtxfmt_manpage ALL DEPENDS ${QTXFMT_MANPAGE})
  install(FILES ${QTXFMT_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(TARGET qtxfmt_cli)
  message(STATUS "help2man not found: no man page for qtxfmt "
                 "(bash tools/setup-debian.sh package installs it)")
endif()

set(QTXFMT_PACKAGE_MAINTAINER "qtxfmt maintainers <maintainers@qtxfmt.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qtxfmt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Number, date, text and list-counter formatting behind a plain C interface")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QTXFMT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "qtxfmt turns the values a document-reading engine finds in documents into
text: numbers, dates, times and booleans in stored formats, list counters and
text values. This package holds the shared library, the host stand-in
libraries, their C headers, the CMake and pkg-config files and the qtxfmt
command.")
# The C and C++ runtime dependencies come from dpkg-shlibdeps (package dpkg-dev)
# where it is installed.
find_program(QTXFMT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QTXFMT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
