# What both Windows toolchain files share: Debian's MinGW-w64 for the target
# named by NOTRAVO_MINGW_TARGET (i686-w64-mingw32, x86_64-w64-mingw32).
set(CMAKE_SYSTEM_NAME Windows)
# The POSIX thread model: its C++ library has std::mutex, which GoogleTest needs.
set(CMAKE_C_COMPILER ${NOTRAVO_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NOTRAVO_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${NOTRAVO_MINGW_TARGET}-windres)
# Static C and C++ run-times: the program needs nothing installed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_FIND_ROOT_PATH /usr/${NOTRAVO_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
