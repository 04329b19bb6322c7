# SPDX-License-Identifier: MIT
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
