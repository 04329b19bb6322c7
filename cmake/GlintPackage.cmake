# SPDX-License-Identifier: MIT
# The Debian package (scripts/package runs `cpack -G DEB` on a /usr build):
# glint_<version>_<arch>.deb with the files of GlintInstall.cmake under /usr,
# Depends worked out from the binaries by dpkg-shlibdeps plus the IPA fonts
# the glyph layer asks for. No maintainer script: the triggers of
# shared-mime-info, desktop-file-utils and the icon theme refresh their caches,
# and the system unit is left for the admin to enable.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glint)
set(CPACK_PACKAGE_VENDOR "The Glint developers")
set(CPACK_PACKAGE_CONTACT "The Glint developers <glint@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "LED signboard with remote control and animation editor")
set(CPACK_PACKAGE_DESCRIPTION
  "Glint turns a screen, or LED matrices driven over DDP or FlaschenTaschen,\n\
into a 48 x 32 dot LED signboard showing scrolling comments, split\n\
displays, animations and the time. It comes with a desktop remote control,\n\
a command-line remote (glint-send), a web remote, MQTT fleet control, an\n\
animation editor (reelcraft) and a viewer of LED output (glint-ledview).\n\
Units run the board as a user or system service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The glyph layer finds its Japanese faces by name; MQTT's library is loaded
# only by a board that joins a fleet, and Qt's Japanese texts and Wayland
# support only help where they apply.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libmosquitto1, qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Man pages and the changelog compressed as Debian ships them.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/GlintPackageCompress.cmake)

# The documentation Debian asks of a package, installed everywhere: the
# licence as its copyright file and a changelog of this version.
set(_doc ${PROJECT_BINARY_DIR}/packaging/doc)
string(TIMESTAMP _date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${_doc}/changelog
  "glint (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${_date}\n")
install(FILES ${_doc}/changelog DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/glint)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/glint
        RENAME copyright)
include(CPack)
