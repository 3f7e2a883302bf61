# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package of both programs: `cpack -G DEB` in the build folder gives
# quorvane_<version>_<arch>.deb. Its library dependencies are worked out by dpkg-shlibdeps
# from what the programs link; the office it drives is named, as nothing links it.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.quorvane.Quorvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
# A native package's history, compressed as the policy asks.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP} -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(quorvane-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvane.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvane)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "Quorvane <support@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merge the sheets of many spreadsheet files into one")
# The long description, below the summary, its lines within the 80 columns a terminal shows.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvane drives LibreOffice Calc to stack the used block of every sheet of
many spreadsheet files on one sheet of a new document, left open in the
office to check and save. Files that hang, crash or bloat an office are
tried in a private one first and reported, never merged as garbage.
.
The window builds an ordered list (files, whole folder trees, drag and
drop, bundled samples); the quorvane-merge command merges without one,
for scripts and servers, and proves every cell against its file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvane.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs Qt's platform plugins, which no program links either; the private
# offices run in bubblewrap's boxes, which are started, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libreoffice-calc, qt6-qpa-plugins, bubblewrap")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Only what a user runs: the tests and benchmarks install nothing.
include(CPack)
