# One library per source folder: every .cpp in the folder belongs to it, so adding a file needs no edit here.
function(tarn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A folder that holds no code yet still offers its headers and dependencies.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
endfunction()

# The executable of a test binary from every .cpp in tests/<folder>/; nothing when there is none.
function(tarn_test_executable name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # Helpers shared by several test binaries live in tests/ itself.
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TARN_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}"
                                             TARN_BIN_DIR="${TARN_BIN_DIR}")
endfunction()

# One test binary per library: every .cpp in tests/<folder>/ is part of it.
function(tarn_test_binary name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  tarn_test_executable(${name} ${folder} DEPS ${ARG_DEPS})
  if(NOT TARGET ${name})
    return()
  endif()
  # FluidSynth renders MIDI with OpenMP on every core; one thread keeps the sound tests from starving the
  # timing-sensitive tests that run beside them.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;OMP_NUM_THREADS=1")
endfunction()

# A libFuzzer target built from fuzz/<name>.cpp.
function(tarn_fuzzer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# A test binary that needs a display (real Qt or GLFW windows): every .cpp in tests/<folder>/, run as
# one test under a private X server (cmake/run-with-xvfb.sh), so the suite stays headless.
function(tarn_display_test_binary name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  tarn_test_executable(${name} ${folder} DEPS ${ARG_DEPS})
  if(NOT TARGET ${name})
    return()
  endif()
  find_program(TARN_XVFB Xvfb REQUIRED)
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-with-xvfb.sh $<TARGET_FILE:${name}>)
  set(environment "QT_QPA_PLATFORM=xcb")
  if(TARN_SANITIZE)
    # The X server's OpenGL driver is unloaded before the leak check, so what it keeps cannot be told
    # from ours by name; our code's leaks are checked by the offscreen and OSMesa tests.
    list(APPEND environment "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()
