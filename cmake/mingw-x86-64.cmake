# Cross-building the same sources for 64-bit Windows, to run the tests under 64-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NOTRAVO_MINGW_TARGET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
