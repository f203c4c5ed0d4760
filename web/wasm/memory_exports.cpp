// Memory for the script: what it writes arguments into, and how it gives
// back a text block (text_block.h). Both modules export these.
#include <cstdlib>

extern "C" {

__attribute__((export_name("notravo_alloc"))) void* notravo_alloc(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

__attribute__((export_name("notravo_free"))) void notravo_free(void* block) {
  std::free(block);
}

}  // extern "C"
