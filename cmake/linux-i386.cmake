# The arithmetic as static 32-bit x86 Linux programs, compiled with the same
# code-generation flags as the 32-bit Windows program (i686-flags.cmake), so
# that qemu-i386 can run them where the kernel will not execute 32-bit code.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

include(${CMAKE_CURRENT_LIST_DIR}/i686-flags.cmake)
set(CMAKE_C_FLAGS_INIT "-m32 ${NOTRAVO_I686_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "-m32 ${NOTRAVO_I686_FLAGS}")
# Static, so that the emulator needs no 32-bit libraries installed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -static")
