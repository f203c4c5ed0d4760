# The sources of the arithmetic and filter suites, named once for every build
# that runs them: the native one and the Windows cross-builds.
set(NOTRAVO_CORE_TEST_SOURCES
  ${PROJECT_SOURCE_DIR}/tests/core/format_two_decimals_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/number_text_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/beat_times_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/clock_tempo_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/note_conversion_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/tap_tempo_test.cpp)
set(NOTRAVO_CONTROLS_TEST_SOURCES
  ${PROJECT_SOURCE_DIR}/tests/controls/complete_number_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/controls/numeric_edit_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/controls/one_line_paste_test.cpp)
