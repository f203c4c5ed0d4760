// An argument or an input line as a message quotes it: its first 40 bytes
// in single quotes, each byte that is not printable ASCII written as \xHH and
// a backslash as \\, so that a bad line never garbles the terminal and still
// says which bytes it held. Every program's refusals quote this way.
#pragma once

#include <string>
#include <string_view>

namespace notravo {

std::string QuoteArgument(std::string_view text);

}  // namespace notravo
