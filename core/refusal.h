// The one way every program says no: a value, or the refusal that says why
// there is none, in one line without the program's name ("--follow 'x' is
// not jack or midi-clock[=PORT]"). The program puts its name before it on
// standard error and ends with its status for a refusal.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace notravo {

struct Refusal {
  std::string strWhy;
};

template <class T>
class Refusable {
 public:
  Refusable(T value) : m_value(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Refusable(Refusal refusal)  // NOLINT: implicit, as a refusal is returned
      : m_value(std::in_place_index<1>, std::move(refusal)) {}

  bool Refused() const { return m_value.index() == 1; }
  // The value; only when not Refused().
  T& Value() & { return std::get<0>(m_value); }
  const T& Value() const& { return std::get<0>(m_value); }
  T&& Value() && { return std::get<0>(std::move(m_value)); }
  // Why, in one line; only when Refused().
  const std::string& Why() const { return std::get<1>(m_value).strWhy; }

 private:
  std::variant<T, Refusal> m_value;
};

}  // namespace notravo
