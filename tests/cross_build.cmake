# The test programs of a cross-build, for a target this machine may not run
# natively: the arithmetic and filter suites and the beat-table writer, and in
# the Windows build the window test. The build machine's tests run them (under
# Wine or qemu) and compare the beat table with the native one.
# They sit at the top of the cross-build's folder, beside the program; GoogleTest
# is built for the target from Debian's sources.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(googletest_sources /usr/src/googletest CACHE PATH "GoogleTest sources")
if(EXISTS ${googletest_sources}/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${googletest_sources} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GCC 12 warns falsely about std::string concatenation at -O3 (GCC bug 105329),
  # in GoogleTest's sources as in ours.
  target_compile_options(gtest PRIVATE -Wno-restrict)

  function(notravo_cross_suite name)
    add_executable(${name} ${ARGN})
    notravo_warnings(${name})
    target_link_libraries(${name} PRIVATE gtest gtest_main)
    target_compile_options(${name} PRIVATE -Wno-restrict)
  endfunction()

  notravo_cross_suite(core_tests ${NOTRAVO_CORE_TEST_SOURCES})
  target_link_libraries(core_tests PRIVATE notravo_core)
  notravo_cross_suite(controls_tests ${NOTRAVO_CONTROLS_TEST_SOURCES})
  target_link_libraries(controls_tests PRIVATE notravo_controls)
  target_include_directories(controls_tests PRIVATE ${NOTRAVO_STORIES_INCLUDE_DIRS})

  add_executable(beat_table core/beat_table.cpp)
  target_link_libraries(beat_table PRIVATE notravo_core)
  notravo_warnings(beat_table)

  add_custom_target(notravo_cross_suites ALL DEPENDS core_tests controls_tests beat_table)
endif()

if(WIN32 AND TARGET gtest)
  # The window tests (GoogleTest) carry the program's resources.
  add_executable(notravo_win32_test
    win32/about_and_help_test.cpp
    win32/failed_calls_test.cpp
    win32/keyboard_and_paste_test.cpp
    win32/shipped_program_test.cpp
    win32/start_up_test.cpp
    win32/window_behaviour_test.cpp
    win32/window_driver.cpp
    win32/window_stories_test.cpp
    win32/wide_text_test.cpp
    win32/window_test_main.cpp
    win32/windows_h_first.cpp
    win32/windows_h_last.cpp
    ${NOTRAVO_RESOURCES_DIR}/notravo.rc)
  target_include_directories(notravo_win32_test PRIVATE stories)
  target_link_libraries(notravo_win32_test PRIVATE notravo_win32 gtest)
  target_compile_options(notravo_win32_test PRIVATE -Wno-restrict)
  notravo_warnings(notravo_win32_test)
endif()
