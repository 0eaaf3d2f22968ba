# Installs a build as its users would, into a folder of the test's own, and
# checks where every file lands and that the plug-in is stripped but still
# exports its entry.
#   cmake -DBUILD=<build folder> -DWORK=<empty folder> -DWINDOWS=0|1
#         -DSTRIPPED=0|1 -DPLUGIN=<the plug-in's file name> -DLV2=0|1
#         -DLIVE=0|1 -DVSTRENDER=0|1 -DMANUALS=0|1 -DOBJDUMP=<objdump>
#         -DBINARY_CHECK=<plugin_binary_check.cmake> -DFORMAT=elf|pe -DTOOL=<nm or objdump>
#         -P install_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)

# Installs with HOME in the test's folder; ARGN goes to cmake --install.
function(install_as_user)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home
                          ${CMAKE_COMMAND} --install ${BUILD} ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cmake --install ${ARGN} failed:\n${out}")
  endif()
endfunction()

# The files under `folder`, relative to it, must be `expected` and no more.
function(expect_files folder)
  file(GLOB_RECURSE found RELATIVE ${folder} ${folder}/*)
  list(SORT found)
  set(expected ${ARGN})
  list(SORT expected)
  if(NOT "${found}" STREQUAL "${expected}")
    message(FATAL_ERROR "in ${folder}:\n  found    ${found}\n  expected ${expected}")
  endif()
endfunction()

function(expect_stripped file)
  execute_process(COMMAND ${OBJDUMP} -h ${file} OUTPUT_VARIABLE sections RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${file}")
  endif()
  if(sections MATCHES "\\.debug_info")
    message(FATAL_ERROR "${file} was installed with its debug sections")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DPLUGIN=${file} -DFORMAT=${FORMAT} -DTOOL=${TOOL}
                          -P ${BINARY_CHECK} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${file} lost its entry when stripped")
  endif()
endfunction()

if(WINDOWS)
  # Whatever the prefix and whoever installs: the folder of the zip.
  install_as_user(--prefix ${WORK}/windows)
  expect_files(${WORK}/windows ${PLUGIN} README.txt)
  expect_files(${WORK}/home)
  set(plugin ${WORK}/windows/${PLUGIN})
else()
  # The per-user prefix means the home of whoever installs, not of whoever
  # configured the build.
  set(programs)
  set(manuals)
  set(bundle)
  if(LIVE)
    list(APPEND programs quarvine-live)
    list(APPEND manuals quarvine-live.1)
  endif()
  if(VSTRENDER)
    list(APPEND programs vstrender)
    list(APPEND manuals vstrender.1)
  endif()
  if(LV2)
    foreach(file manifest.ttl presets.ttl quarvine.so quarvine.ttl)
      list(APPEND bundle quarvine.lv2/${file})
    endforeach()
  endif()
  if(NOT MANUALS)
    set(manuals)
  endif()
  list(TRANSFORM programs PREPEND .local/bin/ OUTPUT_VARIABLE user_programs)
  list(TRANSFORM manuals PREPEND .local/share/man/man1/ OUTPUT_VARIABLE user_manuals)
  list(TRANSFORM bundle PREPEND .lv2/ OUTPUT_VARIABLE user_bundle)
  install_as_user()
  expect_files(${WORK}/home .vst/${PLUGIN} ${user_bundle} ${user_programs} ${user_manuals})

  # Any other prefix is a system install, under the prefix alone.
  file(REMOVE_RECURSE ${WORK}/home)
  file(MAKE_DIRECTORY ${WORK}/home)
  list(TRANSFORM programs PREPEND bin/ OUTPUT_VARIABLE system_programs)
  list(TRANSFORM manuals PREPEND share/man/man1/ OUTPUT_VARIABLE system_manuals)
  list(TRANSFORM bundle PREPEND lib/lv2/ OUTPUT_VARIABLE system_bundle)
  install_as_user(--prefix ${WORK}/system)
  expect_files(${WORK}/system lib/vst/${PLUGIN} ${system_bundle} ${system_programs}
               ${system_manuals})
  expect_files(${WORK}/home)
  set(plugin ${WORK}/system/lib/vst/${PLUGIN})
endif()
if(STRIPPED)
  expect_stripped(${plugin})
endif()
file(REMOVE_RECURSE ${WORK})
