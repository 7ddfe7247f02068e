# Lints the QML module's files and fails on any warning (qmllint's own exit code misses some).
# Run as: cmake -DQMLLINT=<qmllint> -DIMPORT_DIR=<dir holding Vantora/> -DSOURCE_DIR=<dir> -DFILES=<a;b> -P qmllint.cmake
execute_process(
  COMMAND ${QMLLINT} -I ${IMPORT_DIR} ${FILES}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT all STREQUAL "")
  message("${all}")
endif()
if(NOT rc EQUAL 0 OR all MATCHES "Warning:|Error:")
  message(FATAL_ERROR "qmllint found problems (exit code ${rc})")
endif()
