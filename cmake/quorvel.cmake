# Build conventions shared by every folder.
#
#   quorvel_library(DEPS a b ...)      a static library of the folder's *.cpp,
#                                      named after the folder: src/platform/tmpl
#                                      becomes quorvel_platform_tmpl.
#   quorvel_test(DEPS a b ...)         a GoogleTest binary of the folder's *.cpp,
#                                      tests/platform/tmpl becomes
#                                      test_platform_tmpl; cases run under CTest.
#   quorvel_test(RUNS_PROGRAM ...)     the same for tests that run the quorvel
#                                      binary: built after it, and its cases
#                                      find it in QUORVEL_BIN.
#   quorvel_bench(DEPS a b ...)        a Google Benchmark binary (bench_<folder>).
#   quorvel_go_oracle(NAME dir)        builds the Go program in dir into
#                                      ${CMAKE_BINARY_DIR}/oracle/NAME (tests only).

set(QUORVEL_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# The product's own code builds without warnings, and a new one fails the
# build: every library under src/ and the program's main.cpp (compiled in the
# top folder, where this file is included) treat warnings as errors.
option(QUORVEL_WERROR "treat compiler warnings in src/ as errors" ON)
if(QUORVEL_WERROR)
  set_property(SOURCE ${QUORVEL_ROOT}/src/main.cpp APPEND PROPERTY COMPILE_OPTIONS -Werror)
endif()

function(quorvel_add_tree top)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${QUORVEL_ROOT}/${top}/*CMakeLists.txt)
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()

function(_quorvel_folder_name prefix out)
  file(RELATIVE_PATH rel ${QUORVEL_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^(src|tests|bench|fuzz)/" "" rel ${rel})
  string(REPLACE "/" "_" rel ${rel})
  set(${out} ${prefix}${rel} PARENT_SCOPE)
endfunction()

function(quorvel_library)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  _quorvel_folder_name(quorvel_ name)
  file(RELATIVE_PATH rel ${QUORVEL_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${QUORVEL_ROOT}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${QUORVEL_ROOT}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  if(srcs AND QUORVEL_WERROR AND rel MATCHES "^src/")
    target_compile_options(${name} PRIVATE -Werror)
  endif()
  set_property(GLOBAL APPEND PROPERTY QUORVEL_LIBRARIES ${name})
endfunction()

function(quorvel_test)
  cmake_parse_arguments(A "RUNS_PROGRAM" "" "DEPS" ${ARGN})
  _quorvel_folder_name(test_ name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${QUORVEL_ROOT}/src ${QUORVEL_ROOT}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QUORVEL_SOURCE_DIR="${QUORVEL_ROOT}"
    QUORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(A_RUNS_PROGRAM)
    # Only the tests that run the program wait for it to link; naming it in
    # the cases' environment alone would make the test binary depend on it.
    add_dependencies(${name} quorvel)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "QUORVEL_BIN=$<TARGET_FILE:quorvel>")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120)
  endif()
endfunction()

function(quorvel_bench)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  _quorvel_folder_name(bench_ name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${QUORVEL_ROOT}/src ${QUORVEL_ROOT}/bench)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    QUORVEL_SOURCE_DIR="${QUORVEL_ROOT}"
    QUORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# Go programs are reference tools for tests; they build in GOPATH mode against
# Debian's packaged Go sources, with caches inside the build tree. Without go
# the rest still builds: the tests that need a program say it is missing
# (tests/support/oracles.h).
function(quorvel_go_oracle name dir)
  find_program(QUORVEL_GO go)
  if(NOT QUORVEL_GO)
    message(STATUS "go not found: oracle program ${name} is not built")
    add_custom_target(oracle_${name})
    return()
  endif()
  file(GLOB gosrcs CONFIGURE_DEPENDS ${dir}/*.go)
  set(out ${CMAKE_BINARY_DIR}/oracle/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E env GO111MODULE=off
            GOPATH=/usr/share/gocode GOCACHE=${CMAKE_BINARY_DIR}/gocache
            ${QUORVEL_GO} build -o ${out} .
    WORKING_DIRECTORY ${dir}
    DEPENDS ${gosrcs}
    COMMENT "go oracle ${name}")
  add_custom_target(oracle_${name} ALL DEPENDS ${out})
endfunction()

# quorvel_fuzz(DEPS ...): a libFuzzer binary fuzz_<folder> of the folder's
# *.cpp (only in a QUORVEL_FUZZ build).
function(quorvel_fuzz)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  _quorvel_folder_name(fuzz_ name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${QUORVEL_ROOT}/src)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # scripts/fuzz.sh finds every fuzzer at the top of the build tree.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_FUZZERS ${name})
endfunction()
