// Writing to a descriptor, every write checked where it happens.
#pragma once

#include <string>
#include <string_view>

namespace notravo::table {

// Thrown by the first write that fails; it ends the run. main reports it as
// one line ("cannot write standard output: No space left on device") and
// ends with status 2. Unwinding to there puts a terminal in single-key mode
// back first.
struct WriteFailure {
  int nFd;
  int nError;  // the errno of the failed write

  // "standard output: Broken pipe"
  std::string What() const;
};

// Writes all of text to fd: across short writes, interrupted calls and a
// descriptor that another program sharing it has made non-blocking (waited
// for, not taken as a failure). Throws WriteFailure on any other error. With
// SIGPIPE at its default a write to a pipe nobody reads ends the process by
// that signal, as it ends any filter; with SIGPIPE ignored it fails here with
// EPIPE.
void WriteAll(int fd, std::string_view text);

}  // namespace notravo::table
