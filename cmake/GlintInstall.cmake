# SPDX-License-Identifier: MIT
# What `cmake --install` puts under the prefix: the programs and tools with
# their man pages, the demo working folder, a desktop entry and icon for each
# window program, and the file type of animations. Glint_board finds reelcraft beside itself, so every
# program goes into the same bin folder; the demo sits at ../share/glint/demo
# from there.
include(GNUInstallDirs)

set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_apps io.glint.Board io.glint.Remote io.glint.Reelcraft)

# Everything the install takes from the build: scripts/install builds only this.
add_custom_target(glint_installed)
set(_programs Glint_board Glint_remote reelcraft glint-send glint-ledview)
install(TARGETS ${_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
add_dependencies(glint_installed ${_programs})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glint/demo)

foreach(app ${_apps})
  install(FILES ${_pkg}/${app}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_pkg}/icons/${app}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()
install(FILES ${_pkg}/glint.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
include(${CMAKE_CURRENT_LIST_DIR}/GlintManPages.cmake)

# The services name the board by its installed path, known only when
# installing (cmake --install --prefix may differ from the configured prefix).
# share/systemd/user is read by the user's systemd under /usr, /usr/local and
# ~/.local; lib/systemd/system by the system's under /usr and /usr/local.
set(_units
  "glint-board|share/systemd/user/glint-board.service"
  "glint-board-headless|share/systemd/user/glint-board-headless.service"
  "glint-board-system|lib/systemd/system/glint-board.service")
foreach(unit ${_units})
  string(REPLACE "|" ";" unit "${unit}")
  list(GET unit 0 _source)
  list(GET unit 1 _dest)
  get_filename_component(_dir ${_dest} DIRECTORY)
  get_filename_component(_name ${_dest} NAME)
  set(_made ${PROJECT_BINARY_DIR}/packaging/${_dir}/${_name})
  install(CODE "
    file(READ \"${_pkg}/${_source}.service.in\" _unit)
    string(REPLACE \"@GLINT_BINDIR@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\" _unit \"\${_unit}\")
    file(WRITE \"${_made}\" \"\${_unit}\")
  ")
  install(FILES ${_made} DESTINATION ${_dir})
endforeach()

# The fixed sizes are rendered from the SVGs at build time, so they never
# drift from the drawings.
find_program(GLINT_RSVG_CONVERT rsvg-convert REQUIRED)  # scripts/setup installs librsvg2-bin
set(_pngs)
foreach(size 16 32 48 64 128 256)
  set(_dir ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps)
  foreach(app ${_apps})
    set(_png ${_dir}/${app}.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
      COMMAND ${GLINT_RSVG_CONVERT} -w ${size} -h ${size} -o ${_png} ${_pkg}/icons/${app}.svg
      DEPENDS ${_pkg}/icons/${app}.svg
      VERBATIM)
    list(APPEND _pngs ${_png})
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endforeach()
add_custom_target(glint_icons ALL DEPENDS ${_pngs})
add_dependencies(glint_installed glint_icons)
