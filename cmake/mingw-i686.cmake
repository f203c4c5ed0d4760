# Cross-building the 32-bit Windows program with Debian's MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NOTRAVO_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# IEEE double arithmetic, as on every other target: SSE2 scalar maths instead
# of the x87 unit's 80-bit registers (Windows XP SP3 and later, SSE2 processors).
# The i386 Linux build of the arithmetic (linux-i386.cmake) reads this line.
set(NOTRAVO_I686_FLAGS "-msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "${NOTRAVO_I686_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${NOTRAVO_I686_FLAGS}")
