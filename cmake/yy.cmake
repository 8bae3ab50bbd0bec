# Build helpers shared by every component.

# Every program and library lands in one folder, so DLLs sit beside the programs that load them
# (as they do when installed) and tests run from there.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(YY_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
get_filename_component(YY_ROOT "${YY_ROOT}" REALPATH)
# Includes are written from the repository root: #include "base/text.h".
include_directories("${YY_ROOT}")

if(MSVC)
  message(FATAL_ERROR "This project builds with GCC/Clang or MinGW-w64")
endif()
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(WIN32)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
else()
  if(YY_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(YY_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "YY_FUZZ needs clang (libFuzzer)")
    endif()
    # Without the stack-depth feature: ASan realigns frames to the stack's random placement, so
    # the depth libFuzzer measures (and with it which inputs it keeps) would vary from run to run.
    add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize-coverage=stack-depth)
  endif()
endif()

# Wine runs the Windows test programs: a prefix of our own inside the build folder
# (resolved, absolute: Wine breaks on prefixes whose path holds '..').
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  file(REAL_PATH "${CMAKE_BINARY_DIR}" _yy_bin)
  set(YY_WINEPREFIX "${_yy_bin}/wineprefix")
  set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPREFIX=${YY_WINEPREFIX}" "${YY_ROOT}/scripts/wine-run.sh")
  set(YY_CAN_RUN_TESTS ON)
elseif(NOT CMAKE_CROSSCOMPILING)
  set(YY_CAN_RUN_TESTS ON)
else()
  set(YY_CAN_RUN_TESTS OFF)   # 32-bit code cannot execute on this machine: build and inspect only
endif()

