# The arithmetic and filter suites and the beat-table writer as Windows
# console programs, run under Wine by tests/win32/run_win32_suites.sh.
include(${CMAKE_CURRENT_LIST_DIR}/suites.cmake)

function(notravo_windows_suite name)
  add_executable(${name} ${ARGN})
  notravo_warnings(${name})
  target_link_libraries(${name} PRIVATE gtest gtest_main)
  target_link_options(${name} PRIVATE ${static_runtime})
  # GCC 12 warns falsely about std::string concatenation at -O3 (GCC bug 105329).
  target_compile_options(${name} PRIVATE -Wno-restrict)
endfunction()

notravo_windows_suite(core_tests ${NOTRAVO_CORE_TEST_SOURCES})
target_link_libraries(core_tests PRIVATE notravo_core)
notravo_windows_suite(controls_tests ${NOTRAVO_CONTROLS_TEST_SOURCES})
target_link_libraries(controls_tests PRIVATE notravo_controls)
target_include_directories(controls_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/stories)

add_executable(beat_table ${CMAKE_CURRENT_LIST_DIR}/core/beat_table.cpp)
target_link_libraries(beat_table PRIVATE notravo_core)
target_link_options(beat_table PRIVATE ${static_runtime})
notravo_warnings(beat_table)

add_custom_target(notravo_windows_suites ALL DEPENDS core_tests controls_tests beat_table)
