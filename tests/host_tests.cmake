# Tests in real hosts and servers: the LV2 bundle in lilv, lv2_validate,
# jalv and Ardour, and quarvine-live on a JACK server of the tests' own.
# Their packages come with `scripts/setup-debian.sh --tests`.
# QUARVINE_HOST_TESTS=ON makes a missing one an error, as in CI; AUTO
# leaves out what is missing and says so; OFF leaves them all out.
set(QUARVINE_HOST_TESTS AUTO CACHE STRING "Tests in real hosts and servers: AUTO, ON or OFF")
if(CMAKE_CROSSCOMPILING OR QUARVINE_HOST_TESTS STREQUAL "OFF")
  return()
endif()
# A sanitized plug-in or program loads only beside the sanitizer's runtime,
# which the hosts do not have, and the programs' allocations are counted by
# a library that stands in front of the C library's.
set(sanitized OFF)
if(QUARVINE_SANITIZE OR QUARVINE_THREAD_SANITIZE)
  set(sanitized ON)
endif()

find_package(PkgConfig)
if(PkgConfig_FOUND)
  pkg_check_modules(LILV IMPORTED_TARGET lilv-0)
  pkg_check_modules(SNDFILE IMPORTED_TARGET sndfile)
endif()
set(missing)
foreach(program lv2_validate sord_validate jackd jack_lsp jack_bufsize jalv ardour7-lua
        ardour7-export)
  find_program(QUARVINE_HOST_${program} ${program})
  if(NOT QUARVINE_HOST_${program})
    list(APPEND missing ${program})
  endif()
endforeach()
if(NOT LILV_FOUND)
  list(APPEND missing "lilv (liblilv-dev)")
endif()
if(NOT SNDFILE_FOUND)
  list(APPEND missing "libsndfile (libsndfile1-dev)")
endif()
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  list(APPEND missing "nlohmann-json3-dev")
endif()
if(missing)
  if(QUARVINE_HOST_TESTS STREQUAL "ON")
    message(FATAL_ERROR "Tests in real hosts need: ${missing} (scripts/setup-debian.sh --tests)")
  endif()
  message(STATUS "Tests in real hosts left out, for want of: ${missing}")
  return()
endif()

if(TARGET quarvine_lv2)
  get_filename_component(lv2_path ${QUARVINE_LV2_BUNDLE} DIRECTORY)

  quarvine_test_suite(lilv_tests lilv quarvine_test_counting quarvine_instrument PkgConfig::LILV)
  target_sources(lilv_tests PRIVATE lv2/lv2_host.cpp lv2/performance.cpp)
  add_dependencies(lilv_tests QuarvineVSTi quarvine_lv2_bundle)
  target_include_directories(lilv_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/host
    ${CMAKE_CURRENT_SOURCE_DIR}/lv2 ${CMAKE_CURRENT_SOURCE_DIR}/support ${CMAKE_SOURCE_DIR}/vst
    ${CMAKE_SOURCE_DIR}/lv2)
  target_include_directories(lilv_tests SYSTEM PRIVATE ${QUARVINE_LV2_HEADERS})
  target_compile_definitions(lilv_tests PRIVATE
    QUARVINE_PLUGIN_PATH="$<TARGET_FILE:QuarvineVSTi>"
    QUARVINE_LV2_LIBRARY="$<TARGET_FILE:quarvine_lv2>"
    QUARVINE_LV2_PATH="${lv2_path}")

  add_test(NAME Lv2Bundle.PassesLv2Validate
           COMMAND ${CMAKE_COMMAND} -DVALIDATE=${QUARVINE_HOST_lv2_validate}
                   -DBUNDLE=${QUARVINE_LV2_BUNDLE}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/lv2_validate_check.cmake)
  set_tests_properties(Lv2Bundle.PassesLv2Validate PROPERTIES TIMEOUT ${QUARVINE_TEST_TIMEOUT})

  # jalv, and Ardour rendering the LV2 plug-in beside vstrender rendering
  # the VST 2 one. Alone: the hosts' real-time threads keep time with the
  # clock.
  if(NOT sanitized)
    quarvine_test_suite(daw_tests daw SERIAL quarvine_test_process quarvine_instrument
                        PkgConfig::SNDFILE)
    target_sources(daw_tests PRIVATE support/jack_server.cpp)
    add_dependencies(daw_tests QuarvineVSTi quarvine_lv2_bundle vstrender)
    target_include_directories(daw_tests PRIVATE ${CMAKE_SOURCE_DIR}/lv2)
    target_compile_definitions(daw_tests PRIVATE
      QUARVINE_PLUGIN_PATH="$<TARGET_FILE:QuarvineVSTi>"
      QUARVINE_LV2_PATH="${lv2_path}"
      QUARVINE_DAW_DIR="${CMAKE_CURRENT_SOURCE_DIR}/daw"
      VSTRENDER_BINARY="${CMAKE_BINARY_DIR}/tools/vstrender")
  endif()
endif()

if(TARGET quarvine-live AND NOT sanitized)
  quarvine_test_suite(live_jack_tests live_jack SERIAL quarvine_test_process quarvine_instrument
                      PkgConfig::JACK)
  target_sources(live_jack_tests PRIVATE support/jack_server.cpp)
  # Counts allocations in quarvine-live's process callback, put in front of
  # its allocator and libjack with LD_PRELOAD.
  add_library(quarvine_process_counter MODULE preload/process_counter.cpp)
  target_link_libraries(quarvine_process_counter PRIVATE ${CMAKE_DL_LIBS})
  target_compile_options(quarvine_process_counter PRIVATE -fno-builtin)
  add_dependencies(live_jack_tests quarvine-live quarvine_process_counter)
  target_compile_definitions(live_jack_tests PRIVATE
    QUARVINE_LIVE_BINARY="$<TARGET_FILE:quarvine-live>"
    QUARVINE_PROCESS_COUNTER="$<TARGET_FILE:quarvine_process_counter>")
endif()
