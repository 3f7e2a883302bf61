# SPDX-License-Identifier: GPL-3.0-or-later
# LibreOffice's C++ UNO SDK has no CMake or pkg-config package: find its pieces, generate
# the office API headers with cppumaker, and wrap it all in one INTERFACE target.
set(LO_PROGRAM_DIR /usr/lib/libreoffice/program CACHE PATH "LibreOffice program folder")
set(LO_SDK_DIR /usr/lib/libreoffice/sdk CACHE PATH "LibreOffice SDK folder")

find_program(LO_CPPUMAKER cppumaker HINTS ${LO_SDK_DIR}/bin REQUIRED)
find_path(LO_BASE_INCLUDE sal/config.h HINTS /usr/include/libreoffice REQUIRED)
foreach(lib uno_cppu uno_cppuhelpergcc3 uno_sal uno_salhelpergcc3)
  find_library(LO_LIB_${lib} ${lib} HINTS ${LO_SDK_DIR}/lib REQUIRED)
  list(APPEND LO_LIBS ${LO_LIB_${lib}})
endforeach()
find_file(LO_TYPES_RDB types.rdb HINTS ${LO_PROGRAM_DIR} NO_DEFAULT_PATH REQUIRED)
find_file(LO_OFFAPI_RDB offapi.rdb HINTS ${LO_PROGRAM_DIR}/types NO_DEFAULT_PATH REQUIRED)

set(LO_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/uno-headers)
set(LO_STAMP ${LO_GENERATED_INCLUDE}/.stamp)
add_custom_command(
  OUTPUT ${LO_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LO_GENERATED_INCLUDE}
  COMMAND ${LO_CPPUMAKER} -Gc -O${LO_GENERATED_INCLUDE} ${LO_TYPES_RDB} ${LO_OFFAPI_RDB}
  COMMAND ${CMAKE_COMMAND} -E touch ${LO_STAMP}
  DEPENDS ${LO_TYPES_RDB} ${LO_OFFAPI_RDB}
  COMMENT "Generating the office API headers with cppumaker")
add_custom_target(uno_headers DEPENDS ${LO_STAMP})

add_library(quorvane_uno INTERFACE)
add_dependencies(quorvane_uno uno_headers)
# System includes: the SDK's own headers are not warning-clean under -Wpedantic.
target_include_directories(quorvane_uno SYSTEM INTERFACE ${LO_BASE_INCLUDE} ${LO_GENERATED_INCLUDE})
target_compile_definitions(quorvane_uno INTERFACE LINUX UNX CPPU_ENV=gcc3
  QUORVANE_LO_PROGRAM_DIR="${LO_PROGRAM_DIR}")
target_link_libraries(quorvane_uno INTERFACE ${LO_LIBS})
target_link_options(quorvane_uno INTERFACE
  "LINKER:-rpath-link,${LO_PROGRAM_DIR}" "LINKER:-rpath,${LO_PROGRAM_DIR}")
