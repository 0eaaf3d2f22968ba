# The project's warnings, set per target so that GoogleTest, built here from
# source, keeps its own.
option(QUARVINE_WERROR "Treat warnings as errors" OFF)

set(QUARVINE_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wdouble-promotion
  -Wold-style-cast -Wcast-align -Wnon-virtual-dtor -Woverloaded-virtual -Wunused
  -Wimplicit-fallthrough -Wformat=2 -Wmisleading-indentation -Wextra-semi
  -Wmissing-declarations -Wredundant-decls -Wundef)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QUARVINE_WARNINGS -Wduplicated-cond -Wduplicated-branches -Wlogical-op)
endif()

function(quarvine_strict_warnings target)
  target_compile_options(${target} PRIVATE ${QUARVINE_WARNINGS})
  if(QUARVINE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
