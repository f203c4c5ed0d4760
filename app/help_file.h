// The help file: named like the executable, with ".HLP" in place of its
// extension (appended when it has none). Shared by every toolkit.
#pragma once

#include <string>
#include <string_view>

namespace notravo {

inline std::string HelpFileFor(std::string_view executablePath) {
  const std::size_t slash = executablePath.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = executablePath.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot > nameStart;
  return std::string(executablePath.substr(0, hasExtension ? dot : executablePath.size())) + ".HLP";
}

inline constexpr const char* kHelpFailedText = "Failed to launch help.";

}  // namespace notravo
