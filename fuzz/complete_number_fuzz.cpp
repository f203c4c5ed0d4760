// Compares IsCompleteNumber with a reference written here from the grammar
// alone: a POSIX regular expression for the form, strtod for the nearest
// double, and the range rule applied to it.
#include <regex.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "controls/numeric_edit.h"

namespace {

class Form {
 public:
  explicit Form(const char* pattern) { regcomp(&m_regex, pattern, REG_EXTENDED | REG_NOSUB); }
  bool Matches(const std::string& text) const {
    return text.find('\0') == std::string::npos &&
           regexec(&m_regex, text.c_str(), 0, nullptr, 0) == 0;
  }

 private:
  regex_t m_regex{};
};

bool ReferenceReal(const std::string& text) {
  static const Form form("^[\t\n\v\f\r ]*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eEdD][+-]?[0-9]+)?$");
  if (text.empty()) return true;
  if (!form.Matches(text)) return false;
  std::string plain = text;
  for (char& c : plain) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  const double value = std::strtod(plain.c_str(), nullptr);
  if (std::isinf(value)) return false;
  if (value == 0.0) {
    // Zero is in range only when every mantissa digit is zero.
    const std::string mantissa = plain.substr(0, plain.find_first_of("eE"));
    return mantissa.find_first_of("123456789") == std::string::npos;
  }
  return std::fabs(value) >= std::numeric_limits<double>::min();
}

bool ReferenceWhole(const std::string& text) {
  static const Form form("^[\t\n\v\f\r ]*[+-]?[0-9]+$");
  if (text.empty()) return true;
  if (!form.Matches(text)) return false;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return errno != ERANGE && value >= -2147483648LL && value <= 2147483647LL;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (notravo::IsCompleteNumber(text, notravo::kRealNumber) != ReferenceReal(text)) std::abort();
  if (notravo::IsCompleteNumber(text, notravo::kWholeNumber) != ReferenceWhole(text)) std::abort();
  return 0;
}
