# SPDX-License-Identifier: MIT
# The one lookup of xcb. The board puts its panel straight onto X11 windows
# where Qt has xcb support; Qt's own paint serves everywhere else. The tests read an X server's pixels back
# through the same libraries, so they need them.
option(GLINT_PRETEND_NO_XCB
  "Build the board as if Qt had no xcb support (the panel through Qt's paint only)" OFF)
if(BUILD_TESTING)
  pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
else()
  pkg_check_modules(XCB IMPORTED_TARGET xcb)
endif()
get_target_property(_glint_qt_gui_features Qt6::Gui QT_ENABLED_PUBLIC_FEATURES)
if(XCB_FOUND AND "xcb" IN_LIST _glint_qt_gui_features AND NOT GLINT_PRETEND_NO_XCB)
  set(GLINT_X11_PANEL ON)
else()
  set(GLINT_X11_PANEL OFF)
endif()
add_feature_info(X11Panel GLINT_X11_PANEL
  "the board's panel straight onto X11 windows (xcb and Qt's xcb support)")