# yy_add_test_syntax_check(name SOURCES ... LIBS ...)
# For a test program that is neither run nor built (the 32-bit build, which cannot execute it):
# its C++ sources compiled to the syntax only, with the program's own flags, definitions and
# include folders, so that code which only the other build would catch (a lambda where Windows
# calls back with stdcall) still fails here. Target yy_test_syntax checks them all; it is not
# part of `all`, and runs after it (it needs the headers and resources `all` generates).
function(yy_add_test_syntax_check name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(sources ${ARG_SOURCES})
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  if(NOT sources)
    return()
  endif()
  add_library(${name}_syntax OBJECT EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(${name}_syntax PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest)
  # What the program's folder sets on it after this call (definitions, include folders) too.
  target_compile_definitions(${name}_syntax PRIVATE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
  target_include_directories(${name}_syntax PRIVATE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
  target_compile_options(${name}_syntax PRIVATE $<TARGET_PROPERTY:${name},COMPILE_OPTIONS> -fsyntax-only)
  if(NOT TARGET yy_test_syntax)
    add_custom_target(yy_test_syntax)
  endif()
  add_dependencies(yy_test_syntax ${name}_syntax)
endfunction()

# yy_add_gtest(name SOURCES ... [LIBS ...] [DESKTOP] [TIMEOUT s])
# A GoogleTest program. Natively each test case is its own ctest test; under Wine the whole
# program is one ctest test (a Wine process start costs far more than a native one).
# DESKTOP: the program synthesizes real input or captures the whole screen, so it must not run
# beside any other window-showing program: label "desktop" (the test command runs those alone).
function(yy_add_gtest name)
  cmake_parse_arguments(ARG "DESKTOP" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  if(WIN32)
    target_link_options(${name} PRIVATE -mconsole)
  endif()
  if(NOT YY_CAN_RUN_TESTS)
    if(NOT YY_BUILD_UNRUNNABLE_TESTS)
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
      yy_add_test_syntax_check(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
    endif()
    return()
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS wine)
    if(ARG_DESKTOP)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop LABELS "wine;desktop")
    endif()
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/bin"
                         PROPERTIES TIMEOUT ${ARG_TIMEOUT} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# yy_add_sim_gtest(name FIXTURE fixture SOURCES ... [LIBS ...] [LOCKS ...] [TIMEOUT s] [SIM_ARGS ...])
# A Windows test program against the native protocol simulator, which ctest runs as the fixture
# `fixture` on free loopback ports; the program reads them from the file named by YY_SIM_PORTS.
# The first program of a fixture makes it: tests <fixture>_start and <fixture>_stop, the
# simulator started with SIM_ARGS. LOCKS: resources the program must not share while it runs.
function(yy_add_sim_gtest name)
  cmake_parse_arguments(ARG "" "FIXTURE;TIMEOUT" "SOURCES;LIBS;LOCKS;SIM_ARGS" ${ARGN})
  set(timeout "")
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  yy_add_gtest(${name} ${timeout} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  if(NOT YY_CAN_RUN_TESTS)
    return()  # compiled (see yy_add_gtest), never run: no simulator to start
  endif()
  add_dependencies(${name} platform_sim_host)
  set(state "${CMAKE_BINARY_DIR}/host/${ARG_FIXTURE}")
  if(NOT TEST ${ARG_FIXTURE}_start)
    set(script "${YY_ROOT}/client/net/sim-fixture.sh")
    set(simulator "${CMAKE_BINARY_DIR}/host/platform-sim")
    add_test(NAME ${ARG_FIXTURE}_start COMMAND "${script}" start "${simulator}" "${state}" ${ARG_SIM_ARGS})
    add_test(NAME ${ARG_FIXTURE}_stop COMMAND "${script}" stop "${simulator}" "${state}")
    set_tests_properties(${ARG_FIXTURE}_start PROPERTIES FIXTURES_SETUP ${ARG_FIXTURE})
    set_tests_properties(${ARG_FIXTURE}_stop PROPERTIES FIXTURES_CLEANUP ${ARG_FIXTURE})
  elseif(ARG_SIM_ARGS)
    message(FATAL_ERROR "yy_add_sim_gtest(${name}): SIM_ARGS belong to the first program of ${ARG_FIXTURE}")
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${ARG_FIXTURE} ENVIRONMENT "YY_SIM_PORTS=Z:${state}/ports")
  if(ARG_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_LOCKS}")
  endif()
endfunction()

# yy_add_fuzzer(name SOURCES ... [LIBS ...] [INPUTS folder] [RUNS n])
# A libFuzzer target (native, YY_FUZZ=ON) and its kept inputs in <INPUTS>/<name>/ (INPUTS is
# relative to the calling folder, default fuzz-inputs): seeds/ holds a few valid inputs,
# crashes/ every input that ever made the target fail. Two tests, the same on every machine:
#   <name>_smoke   RUNS inputs (default 20000) mutated from the kept inputs with a fixed seed
#   <name>_replay  each kept crash input once
# Long randomized campaigns: scripts/fuzz-campaign.sh, by hand.
function(yy_add_fuzzer name)
  cmake_parse_arguments(ARG "" "INPUTS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT YY_FUZZ)
    return()
  endif()
  if(NOT ARG_INPUTS)
    set(ARG_INPUTS fuzz-inputs)
  endif()
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  set(kept "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_INPUTS}/${name}")
  if(NOT IS_DIRECTORY "${kept}/seeds")
    message(FATAL_ERROR "yy_add_fuzzer(${name}): no seed inputs in ${kept}/seeds")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # Where the campaign script finds the kept inputs.
  file(WRITE "${CMAKE_BINARY_DIR}/fuzz-inputs/${name}" "${kept}\n")
  set(script "${YY_ROOT}/scripts/fuzz-smoke.sh")
  add_test(NAME ${name}_smoke
           COMMAND "${script}" smoke "$<TARGET_FILE:${name}>" "${CMAKE_BINARY_DIR}/fuzz-smoke/${name}" ${ARG_RUNS}
                   "${kept}/seeds" "${kept}/crashes")
  add_test(NAME ${name}_replay COMMAND "${script}" replay "$<TARGET_FILE:${name}>" "${kept}/crashes")
  set_tests_properties(${name}_smoke ${name}_replay PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()

# yy_add_benchmark(name SOURCES ... [LIBS ...]): Google Benchmark program (native, YY_BENCH=ON).
function(yy_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT YY_BENCH)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# yy_check_pe(target [EXPORTS name ...] [MANIFEST level [COMCTL6]]): a test that inspects the
# built file: PE32 for the 32-bit build, PE32+ for the 64-bit one; imports only Windows' own DLLs
# and ours; for a DLL, exactly the listed exports; for a program, its embedded manifest (the
# execution level, Windows 7 to 11, common controls 6 when asked for).
function(yy_check_pe target)
  cmake_parse_arguments(ARG "COMCTL6" "MANIFEST" "EXPORTS" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(format pe32+)
  else()
    set(format pe32)
  endif()
  set(exports_arg "")
  if(ARG_EXPORTS)
    list(JOIN ARG_EXPORTS "," joined)
    set(exports_arg --exports "${joined}")
  endif()
  set(manifest_arg "")
  if(ARG_MANIFEST)
    set(manifest_arg --objcopy "${CMAKE_OBJCOPY}" --manifest ${ARG_MANIFEST})
    if(ARG_COMCTL6)
      list(APPEND manifest_arg --comctl6)
    endif()
  endif()
  add_test(NAME ${target}_pe_check
           COMMAND "${YY_ROOT}/scripts/check-pe.sh" --objdump "${CMAKE_OBJDUMP}" --format ${format}
                   ${exports_arg} ${manifest_arg} "$<TARGET_FILE:${target}>")
  set_tests_properties(${target}_pe_check PROPERTIES LABELS pe)
endfunction()
