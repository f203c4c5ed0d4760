// Texts handed from the module to the page's script in one allocation, so a
// call returns a single pointer and the script frees it with one call.
//
// Layout, 32-bit little-endian words (the module's own byte order):
//   flags, count, then count byte lengths, then the texts' UTF-8 bytes one
//   after another, without terminators.
// The script owns the block once it is returned and gives it back with
// notravo_free; a null pointer means "no texts" where an export says so.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace notravo::web {

// A new block holding texts, or null when memory runs out.
std::uint32_t* NewTextBlock(std::uint32_t flags, std::span<const std::string> texts);

}  // namespace notravo::web
