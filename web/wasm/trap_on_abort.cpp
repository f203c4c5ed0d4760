// The C++ library reports a broken precondition, or memory that ran out, by
// printing a message and aborting. The page has no standard error to print
// to, and printing would pull the C library's stdio and the system interface
// it writes through into the module. Trapping instead ends the call the same
// way for the script (a RuntimeError) and keeps the module free of system
// imports. Replacing operator new and delete is the standard's own hook; the
// verbose abort is the C++ library's documented one.
#include <__verbose_abort>
#include <cstdlib>
#include <new>

_LIBCPP_BEGIN_NAMESPACE_STD

[[noreturn]] void __libcpp_verbose_abort(const char*, ...) noexcept {
  __builtin_trap();
}

_LIBCPP_END_NAMESPACE_STD

void* operator new(std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  __builtin_trap();
}

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
