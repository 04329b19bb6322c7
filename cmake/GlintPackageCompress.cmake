# SPDX-License-Identifier: MIT
# Run by cpack on the staged files before they are packed: man pages and the
# changelog gzipped (-9n: the same bytes every build), as Debian ships them.
file(GLOB_RECURSE _files
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/glint/changelog")
foreach(_file ${_files})
  execute_process(COMMAND gzip -9nf "${_file}" RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "gzip ${_file} failed")
  endif()
endforeach()
