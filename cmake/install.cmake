# Installation: the formatting library, the three host stand-ins, their
# headers, a CMake package (find_package(qtxfmt) gives qtxfmt::qtxfmt,
# qtxfmt::qtxch, qtxfmt::qtxut, qtxfmt::qtxda) and the pkg-config file qtxfmt.pc.
include(CMakePackageConfigHelpers)

set(QTXFMT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qtxfmt)
set(QTXFMT_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS qtxfmt qtxch qtxut qtxda EXPORT qtxfmtTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(FILES
  ${PROJECT_SOURCE_DIR}/include/qtxfmt.h
  ${PROJECT_SOURCE_DIR}/host/chunkstore/qtxch_store.h
  ${PROJECT_SOURCE_DIR}/host/utility/qtxut_host.h
  ${PROJECT_SOURCE_DIR}/host/options/qtxda_options.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT qtxfmtTargets NAMESPACE qtxfmt:: DESTINATION ${QTXFMT_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/qtxfmtConfig.cmake.in
  ${PROJECT_BINARY_DIR}/qtxfmtConfig.cmake INSTALL_DESTINATION ${QTXFMT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qtxfmtConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qtxfmtConfig.cmake
              ${PROJECT_BINARY_DIR}/qtxfmtConfigVersion.cmake
  DESTINATION ${QTXFMT_CMAKE_DIR})

# The .pc file finds the prefix from its own place, so the package stays
# usable wherever `cmake --install --prefix` puts it.
file(RELATIVE_PATH QTXFMT_PC_TO_PREFIX /prefix/${QTXFMT_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" QTXFMT_PC_TO_PREFIX "${QTXFMT_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/qtxfmt.pc.in ${PROJECT_BINARY_DIR}/qtxfmt.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qtxfmt.pc DESTINATION ${QTXFMT_PKGCONFIG_DIR})

# Installed programs and libraries find the package's libraries relative to
# their own place, so an install into any prefix runs without LD_LIBRARY_PATH.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(QTXFMT_BIN_TO_LIB "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH QTXFMT_BIN_TO_LIB /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
  set(QTXFMT_BIN_TO_LIB "\$ORIGIN/${QTXFMT_BIN_TO_LIB}")
endif()
set_target_properties(qtxfmt qtxch qtxut qtxda PROPERTIES INSTALL_RPATH "\$ORIGIN")
if(TARGET qtxfmt_cli)
  set_target_properties(qtxfmt_cli PROPERTIES INSTALL_RPATH "${QTXFMT_BIN_TO_LIB}")
endif()
