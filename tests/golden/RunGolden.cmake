# cmake -DZEPCHK=... -DJOB="a.json[,b.json...]" [-DOPTS="--multi"] -DSOURCE=host|server
#       [-DZEPGEN=... -DGEN="--modules,2,..."] -DGOLDEN=... -DEXIT=... -P RunGolden.cmake
# Runs zepchk on one or several job files (with GEN, first writes the one job
# file with zepgen) and compares its report with the golden transcript.
string(REPLACE "," ";" jobs "${JOB}")
string(REPLACE "," ";" opts "${OPTS}")
if(GEN)
  string(REPLACE "," ";" gen "${GEN}")
  execute_process(COMMAND ${ZEPGEN} ${gen} -o ${JOB} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zepgen exited ${rc}: ${err}")
  endif()
endif()
if(NOT SOURCE)
  set(SOURCE host)
endif()
execute_process(COMMAND ${ZEPCHK} -q --source ${SOURCE} ${opts} ${jobs}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${GOLDEN} expected)
if(NOT rc STREQUAL EXIT)
  message(FATAL_ERROR "zepchk exited ${rc}, expected ${EXIT}\n${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "report differs from ${GOLDEN}:\n${out}")
endif()
