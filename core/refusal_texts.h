// The words every front uses to refuse a value, written once: notravo-table
// puts them after the value it quotes, the page after its own quote (the
// build writes them into the page's texts.js). Each follows the quoted value
// and ends without a full stop.
#pragma once

#include <string_view>

namespace notravo {

// A delay time whose tempo is beyond the largest double, or below 0.01 BPM.
inline constexpr std::string_view kTooShortForATempo =
    "is too short: the tempo would be beyond the largest number";
inline constexpr std::string_view kTooLongForATempo =
    "is too long: the tempo would be below 0.01 BPM";
// A value that is no number above 0.
inline constexpr std::string_view kNotANumberAboveZero = "is not a number above 0";
// A tempo or rate whose values would be beyond the largest double.
inline constexpr std::string_view kTooHigh = "is too high";
inline constexpr std::string_view kTooLow = "is too low";

}  // namespace notravo
