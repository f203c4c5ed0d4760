# The web page: the core compiled to WebAssembly and the static site around it.
#
# Included from the root CMakeLists.txt. On the build machine it re-enters the
# project as an external project with cmake/wasm32-wasi.cmake, where this same
# file defines the module notravo-core.wasm (the core and the tempo box's
# filter, compiled from their own sources, plus the exports in web/wasm/);
# then it assembles build/web/ from web/site/, the module, the generated texts
# and the icons (target notravo_web, in the default build when clang 22 and
# the WASI libraries are installed).

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
  # The sources of the core and the filter come from their own targets, so
  # there is one list of them; they are compiled straight into the module, so
  # no archive tool of the build machine has to read clang 22's LTO objects.
  set(notravo_wasm_sources
    web/wasm/exports.cpp
    web/wasm/script_box.cpp
    web/wasm/tap_exports.cpp
    web/wasm/text_block.cpp
    web/wasm/trap_on_abort.cpp)
  foreach(library notravo_core notravo_controls)
    get_target_property(library_dir ${library} SOURCE_DIR)
    get_target_property(library_sources ${library} SOURCES)
    list(TRANSFORM library_sources PREPEND ${library_dir}/)
    list(APPEND notravo_wasm_sources ${library_sources})
  endforeach()
  add_executable(notravo-core-wasm ${notravo_wasm_sources})
  set_target_properties(notravo-core-wasm PROPERTIES OUTPUT_NAME notravo-core SUFFIX .wasm)
  target_include_directories(notravo-core-wasm PRIVATE
    $<TARGET_PROPERTY:notravo_core,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:notravo_controls,INTERFACE_INCLUDE_DIRECTORIES>)
  # Smallest code, optimised across the core and the exports as one unit,
  # without names. A reactor: no main; the page calls _initialize once, then
  # the exports.
  target_compile_options(notravo-core-wasm PRIVATE -Oz -flto)
  target_link_options(notravo-core-wasm PRIVATE -Oz -flto -mexec-model=reactor -Wl,--strip-all)
  notravo_warnings(notravo-core-wasm)
  return()
endif()
if(CMAKE_CROSSCOMPILING)
  return()  # the Windows and i386 builds make no page
endif()

set(NOTRAVO_WEB_DIR ${CMAKE_BINARY_DIR}/web)
find_program(NOTRAVO_WASM_CXX clang++-22)
find_program(NOTRAVO_WASM_LD wasm-ld-22)
set(notravo_wasm_found FALSE)
if(NOTRAVO_WASM_CXX AND NOTRAVO_WASM_LD AND EXISTS /usr/lib/llvm-22/lib/wasm32-wasi/libc++.a
   AND EXISTS /usr/lib/wasm32-wasi/crt1-reactor.o)
  set(notravo_wasm_found TRUE)
endif()
option(NOTRAVO_BUILD_WEB "Build the web page (needs clang 22 and the WASI libraries)"
       ${notravo_wasm_found})
if(NOT NOTRAVO_BUILD_WEB)
  message(STATUS "Web page not built: clang-22, lld-22, libc++-22-dev-wasm32 or wasi-libc missing")
  return()
endif()

include(ExternalProject)
set(NOTRAVO_WASM_MODULE ${CMAKE_BINARY_DIR}/wasm32-wasi/notravo-core.wasm)
ExternalProject_Add(notravo_wasm
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/wasm32-wasi
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
             -DCMAKE_BUILD_TYPE=MinSizeRel -DNOTRAVO_WERROR=${NOTRAVO_WERROR}
             -DNOTRAVO_BUILD_GUI=OFF -DNOTRAVO_BUILD_TESTS=OFF -DNOTRAVO_BUILD_WINDOWS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target notravo-core-wasm
  INSTALL_COMMAND ""
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${NOTRAVO_WASM_MODULE})

# What the site serves besides web/site/: the module, the texts, the icons.
set(notravo_web_generated ${NOTRAVO_WASM_MODULE})
set(notravo_web_depends notravo_wasm)

