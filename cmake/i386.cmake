# The shipped 32-bit arithmetic, always run: the arithmetic and filter suites
# and the beat-table writer, built as static i386 Linux programs with the
# 32-bit Windows program's code-generation flags (linux-i386.cmake). The tests
# run them under qemu-i386, which needs no 32-bit support in the kernel, and
# compare the beat table with the native one line by line. Where the machine
# does execute 32-bit code, the 32-bit Windows program is run under Wine too.
if(NOTRAVO_BUILD_I386)
  find_program(NOTRAVO_QEMU_I386 qemu-i386 REQUIRED)
  include(ExternalProject)
  ExternalProject_Add(notravo_i386
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/linux-i386
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/linux-i386.cmake
               -DCMAKE_BUILD_TYPE=Release -DNOTRAVO_WERROR=${NOTRAVO_WERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target notravo_cross_suites
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE)
  set(NOTRAVO_I386_BUILT ON)
endif()
