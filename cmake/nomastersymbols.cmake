# cmake -DNM=nm -P nomastersymbols.cmake PROGRAM...: fails when one of the
# programs carries code or data of the master. The farm tools link only
# the file formats and platform/, so neither the master's settings and flags,
# its error report and shell seam, nor its job and node containers may show
# among their symbols, defined or wanted.
set(master "WinApp::|UserError|TheShell|SetShell|JobContainer|NodeContainer")
set(globals "Jobs|Nodes|bStartActive|bCanProcessJobs|bCanAddJobs|bHelped|bIgnoreTimer|bRunScheduler|bRunSchedulerNext")
set(programs)
set(afterScript FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(afterScript)
    list(APPEND programs "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "-P")
    set(afterScript TRUE)
  endif()
endforeach()
list(POP_FRONT programs)  # the script itself
if(NOT programs)
  message(FATAL_ERROR "no program to look at")
endif()

set(failed FALSE)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${NM} -C ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${program}")
  endif()
  string(REGEX MATCHALL "[^\n]* [A-Za-z] ([^\n]*(${master})[^\n]*|(${globals})\n)" found "${symbols}")
  if(found)
    string(REPLACE "\n" "" found "${found}")
    list(JOIN found "\n" found)
    message(SEND_ERROR "${program} carries the master's symbols:\n${found}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the farm tools must link only the file formats and platform/")
endif()
