# cmake -DZEPGEN=... -DZEPCHK=... -DSOURCE=host|server -DARGS="--size,1" -DJOB=file -P RunGenerated.cmake
# Writes a job with zepgen's options ARGS (comma-separated), checks it with
# zepchk and compares the report's finding headers with what the job should
# give: none (exit 0), or with --faults exactly the two planted findings and
# nothing that follows from them (exit 1).
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" args "${ARGS}")
set(expected "")
set(code 0)
if("--faults" IN_LIST args)
  set(expected "Error : 8000540E;Error : 8000541A")
  set(code 1)
endif()
execute_process(COMMAND ${ZEPGEN} ${args} -o ${JOB} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zepgen exited ${rc}: ${err}")
endif()
execute_process(COMMAND ${ZEPCHK} -q --source ${SOURCE} ${JOB} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
file(REMOVE ${JOB})
string(REGEX MATCHALL "(Error|Warning) *: [0-9A-F]+" found "${out}")
list(LENGTH found count)
if(NOT found STREQUAL expected)
  # The first findings are enough to see what went wrong.
  string(SUBSTRING "${out}" 0 4000 head)
  message(FATAL_ERROR "${count} finding headers, expected \"${expected}\":\n${head}")
endif()
if(NOT rc EQUAL code)
  message(FATAL_ERROR "zepchk exited ${rc}, expected ${code}\n${err}")
endif()
