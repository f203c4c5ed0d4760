#include "cli/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace notravo::table {

std::string WriteFailure::What() const {
  std::string what = nFd == STDOUT_FILENO   ? "standard output"
                     : nFd == STDERR_FILENO ? "standard error"
                                            : "descriptor " + std::to_string(nFd);
  return what + ": " + std::strerror(nError);
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd writable{fd, POLLOUT, 0};
      if (poll(&writable, 1, -1) >= 0 || errno == EINTR) continue;
    }
    // write() returns 0 for a non-empty text only on devices that take
    // nothing; the loop would spin on it.
    throw WriteFailure{fd, n == 0 ? EIO : errno};
  }
}

}  // namespace notravo::table
