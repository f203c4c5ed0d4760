# The web page in Debian's Chromium, headless, driven by puppeteer-core (from
# web/package-lock.json, installed by scripts/install-deps): each file is one
# ctest entry; each serves build/web on 127.0.0.1 itself.
if(NOT NOTRAVO_BUILD_TESTS)
  return()
endif()

find_program(NOTRAVO_CHROMIUM chromium REQUIRED)
set(notravo_browser_dir ${CMAKE_CURRENT_LIST_DIR})
foreach(name tempo_box numbers controls offline accessibility site tap)
  add_test(NAME web_browser_${name}
    COMMAND ${NOTRAVO_NODE} ${notravo_browser_dir}/${name}.test.js)
  set_tests_properties(web_browser_${name} PROPERTIES
    TIMEOUT 300
    LABELS browser
    ENVIRONMENT "NOTRAVO_WEB_DIR=${NOTRAVO_WEB_DIR};NOTRAVO_CHROMIUM=${NOTRAVO_CHROMIUM};NOTRAVO_TABLE=$<TARGET_FILE:notravo-table>")
endforeach()
