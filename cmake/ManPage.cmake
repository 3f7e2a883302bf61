# SPDX-License-Identifier: GPL-3.0-or-later
# Manual pages are installed compressed, as Debian's policy asks (gzip -9n: no name or time
# stamp inside, so the same page gives the same file).
find_program(GZIP gzip REQUIRED)

function(quorvane_install_man_page target page)
  get_filename_component(name ${page} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${GZIP} -9n -c ${page} > ${compressed}
    DEPENDS ${page}
    COMMENT "Compressing the ${name} manual page"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
