# cmake -DZEPCHK=... -DJOB="a.json[;b.json...]" [-DOPTS="--multi"] -DGOLDEN=... -DEXIT=... -P RunGolden.cmake
# Runs zepchk on one or several job files and compares its report with the
# golden transcript.
string(REPLACE "," ";" jobs "${JOB}")
string(REPLACE "," ";" opts "${OPTS}")
execute_process(COMMAND ${ZEPCHK} -q ${opts} ${jobs} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
file(READ ${GOLDEN} expected)
if(NOT rc STREQUAL EXIT)
  message(FATAL_ERROR "zepchk exited ${rc}, expected ${EXIT}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "report differs from ${GOLDEN}:\n${out}")
endif()
