# SPDX-License-Identifier: MIT
# Runs the modal deadline probe with a short deadline and checks that the
# unanswered box failed its own test, named by class and title, within the
# deadline, and that the next test of the same program ran and passed.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env GLINT_TEST_MODAL_DEADLINE_MS=1000 QT_QPA_PLATFORM=offscreen
          ${PROBE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
string(APPEND out "${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the probe passed although its box was never answered:\n${out}")
endif()
foreach(expected
    "modal window QMessageBox \"Never answered\" saying \"Nobody presses OK\" was never answered for 1000 ms"
    "[  FAILED  ] ModalDeadlineProbe.LeavesAMessageBoxUnanswered"
    "[       OK ] ModalDeadlineProbe.RunsAfterTheUnansweredOne")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${expected}\" in the probe's output:\n${out}")
  endif()
endforeach()
