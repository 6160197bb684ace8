# vl_library(NAME DIR... [FILES files...] [EXCLUDE files...]): a static library
# of every .cpp directly in DIRs and of FILES, less the files EXCLUDEd (files
# are named from the project's folder).
function(vl_library name)
  cmake_parse_arguments(L "" "" "FILES;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_UNPARSED_ARGUMENTS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(TRANSFORM L_FILES PREPEND ${PROJECT_SOURCE_DIR}/)
  list(TRANSFORM L_EXCLUDE PREPEND ${PROJECT_SOURCE_DIR}/)
  list(APPEND sources ${L_FILES})
  if(L_EXCLUDE)
    list(REMOVE_ITEM sources ${L_EXCLUDE})
  endif()
  if(NOT sources)
    # A folder still without sources gets an empty one, so the target exists.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "")
    set(sources ${empty})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# vl_layer_check(LIB): a program that links every object of LIB and only the
# libraries LIB links, so a call from LIB into a layer above it fails the
# build rather than waiting for a program that happens to link both.
function(vl_layer_check lib)
  set(main ${CMAKE_CURRENT_BINARY_DIR}/${lib}_links_down.cpp)
  file(WRITE ${main} "int main() { return 0; }\n")
  add_executable(${lib}_links_down ${main})
  target_link_libraries(${lib}_links_down PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  set_target_properties(${lib}_links_down PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layercheck)
endfunction()

# vl_add_subdirectories(): add every child folder that has a CMakeLists.txt.
function(vl_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vl_gtest(NAME SOURCES... LIBS libs... [PROPERTIES prop value...]): a
# GoogleTest program whose cases are registered with CTest one by one, with
# any further test properties given.
function(vl_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VL_BIN_DIR=${PROJECT_BINARY_DIR}/bin" ${T_PROPERTIES})
endfunction()
