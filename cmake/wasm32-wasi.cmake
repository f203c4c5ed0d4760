# Cross-building the core for the web page: clang 22 with Debian's WASI C
# library and libc++ (packages clang-22, lld-22, libc++-22-dev-wasm32,
# libc++abi-22-dev-wasm32, wasi-libc). These packages are not found through a
# sysroot alone, so their folders are named here.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-22)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasip1)
set(NOTRAVO_WASI_LIBCXX /usr/lib/llvm-22/include/wasm32-wasi/c++/v1)
set(NOTRAVO_WASI_LIBC /usr/include/wasm32-wasi)
# No exceptions or run-time type records: the module reports nothing by
# throwing, and both would pull in the C++ library's printing abort path.
set(CMAKE_CXX_FLAGS_INIT
    "-fno-exceptions -fno-rtti -isystem ${NOTRAVO_WASI_LIBCXX} -isystem ${NOTRAVO_WASI_LIBC}")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-L/usr/lib/llvm-22/lib/wasm32-wasi -L/usr/lib/wasm32-wasi -B/usr/lib/wasm32-wasi")
# The compiler check links no program: a module needs the exports' flags.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
