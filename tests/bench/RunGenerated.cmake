# cmake -DZEPGEN=... -DZEPCHK=... -DSOURCE=host -DVARIANT=clean|faults -DWORK=dir -P RunGenerated.cmake
# Generates a small job (2 modules, 50 placements), checks it with zepchk and
# compares the report's header lines with what the job holds (the missing nest
# of the faults variant leaves each of that last module's 25 feeders without
# a nozzle for its part: 5531, misfits its head: 5421, and stops that
# module's check chain at the nest step).
set(job ${WORK}/generated-${SOURCE}-${VARIANT}.json)
set(args --modules 2 --placements 50 --boards 2 -o ${job})
set(expected "")
if(VARIANT STREQUAL "faults")
  list(APPEND args --faults)
  set(expected "Error : 8000540E;Error : 80005419")
  foreach(i RANGE 1 25)
    list(APPEND expected "Error : 80005531")
  endforeach()
  list(APPEND expected "Error : 80005421")
endif()
execute_process(COMMAND ${ZEPGEN} ${args} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zepgen exited ${rc}: ${err}")
endif()
execute_process(COMMAND ${ZEPCHK} -q --source ${SOURCE} ${job} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
string(REGEX MATCHALL "(Error|Warning) *: [0-9A-F]+" found "${out}")
# The feeders' reference lists take over every placement: no 71000119.
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "report headers: \"${found}\", expected \"${expected}\":\n${out}")
endif()
if(expected STREQUAL "" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "zepchk exited ${rc} on a clean run")
endif()
if(NOT expected STREQUAL "" AND NOT rc EQUAL 1)
  message(FATAL_ERROR "zepchk exited ${rc}, expected 1 (errors)")
endif()