# The texts and data the page shows that the window also shows, read from the
# window's description and the note table by a build-machine tool
# (tools/web_texts.cpp).
# The same tool fills the page's template (web/site/index.html) with them.
add_custom_command(
  OUTPUT ${NOTRAVO_WEB_DIR}/texts.js ${NOTRAVO_WEB_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NOTRAVO_WEB_DIR}
  COMMAND notravo-web-texts ${NOTRAVO_WEB_DIR}/texts.js ${PROJECT_SOURCE_DIR}/web/site/index.html
          ${NOTRAVO_WEB_DIR}/index.html
  DEPENDS notravo-web-texts ${PROJECT_SOURCE_DIR}/web/site/index.html
  COMMENT "Writing the page's texts")
list(APPEND notravo_web_generated ${NOTRAVO_WEB_DIR}/texts.js ${NOTRAVO_WEB_DIR}/index.html)

# The icons, drawn from the application's pixel art on the manifest's
# background colour.
set(notravo_web_manifest ${PROJECT_SOURCE_DIR}/web/site/manifest.webmanifest)
if(TARGET notravo-web-icons)
  set(notravo_web_icons)
  foreach(name notravo-192 notravo-512 notravo-maskable-512)
    list(APPEND notravo_web_icons ${NOTRAVO_WEB_DIR}/icons/${name}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${notravo_web_icons}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:notravo-web-icons> ${NOTRAVO_WEB_DIR}/icons ${notravo_web_manifest}
    DEPENDS notravo-web-icons ${notravo_web_manifest}
    COMMENT "Drawing the page's icons")
  list(APPEND notravo_web_generated ${notravo_web_icons})
endif()

string(REPLACE ";" "|" notravo_web_generated_arg "${notravo_web_generated}")
file(GLOB_RECURSE notravo_site_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/site/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/web-site.stamp
  COMMAND ${CMAKE_COMMAND} -DSITE_SOURCE=${PROJECT_SOURCE_DIR}/web/site -DSITE_OUT=${NOTRAVO_WEB_DIR}
          -DVERSION=${PROJECT_VERSION} "-DGENERATED=${notravo_web_generated_arg}"
          -P ${PROJECT_SOURCE_DIR}/cmake/assemble_site.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/web-site.stamp
  DEPENDS ${notravo_site_sources} ${notravo_web_generated} ${notravo_web_depends}
          ${PROJECT_SOURCE_DIR}/cmake/assemble_site.cmake
  COMMENT "Assembling the web page in ${NOTRAVO_WEB_DIR}"
  VERBATIM)
add_custom_target(notravo_web ALL DEPENDS ${CMAKE_BINARY_DIR}/web-site.stamp)

if(NOTRAVO_BUILD_TESTS)
  # The module against the native build, under Node: a table of texts,
  # rates and units and the tempo box's stories (answers from
  # web_core_reference), and the whole beat table line for line.
  find_program(NOTRAVO_NODE node REQUIRED)
  add_executable(web_core_reference web/tests/core/core_reference.cpp)
  target_link_libraries(web_core_reference PRIVATE notravo_controls)
  notravo_warnings(web_core_reference)
  add_test(NAME web_core_test
    COMMAND ${NOTRAVO_NODE} --test ${PROJECT_SOURCE_DIR}/web/tests/core/core_test.mjs)
  set_tests_properties(web_core_test PROPERTIES TIMEOUT 120 ENVIRONMENT
    "NOTRAVO_WEB_DIR=${NOTRAVO_WEB_DIR};NOTRAVO_CORE_REFERENCE=$<TARGET_FILE:web_core_reference>")
  add_test(NAME web_beat_table_test
    COMMAND ${NOTRAVO_NODE} ${PROJECT_SOURCE_DIR}/web/tests/core/beat_table_test.mjs
            ${NOTRAVO_WEB_DIR} $<TARGET_FILE:beat_table>)
  set_tests_properties(web_beat_table_test PROPERTIES TIMEOUT 300)

  if(TARGET notravo_ui_qt)
    add_executable(web_icons_test web/tests/core/web_icons_test.cpp)
    target_link_libraries(web_icons_test PRIVATE notravo_ui_qt)
    notravo_warnings(web_icons_test)
    add_test(NAME web_icons_test
      COMMAND web_icons_test ${NOTRAVO_WEB_DIR}/icons ${notravo_web_manifest})
    set_tests_properties(web_icons_test PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
endif()

include(${PROJECT_SOURCE_DIR}/web/tests/browser/tests.cmake OPTIONAL)
