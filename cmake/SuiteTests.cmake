# Run after a test program is linked: lists its GoogleTest cases and writes
# one ctest test per suite, which runs the suite's cases in one process.
# Starting a test program (dynamic loading, and the sanitizers' set-up) costs
# more than most cases take: with a process a case, most of a test run went
# into starting programs. Each case still makes its own machine.
#   -D PROGRAM=<test program> -D OUTPUT=<ctest include file> -D TIMEOUT=<seconds>
#   [-D EACH_CASE=ON]: a process a case instead, for programs whose cases
#   share process-wide state (a running program's global objects).
# A parameterised case named by a bare index fails the build: a reader of the
# test report could not tell which case failed.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result})")
endif()

# The variables a test machine sets are in every test's environment from its
# start (the sound server's pointing at no server, the machine's empty, which
# means the default one): a test machine then only replaces their values.
# Adding a variable moves the environment, which a thread the program started
# at load (the codec libraries opening) may be reading.
set(environment "PULSE_SERVER=unix:/nonexistent/orvane-sound-server;PULSE_COOKIE=/nonexistent/orvane-sound-cookie;ORVANE_MACHINE=")
macro(add_ctest name filter)
  string(APPEND script
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT} ENVIRONMENT [==[${environment}]==])\n")
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(unnamed "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  elseif(line MATCHES "^  +(.+)$")
    set(case "${suite}.${CMAKE_MATCH_1}")
    if(case MATCHES "/[0-9]+$")
      list(APPEND unnamed "${case}")
    endif()
    if(EACH_CASE)
      add_ctest("${case}" "${case}")
    endif()
  elseif(line MATCHES "^(.+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT EACH_CASE)
      add_ctest("${suite}" "${suite}.*")
    endif()
  endif()
endforeach()

if(unnamed)
  list(JOIN unnamed "\n  " unnamed)
  message(FATAL_ERROR "These parameterised cases need a name generator:\n  ${unnamed}")
endif()
file(WRITE "${OUTPUT}" "${script}")
