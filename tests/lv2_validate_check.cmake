# Validates the LV2 bundle's Turtle against the LV2 specifications with
# lv2_validate (which runs sord_validate): any error or warning fails.
#   cmake -DVALIDATE=<lv2_validate> -DBUNDLE=<folder> -P lv2_validate_check.cmake
file(GLOB turtle ${BUNDLE}/*.ttl)
execute_process(COMMAND ${VALIDATE} ${turtle} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE failed)
string(REGEX REPLACE "Skipping file [^\n]*\n" "" report "${out}${err}")
message(STATUS "${report}")
# lv2_validate exits with 0 whatever it found, so its report is read.
if(failed OR NOT report MATCHES "Found 0 errors" OR report MATCHES "(error|warning):")
  message(FATAL_ERROR "lv2_validate found faults in ${BUNDLE}")
endif()
