# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening a Debian package is built with, as dpkg-buildflags gives it on this machine
# (fortified functions, the stack protector, a read-only GOT bound at start, PIE). The
# optimisation and debug flags stay the build type's, and file names stay as they are.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: built without the distribution's hardening flags")
  return()
endif()
set(QUORVANE_HARDENING_COMPILE)
set(QUORVANE_HARDENING_LINK)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  foreach(flag ${flags})
    if(flag MATCHES "^-(O|g|ffile-prefix-map)")
      continue()
    endif()
    if(kind STREQUAL "LDFLAGS")
      list(APPEND QUORVANE_HARDENING_LINK ${flag})
    else()
      list(APPEND QUORVANE_HARDENING_COMPILE ${flag})
    endif()
  endforeach()
endforeach()
target_compile_options(quorvane_flags INTERFACE ${QUORVANE_HARDENING_COMPILE})
target_link_options(quorvane_flags INTERFACE ${QUORVANE_HARDENING_LINK})
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
message(STATUS "Hardening flags: ${QUORVANE_HARDENING_COMPILE} ${QUORVANE_HARDENING_LINK}")
