# Where Debian keeps the compiler and libraries that build the web page's
# module: clang 22 with the WASI C library and libc++ (packages clang-22,
# lld-22, libc++-22-dev-wasm32, libc++abi-22-dev-wasm32, wasi-libc). These
# packages are not found through a sysroot alone, so their folders are named
# here, once: the toolchain file (wasm32-wasi.cmake) compiles and links with
# them, and web/CMakeLists.txt builds the page only where they are installed.
set(NOTRAVO_WASI_CXX clang++-22)
set(NOTRAVO_WASI_LD wasm-ld-22)
set(NOTRAVO_WASI_LIBCXX_INCLUDE /usr/lib/llvm-22/include/wasm32-wasi/c++/v1)
set(NOTRAVO_WASI_LIBCXX_LIB /usr/lib/llvm-22/lib/wasm32-wasi)  # libc++.a, libc++abi.a
set(NOTRAVO_WASI_LIBC_INCLUDE /usr/include/wasm32-wasi)
set(NOTRAVO_WASI_LIBC_LIB /usr/lib/wasm32-wasi)  # libc.a, crt1-reactor.o
