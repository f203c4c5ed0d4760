// The shipped program the ShippedProgram tests drive from outside; they skip
// while none is given.
#pragma once

#include <string>

namespace notravo::win32_tests {

inline constexpr const char* kShippedProgramTests = "Ends/ShippedProgram.*";

void SetShippedProgram(const std::wstring& path);

}  // namespace notravo::win32_tests
