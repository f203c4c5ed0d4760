#include "follow/follow_presenter.h"

namespace notravo::follow {

std::optional<std::string> FollowPresenter::NewTempo(const FollowReading& reading) {
  if (reading.strBpm.empty() || reading.strBpm == m_strTempo) return std::nullopt;
  m_strTempo = reading.strBpm;
  return m_strTempo;
}

std::optional<std::string> FollowPresenter::NewWords(const FollowReading& reading,
                                                     std::string_view waiting) {
  std::string words = FollowWords(reading, m_target);
  if (!waiting.empty()) {
    words += "; ";
    words += waiting;
    words += " waits for the typing to end";
  }
  // Said each time the words change: another state, or another refused
  // tempo in the same state (0, then 1e9).
  if (words == m_strWords) return std::nullopt;
  m_strWords = words;
  return words;
}

}  // namespace notravo::follow
