# Cross-building the 32-bit Windows program with Debian's MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NOTRAVO_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/i686-flags.cmake)
set(CMAKE_C_FLAGS_INIT "${NOTRAVO_I686_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${NOTRAVO_I686_FLAGS}")
