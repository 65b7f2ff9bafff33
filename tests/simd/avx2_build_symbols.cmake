# The AVX2 build of the SIMD routines may define no function under a name
# that other objects share. Inline functions of shared headers and template
# instances are emitted as weak definitions; the linker keeps one copy of
# each, and if it kept the AVX2 copy, baseline code would run AVX2
# instructions on processors without them. Only the AVX2 entry points
# (namespace texconv::avx2, or texconv::<family>::avx2 for a format family's
# own routines) may be visible functions; data is harmless.
#   cmake -DNM=<nm> -DOBJECTS=<object|object|...> -P avx2_build_symbols.cmake
string(REPLACE "|" ";" objects "${OBJECTS}")
set(strays "")
foreach(object IN LISTS objects)
  execute_process(COMMAND ${NM} --defined-only --extern-only -C ${object}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # "<address> <type> <name>"; T, W and i mark visible code.
    if(line MATCHES "^[0-9a-fA-F]* [TWi] (.*)$")
      set(name "${CMAKE_MATCH_1}")
      if(NOT name MATCHES "^texconv::([a-z0-9]+::)?avx2::")
        string(APPEND strays "  ${name} (${object})\n")
      endif()
    endif()
  endforeach()
endforeach()
if(objects STREQUAL "")
  message(FATAL_ERROR "no objects given")
endif()
if(NOT strays STREQUAL "")
  message(FATAL_ERROR "The AVX2 build defines shared functions:\n${strays}")
endif()
