# SPDX-License-Identifier: MIT
# A man page for each program, made at build time by help2man from the
# program's own --help and --version, so its options never drift from the
# program, and from one file of the rest of its sections each
# (packaging/man/<program>.h2m: description, files, environment, exit status,
# signals, examples, see also).
# help2man runs the freshly built programs without a display and in English.
find_program(GLINT_HELP2MAN help2man REQUIRED)  # scripts/setup installs it

set(_man_dir ${PROJECT_BINARY_DIR}/man)
set(_man_pages)
foreach(entry
    "Glint_board|the LED signboard"
    "Glint_remote|remote control for the LED signboard"
    "reelcraft|editor for the LED signboard's animations"
    "glint-send|send one command to an LED signboard in server mode"
    "glint-ledview|show what arrives on a DDP or FlaschenTaschen port")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 prog)
  list(GET entry 1 name)
  set(_page ${_man_dir}/${prog}.1)
  add_custom_command(OUTPUT ${_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_man_dir}
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=LANGUAGE --unset=LC_MESSAGES LC_ALL=C.UTF-8 LANG=C.UTF-8
            ASAN_OPTIONS=detect_leaks=0
            ${GLINT_HELP2MAN} --no-info --section=1 --name=${name} --output=${_page}
            --include=${PROJECT_SOURCE_DIR}/packaging/man/${prog}.h2m
            $<TARGET_FILE:${prog}>
    DEPENDS ${prog} ${PROJECT_SOURCE_DIR}/packaging/man/${prog}.h2m
    COMMENT "Man page of ${prog}"
    VERBATIM)
  list(APPEND _man_pages ${_page})
  install(FILES ${_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(glint_man_pages ALL DEPENDS ${_man_pages})
add_dependencies(glint_installed glint_man_pages)
