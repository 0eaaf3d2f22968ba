# Checks that vstrender's manual page (MANUAL) holds the sections that
# help2man takes from vstrender.h2m beside the options from --help.
file(READ ${MANUAL} page)
foreach(expected ".SH OPTIONS" ".SH EXAMPLES" ".SH \"EXIT STATUS\"" ".SH ENVIRONMENT" "VST_PATH"
        "LXVST_PATH" "\\-\\-json" "\\-\\-compensate\\-latency")
  string(FIND "${page}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${MANUAL} lacks ${expected}")
  endif()
endforeach()
string(FIND "${page}" "Excludes" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "${MANUAL} lists excluded options")
endif()
