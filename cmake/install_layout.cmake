# One rule for every install: where each kind of file goes is decided when
# installing (cmake --install, cpack), from the prefix given then and the
# home of the user who installs, never from the configuring user's home.
#
#   kind      per-user prefix (the default)   any other prefix        Windows build
#   plugin    ~/.vst                          PREFIX/lib/vst          PREFIX
#   lv2       ~/.lv2                          PREFIX/lib/lv2          -
#   program   ~/.local/bin                    PREFIX/bin              -
#   manual    ~/.local/share/man/man1         PREFIX/share/man/man1   -
#   text      -                               -                       PREFIX
#
# A build for Windows installs the folder that its zip holds, never a Linux
# one. Every build but Debug strips the libraries and programs it installs,
# and a Debug build too when asked (cmake --install --strip).

# The per-user prefix stands in the cache as "~/.local" (a string: CMake
# would expand a path's ~ at once), and means the .local of whoever
# installs; a configuring user's own .local, given or left by an older build
# folder, means the same.
set(QUARVINE_USER_PREFIX "~/.local")
if(NOT WIN32 AND CMAKE_INSTALL_PREFIX STREQUAL "$ENV{HOME}/.local")
  set(CMAKE_INSTALL_PREFIX "${QUARVINE_USER_PREFIX}" CACHE STRING "Install prefix" FORCE)
endif()
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  if(WIN32)
    set(default_prefix "${CMAKE_BINARY_DIR}/${QUARVINE_PACKAGE_NAME}")
  else()
    set(default_prefix "${QUARVINE_USER_PREFIX}")
  endif()
  set(CMAKE_INSTALL_PREFIX "${default_prefix}" CACHE STRING "Install prefix" FORCE)
endif()
set(QUARVINE_VST_DIR "" CACHE PATH
  "Folder for the plug-in (default: ~/.vst for the per-user prefix, PREFIX/lib/vst otherwise)")

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(quarvine_strip_always OFF)
else()
  set(quarvine_strip_always ON)
endif()

# quarvine_install(KIND PATH [STRIP] [STRIP_INSIDE FILE]): installs PATH (a
# file or a folder; generator expressions allowed) as KIND; STRIP strips the
# installed file, STRIP_INSIDE the FILE inside the installed folder.
function(quarvine_install kind path)
  cmake_parse_arguments(PARSE_ARGV 2 arg "STRIP" "STRIP_INSIDE" "")
  set(stripped "${arg_STRIP_INSIDE}")
  if(arg_STRIP)
    set(stripped ".")
  endif()
  install(CODE "
    set(QUARVINE_WINDOWS \"${WIN32}\")
    set(QUARVINE_USER_PREFIX \"${QUARVINE_USER_PREFIX}\")
    set(QUARVINE_VST_DIR \"${QUARVINE_VST_DIR}\")
    set(QUARVINE_STRIP \"${CMAKE_STRIP}\")
    set(QUARVINE_STRIP_ALWAYS \"${quarvine_strip_always}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install_destination.cmake\")
    quarvine_install_item(\"${kind}\" \"${path}\" \"${stripped}\")
  ")
endfunction()
