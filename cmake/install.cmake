# Where `cmake --install` puts the farm: programs in bin, the intro's data,
# the help, examples and docs under share, manual pages, the service units and
# the settings file. DESTDIR and CMAKE_INSTALL_PREFIX are honoured as usual;
# the units and /etc go to the system's places only for the /usr prefix, so a
# private prefix keeps everything under it.
include(GNUInstallDirs)

set(VL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmora)
set(VL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velmora)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(VL_UNIT_DIR /lib/systemd/system)
else()
  set(VL_UNIT_DIR lib/systemd/system)
endif()

# Everything installed, so the package build makes only that; installing
# does not build the rest (the tests, the benchmarks).
add_custom_target(vl_installed)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
foreach(program velmora vlnode vljob vlprobe vlctl)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    add_dependencies(vl_installed ${program})
  endif()
endforeach()

# The desktop master's HTML help.
install(FILES ${PROJECT_SOURCE_DIR}/ui/help/velmora.html DESTINATION ${VL_DATA_DIR}/help)

# tandrilo reads its picture, font and tune from the working directory: a
# launcher in bin starts the program in the folder that holds them.
set(VL_PROGRAM_DIR lib/velmora)
if(TARGET tandrilo)
  install(TARGETS tandrilo RUNTIME DESTINATION ${VL_PROGRAM_DIR})
  get_target_property(vl_intro_data tandrilo_data VL_FILES)
  install(FILES ${vl_intro_data} DESTINATION ${VL_DATA_DIR}/tandrilo)
  configure_file(${VL_PACKAGING_DIR}/tandrilo.in ${PROJECT_BINARY_DIR}/packaging/tandrilo @ONLY)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/tandrilo DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_dependencies(vl_installed tandrilo tandrilo_data)
endif()

# Manual pages, with the project's version filled in and compressed as
# Debian wants them (no time stamp, so the bytes depend only on the sources).
find_program(VL_GZIP gzip REQUIRED)
file(GLOB vl_man_pages CONFIGURE_DEPENDS ${VL_PACKAGING_DIR}/man/*.in)
set(vl_man_outputs)
foreach(page IN LISTS vl_man_pages)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE "\\.in$" "" name ${name})
  string(REGEX MATCH "[1-8]$" section ${name})
  string(REGEX REPLACE "\\.[1-8]$" "" program ${name})
  # A page of a program this build does not make is left out.
  if(NOT TARGET ${program})
    continue()
  endif()
  set(text ${PROJECT_BINARY_DIR}/packaging/man/${name})
  configure_file(${page} ${text} @ONLY)
  add_custom_command(OUTPUT ${text}.gz
    COMMAND ${VL_GZIP} -9nkf ${text}
    DEPENDS ${text} VERBATIM)
  list(APPEND vl_man_outputs ${text}.gz)
  install(FILES ${text}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(vl_man_pages ALL DEPENDS ${vl_man_outputs})
add_dependencies(vl_installed vl_man_pages)

configure_file(${VL_PACKAGING_DIR}/systemd/velmora.service.in ${PROJECT_BINARY_DIR}/packaging/velmora.service @ONLY)
configure_file(${VL_PACKAGING_DIR}/systemd/vlnode@.service.in ${PROJECT_BINARY_DIR}/packaging/vlnode@.service @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/velmora.service ${PROJECT_BINARY_DIR}/packaging/vlnode@.service
  DESTINATION ${VL_UNIT_DIR})
install(FILES ${VL_PACKAGING_DIR}/velmora.ini DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/velmora)

file(GLOB vl_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${vl_docs} DESTINATION ${VL_DOC_DIR})
install(FILES ${VL_PACKAGING_DIR}/vlnode-NODE1.conf DESTINATION ${VL_DOC_DIR}/examples)

include(${PROJECT_SOURCE_DIR}/cmake/package.cmake)
