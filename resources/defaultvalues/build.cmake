# Builds the default-values database from its SQL source:
#   cmake -DSQLITE3=<sqlite3> -DSOURCE=<sql> -DOUTPUT=<file> -P build.cmake
# Written to a temporary file first, so a failed build never leaves a half-filled database.
set(tmp "${OUTPUT}.tmp")
file(REMOVE "${tmp}")
execute_process(COMMAND "${SQLITE3}" -bail "${tmp}"
  INPUT_FILE "${SOURCE}"
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "DefaultValuesDB: ${err}")
endif()
file(RENAME "${tmp}" "${OUTPUT}")
