# SPDX-License-Identifier: MIT
# Configure-time checks of the source tree: Qt stays out of the core
# libraries, and every source file is listed in its folder's CMakeLists.txt.

# The core libraries must stay free of Qt: fail the configure step if any
# source under them includes a Qt header, so the layering cannot erode.
function(glint_forbid_qt dir)
  file(GLOB_RECURSE _files ${dir}/*.h ${dir}/*.hpp ${dir}/*.cpp)
  foreach(f ${_files})
    file(STRINGS ${f} _hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/)")
    if(_hits)
      message(FATAL_ERROR "Qt include in Qt-free library: ${f}: ${_hits}")
    endif()
  endforeach()
  # Re-run configure when files are added so the check sees them.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_files})
endfunction()

# Link-level guard as well: a core target that links Qt fails the build.
function(glint_core_library target)
  get_target_property(_libs ${target} LINK_LIBRARIES)
  if(_libs)
    foreach(l ${_libs})
      if(l MATCHES "^Qt")
        message(FATAL_ERROR "${target} is a Qt-free library but links ${l}")
      endif()
    endforeach()
  endif()
endfunction()

# Sources are listed by name; a .cpp left out of its folder's list would
# otherwise surface only as a link error or a test that never runs.
function(glint_check_sources_listed target dir pattern)
  get_target_property(_listed ${target} SOURCES)
  file(GLOB _present CONFIGURE_DEPENDS ${dir}/${pattern})
  foreach(_file ${_present})
    get_filename_component(_name ${_file} NAME)
    if(NOT _name IN_LIST _listed AND NOT _file IN_LIST _listed)
      message(FATAL_ERROR "${dir}/${_name} is not listed among the sources of ${target}")
    endif()
  endforeach()
endfunction()
