# The code-generation flags of every 32-bit x86 build: the Windows program
# (mingw-i686.cmake) and the i386 Linux build of the arithmetic
# (linux-i386.cmake), so that qemu-i386 runs the same arithmetic users get.
# IEEE double arithmetic, as on every other target: SSE2 scalar maths instead
# of the x87 unit's 80-bit registers (Windows XP SP3 and later, SSE2 processors).
set(NOTRAVO_I686_FLAGS "-msse2 -mfpmath=sse")
