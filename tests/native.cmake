# The tests of the build machine's build, each registered with ctest.
find_package(GTest REQUIRED)
include(GoogleTest)

# A test program of the project: strict warnings, GoogleTest main, run by ctest.
function(notravo_test name)
  add_executable(${name} ${ARGN})
  notravo_warnings(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

notravo_test(core_tests ${NOTRAVO_CORE_TEST_SOURCES})
target_link_libraries(core_tests PRIVATE notravo_core)

# Every result over a large grid of tempos: the reference the cross-builds'
# arithmetic is compared with.
add_executable(beat_table core/beat_table.cpp)
target_link_libraries(beat_table PRIVATE notravo_core)
notravo_warnings(beat_table)

notravo_test(controls_tests ${NOTRAVO_CONTROLS_TEST_SOURCES})
target_link_libraries(controls_tests PRIVATE notravo_controls)
target_include_directories(controls_tests PRIVATE ${NOTRAVO_STORIES_INCLUDE_DIRS})

notravo_test(ui_tests
  ui/tempo_dlg_test.cpp
  ui/work_area_test.cpp)
target_link_libraries(ui_tests PRIVATE notravo_ui)

# The Windows resources as the build machine writes them, and its failures.
notravo_test(resource_files_tests
  tools/resource_files_test.cpp)
target_link_libraries(resource_files_tests PRIVATE notravo_resource_files)

if(NOTRAVO_BUILD_GUI)
  # A test of the real Qt windows on the offscreen platform.
  function(notravo_qt_test name)
    add_executable(${name} ${ARGN})
    notravo_warnings(${name})
    target_link_libraries(${name} PRIVATE notravo_qt Qt6::Test)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/qt)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime"
      TIMEOUT 120)
  endfunction()
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/runtime)

  notravo_qt_test(tempo_window_layout_test qt/tempo_window_layout_test.cpp)
  notravo_qt_test(tempo_window_behaviour_test qt/tempo_window_behaviour_test.cpp)
  notravo_qt_test(app_shell_test qt/app_shell_test.cpp)
  notravo_qt_test(window_stories_test qt/window_stories_test.cpp)
  notravo_qt_test(visible_text_test qt/visible_text_test.cpp)
  # notravo --follow against a JACK server of the test's own (label jack).
  notravo_qt_test(followed_tempo_test qt/followed_tempo_test.cpp)
  set_property(TEST followed_tempo_test APPEND PROPERTY ENVIRONMENT
    "NOTRAVO_PROGRAM=$<TARGET_FILE:notravo>"
    "NOTRAVO_JACK_TEST_SERVER=${CMAKE_CURRENT_SOURCE_DIR}/follow/jack_test_server.py")
  set_tests_properties(followed_tempo_test PROPERTIES LABELS jack RUN_SERIAL TRUE)
  add_dependencies(followed_tempo_test notravo)
  # notravo FILE and a dropped file: rendered recordings into the window.
  notravo_qt_test(recording_tempo_feed_test qt/recording_tempo_feed_test.cpp)
  set_property(TEST recording_tempo_feed_test APPEND PROPERTY ENVIRONMENT
    "NOTRAVO_RECORDINGS=${CMAKE_CURRENT_BINARY_DIR}/recordings")
  add_dependencies(recording_tempo_feed_test notravo_test_recordings)
  # The button images once more at twice the pixels per unit.
  add_test(NAME visible_text_test_scaled
    COMMAND visible_text_test buttonImagesFollowTheDevicePixelRatio)
  set_tests_properties(visible_text_test_scaled PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime"
    TIMEOUT 120)
  target_include_directories(window_stories_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/stories)
  # The Tab cycle and the pastes once more on a real X display: keys and
  # clicks sent through the X server (xdotool), pastes from the X clipboard.
  add_test(NAME tab_cycle_x11_test
    COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
            $<TARGET_FILE:tempo_window_layout_test> tabVisitsTheStopsInTemplateOrder)
  add_test(NAME pasted_line_breaks_x11_test
    COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
            $<TARGET_FILE:tempo_window_behaviour_test> pastedLineBreaksGiveTheSameTextAsOnWindows
            everyInsertionIsCutAtItsFirstLineFeed)
  set_tests_properties(tab_cycle_x11_test pasted_line_breaks_x11_test PROPERTIES
    TIMEOUT 120 RUN_SERIAL TRUE
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;NOTRAVO_REAL_X_INPUT=1;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime")
  target_include_directories(tempo_window_behaviour_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/stories)

  # What the install step lays out: the program, the desktop entry, the
  # metainfo and the icons, all validated.
  add_test(NAME install_test
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install/install_test.sh ${PROJECT_BINARY_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/install-root)

  # The built program where no display can be reached, and its two options.
  add_test(NAME no_display_test
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/smoke/no_display_test.sh $<TARGET_FILE:notravo>
            ${CMAKE_CURRENT_BINARY_DIR}/no-display)
  set_tests_properties(no_display_test PROPERTIES TIMEOUT 60)

  # The built program on a real X display.
  add_test(NAME x11_smoke_test
    COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
            ${CMAKE_CURRENT_SOURCE_DIR}/smoke/x11_smoke.sh $<TARGET_FILE:notravo>
            ${CMAKE_CURRENT_BINARY_DIR}/smoke)
  set_tests_properties(x11_smoke_test PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE
    ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime")
  # notravo FILE on a real X display: the title, and the results filled.
  add_test(NAME x11_recording_test
    COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
            ${CMAKE_CURRENT_SOURCE_DIR}/smoke/x11_recording.sh $<TARGET_FILE:notravo>
            ${CMAKE_CURRENT_BINARY_DIR}/recordings ${CMAKE_CURRENT_BINARY_DIR}/x11-recording)
  set_tests_properties(x11_recording_test PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE
    ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime")
endif()

if(NOTRAVO_WINDOWS_BUILT)
  # The 32-bit program as shipped, as a file: PE32 GUI, the system DLLs it
  # imports, its version record, and no x87 arithmetic in our own code.
  add_test(NAME win32_i686_file_test
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/check_exe.sh ${PROJECT_BINARY_DIR}/windows-i686/notravo.exe)
  # Under Wine: the suites and the window, 32-bit (skipped, saying why, where
  # the machine cannot execute 32-bit code) and 64-bit.
  foreach(arch i686 x86-64)
    add_test(NAME win32_${arch}_suites
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/run_win32_suites.sh ${PROJECT_BINARY_DIR} ${arch}
              $<TARGET_FILE:beat_table>)
    add_test(NAME win32_${arch}_window_test
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/run_win32_tests.sh ${PROJECT_BINARY_DIR} ${arch})
    set_tests_properties(win32_${arch}_suites win32_${arch}_window_test PROPERTIES
      TIMEOUT 900 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
  endforeach()
endif()

if(NOTRAVO_I386_BUILT)
  # The same suites and beat table as static i386 Linux programs under
  # qemu-i386: the 32-bit arithmetic checked on every machine, never skipped.
  add_test(NAME i386_suites
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/i386/run_i386_suites.sh ${PROJECT_BINARY_DIR}/linux-i386
            $<TARGET_FILE:beat_table> ${NOTRAVO_QEMU_I386})
  set_tests_properties(i386_suites PROPERTIES TIMEOUT 900)
endif()

# notravo-table: its pieces, the real program's table against the core, and
# the real program's arguments, formats, standard input and manual page.
add_executable(cli_tests cli/table_test.cpp)
notravo_warnings(cli_tests)
target_link_libraries(cli_tests PRIVATE notravo_table GTest::gtest GTest::gtest_main)
add_dependencies(cli_tests notravo-table)
gtest_discover_tests(cli_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "NOTRAVO_TABLE=$<TARGET_FILE:notravo-table>")
add_test(NAME cli_program_test
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/cli/notravo_table_test.py
          $<TARGET_FILE:notravo-table> ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/cli-install-root)
set_tests_properties(cli_program_test PROPERTIES TIMEOUT 120)
# notravo-table --tap: piped tap times, and keys typed into a pseudo-terminal.
add_test(NAME cli_tap_test
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/cli/tap_mode_test.py $<TARGET_FILE:notravo-table>)
set_tests_properties(cli_tap_test PROPERTIES TIMEOUT 180)

# The packages people download, made from this build into a folder of the
# tests' own and checked as a person would meet them (label package, slower).
if(NOTRAVO_BUILD_GUI)
  set(package_out ${CMAKE_CURRENT_BINARY_DIR}/packages)
  add_test(NAME package_build
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/build_packages.sh ${PROJECT_BINARY_DIR} ${package_out})
  set_tests_properties(package_build PROPERTIES FIXTURES_SETUP notravo_packages TIMEOUT 300)

  add_test(NAME package_deb_test
    COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
            ${CMAKE_CURRENT_SOURCE_DIR}/package/deb_test.sh ${PROJECT_BINARY_DIR}
            ${package_out}/notravo_${PROJECT_VERSION}_amd64.deb ${PROJECT_VERSION}
            ${CMAKE_CURRENT_BINARY_DIR}/package-deb-test)
  set_tests_properties(package_deb_test PROPERTIES FIXTURES_REQUIRED notravo_packages
    TIMEOUT 300 RUN_SERIAL TRUE ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime")
  set(package_tests package_build package_deb_test)

  if(NOTRAVO_WINDOWS_BUILT)
    add_test(NAME package_zip_test
      COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
              ${CMAKE_CURRENT_SOURCE_DIR}/package/zip_test.sh
              ${package_out}/${NOTRAVO_WIN32_ZIP_NAME} ${NOTRAVO_WIN32_EXE}
              ${CMAKE_CURRENT_BINARY_DIR}/package-zip-test)
    set_tests_properties(package_zip_test PROPERTIES FIXTURES_REQUIRED notravo_packages
      TIMEOUT 300 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
    list(APPEND package_tests package_zip_test)
  endif()
  set_tests_properties(${package_tests} PROPERTIES LABELS package)
endif()

# Following over JACK: the hand-over ring and the argument; then
# notravo-table against a JACK server the test starts
# itself (label jack), a transport master, jack_midi_clock and a seeded clock
# of the test's own. The sender links libjack directly: it is a test program.
notravo_test(follow_tests follow/spsc_ring_test.cpp follow/follow_words_test.cpp)
target_link_libraries(follow_tests PRIVATE notravo_follow)
find_package(PkgConfig REQUIRED)
pkg_check_modules(JACK_LIBRARY REQUIRED jack)
add_executable(jack_clock_sender follow/clock_sender.cpp)
target_include_directories(jack_clock_sender SYSTEM PRIVATE ${JACK_LIBRARY_INCLUDE_DIRS})
target_link_libraries(jack_clock_sender PRIVATE ${JACK_LIBRARY_LINK_LIBRARIES})
notravo_warnings(jack_clock_sender)
add_test(NAME follow_jack_test
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/follow/follow_jack_test.py
          $<TARGET_FILE:notravo-table> $<TARGET_FILE:jack_clock_sender>)
# "timing": its live clocks judge how a tempo follows in real time, which a
# sanitized build's slower program does not keep up with; it runs in the
# plain build only.
set_tests_properties(follow_jack_test PROPERTIES TIMEOUT 300 LABELS "jack;timing" RUN_SERIAL TRUE)
# What it says as its sources come and go: no judgement of speed, so the
# sanitized builds run it too.
add_test(NAME follow_states_test
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/follow/follow_states_test.py
          $<TARGET_FILE:notravo-table> $<TARGET_FILE:jack_clock_sender>)
set_tests_properties(follow_states_test PROPERTIES TIMEOUT 300 LABELS jack RUN_SERIAL TRUE)

# The tempo of a recording: songs rendered from MIDI at known tempos with
# fluidsynth (and encoded, and the pulseless ones made with sox and
# espeak-ng), once per build, into the build folder.
set(NOTRAVO_RECORDINGS ${CMAKE_CURRENT_BINARY_DIR}/recordings)
add_custom_command(
  OUTPUT ${NOTRAVO_RECORDINGS}/manifest.tsv
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/recording/make_recordings.py ${NOTRAVO_RECORDINGS}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/recording/make_recordings.py
  COMMENT "Rendering the test recordings"
  VERBATIM)
add_custom_target(notravo_test_recordings ALL DEPENDS ${NOTRAVO_RECORDINGS}/manifest.tsv)

add_executable(recording_tempo_tests recording/recording_tempo_test.cpp)
notravo_warnings(recording_tempo_tests)
target_link_libraries(recording_tempo_tests PRIVATE notravo_recording notravo_audio
                      GTest::gtest GTest::gtest_main)
add_dependencies(recording_tempo_tests notravo_test_recordings)
gtest_discover_tests(recording_tempo_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "NOTRAVO_RECORDINGS=${NOTRAVO_RECORDINGS}" TIMEOUT 300)

# The estimator's parts, on data made in the tests.
add_executable(recording_parts_tests recording/tempo_fit_test.cpp recording/detrend_test.cpp
                                     recording/kept_frames_test.cpp)
notravo_warnings(recording_parts_tests)
target_link_libraries(recording_parts_tests PRIVATE notravo_recording GTest::gtest GTest::gtest_main)
gtest_discover_tests(recording_parts_tests DISCOVERY_TIMEOUT 60)

# notravo-table --tempo-of on those recordings, and on files it must refuse.
add_test(NAME cli_tempo_of_test
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/cli/tempo_of_test.py $<TARGET_FILE:notravo-table>
          ${NOTRAVO_RECORDINGS} ${CMAKE_CURRENT_BINARY_DIR}/tempo-of)
set_tests_properties(cli_tempo_of_test PROPERTIES TIMEOUT 300)
