# The sources of the arithmetic and filter suites, named once for every build
# that runs them: the native one and the cross-builds (Windows, i386).
set(NOTRAVO_CORE_TEST_SOURCES
  ${PROJECT_SOURCE_DIR}/tests/core/format_two_decimals_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/number_text_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/beat_times_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/clock_segment_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/merged_clocks_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/clock_parts_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/clock_tempo_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/note_conversion_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/tap_tempo_test.cpp)
set(NOTRAVO_CONTROLS_TEST_SOURCES
  ${PROJECT_SOURCE_DIR}/tests/controls/complete_number_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/controls/numeric_edit_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/controls/one_line_paste_test.cpp)

# The tempo box's keystroke stories, written once in tests/stories/ for the
# C++ suites and the web page's tests. The filter suite gets the file's text
# compiled in (a raw string in a generated header), so the cross-built suites
# that run under Wine and qemu need no file beside them. An edit of the
# stories re-runs the configure step, which rewrites the header.
set(notravo_box_stories ${PROJECT_SOURCE_DIR}/tests/stories/tempo_box_stories.txt)
set(notravo_generated_stories ${CMAKE_BINARY_DIR}/generated/stories)
file(READ ${notravo_box_stories} NOTRAVO_TEMPO_BOX_STORIES)
if(NOTRAVO_TEMPO_BOX_STORIES MATCHES [[\)stories"]])
  message(FATAL_ERROR "${notravo_box_stories} holds )stories\", which would end the raw string")
endif()
file(CONFIGURE OUTPUT ${notravo_generated_stories}/tempo_box_stories_text.h @ONLY CONTENT [[
// Written by the build (tests/suites.cmake) from tests/stories/tempo_box_stories.txt.
#pragma once

namespace notravo::stories {

inline constexpr char kTempoBoxStoriesText[] = R"stories(@NOTRAVO_TEMPO_BOX_STORIES@)stories";

}  // namespace notravo::stories
]])
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notravo_box_stories})
# Where the suites find the shared stories: the headers and the generated text.
set(NOTRAVO_STORIES_INCLUDE_DIRS ${PROJECT_SOURCE_DIR}/tests/stories ${notravo_generated_stories})
