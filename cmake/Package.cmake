# The Debian package of both programs, made by CPack (./run package):
# Tabulox with its menu entry and icons, Tabuloxcmd with its manual page.
# The library dependencies are found by dpkg-shlibdeps from the binaries,
# but for libxlsxwriter, which writes the Excel workbooks: it is loaded by
# name when a workbook is begun, so its package is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabulox)
set(CPACK_PACKAGE_VENDOR "Kestrava Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "JSON to CSV converter, desktop and command line")
# One string: the lines of a list would be joined with semicolons.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tabulox flattens JSON documents (objects, arrays, JSON Lines; plain, gzip or\n"
    "zstd compressed) into CSV tables whose columns are named after the members\n"
    "they come from. Tabulox converts many files from a window; Tabuloxcmd\n"
    "converts one file per run from the command line or a pipe.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestrava Software")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libxlsxwriter4)
include(CPack)

# What Debian asks of every package in its documentation folder: the
# copyright file and the changelog, compressed.
include(GNUInstallDirs)
set(package_changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(
    OUTPUT ${package_changelog}
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${package_changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${package_changelog})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${package_changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tabulox)
