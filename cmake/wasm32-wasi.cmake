# Cross-building the core for the web page: clang 22 with Debian's WASI C
# library and libc++, from the folders named in wasi-paths.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/wasi-paths.cmake)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER ${NOTRAVO_WASI_CXX})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasip1)
# No exceptions or run-time type records: the module reports nothing by
# throwing, and both would pull in the C++ library's printing abort path.
set(CMAKE_CXX_FLAGS_INIT
    "-fno-exceptions -fno-rtti -isystem ${NOTRAVO_WASI_LIBCXX_INCLUDE} -isystem ${NOTRAVO_WASI_LIBC_INCLUDE}")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-L${NOTRAVO_WASI_LIBCXX_LIB} -L${NOTRAVO_WASI_LIBC_LIB} -B${NOTRAVO_WASI_LIBC_LIB}")
# The compiler check links no program: a module needs the exports' flags.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
