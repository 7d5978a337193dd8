# cmake -DZEPCHK=... -DJOB=... -DGOLDEN=... -DEXIT=... -P RunGolden.cmake
# Runs zepchk on a job and compares its report with the golden transcript.
execute_process(COMMAND ${ZEPCHK} -q ${JOB} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
file(READ ${GOLDEN} expected)
if(NOT rc STREQUAL EXIT)
  message(FATAL_ERROR "zepchk exited ${rc}, expected ${EXIT}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "report differs from ${GOLDEN}:\n${out}")
endif()
