/*
 * Finds the tempo of several recordings in parallel and prints the answers in the order of the
 * command line. Worker threads take file indexes from a shared counter, fill one FileJob each time
 * and mark it done under a mutex; the calling thread waits for each job in turn, and meanwhile
 * draws progress and looks for signals. A table is written only when there is a single file. On a
 * signal the workers are stopped and joined before the process ends by it.
 */
#include "cli/tempo_of_mode.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "audio/tempo_of_file.h"
#include "cli/exit_status.h"
#include "cli/key_terminal.h"
#include "cli/number_argument.h"
#include "cli/output_buffer.h"
#include "cli/table_writer.h"
#include "cli/watched_signals.h"
#include "cli/write_all.h"
#include "core/format_two_decimals.h"
#include "core/recording/recording_tempo.h"
#include "core/recording/tempo_json.h"
#include "core/recording/tempo_words.h"

namespace notravo::table {
namespace {

using recording::RecordingTempo;
using recording::TempoVerdict;

constexpr auto kProgressAfter = std::chrono::seconds(1);
// Also the longest the writer sleeps before it looks for a signal again.
constexpr int kProgressEveryMs = 100;

// One file's work: filled by a worker, read by the writer once bDone.
struct FileJob {
  std::string path;
  audio::ReadOutcome outcome;
  RecordingTempo tempo;
  // Set under the mutex after outcome and tempo are filled; the writer, having seen it under the
  // same mutex, reads those two without a lock.
  bool bDone = false;
  // Atomic because the progress line reads both counters while the worker is still at the file.
  std::atomic<double> dSecondsRead{0.0};
  std::atomic<double> dSecondsTotal{0.0};
};

// The name as a line shows it: bytes that would break the line or the
// terminal (controls, DEL) are written \xHH and a backslash \\; the rest,
// UTF-8 included, as it is.
std::string ShownName(std::string_view name) {
  std::string shown;
  constexpr std::string_view kHex = "0123456789abcdef";
  for (const char ch : name) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the test for
    // controls and be escaped.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      shown += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      shown += "\\x";
      // The high four bits, then the low four: the escape byte 0x1b becomes \x1b.
      shown += kHex[c >> 4];
      shown += kHex[c & 0xf];
    } else {
      shown += ch;
    }
  }
  return shown;
}

// The tempo as the calculator writes it, and read back from that text, so
// that the table is the one "notravo-table <that text>" prints.
double AsShown(double bpm) {
  return ReadPositiveNumber(FormatTwoDecimals(bpm)).dValue;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A file with a problem gets only its name and the error. A null table leaves the table out;
// otherwise it must ask for JSON, since the rows are nested in this object as an array.
void WriteJsonObject(OutputBuffer& out, const FileJob& job, const TableShape* table) {
  out.Append("{\"file\":" + recording::JsonString(job.path));
  if (!job.outcome.strProblem.empty()) {
    out.Append(",\"error\":" + recording::JsonString(job.outcome.strProblem) + "}");
    return;
  }
  const RecordingTempo& t = job.tempo;
  const auto& info = job.outcome.info;
  out.Append("," + recording::TempoJsonMembers(t));
  out.Append(",\"sample_rate\":" + Fixed(info.dSampleRate, 0) +
             ",\"channels\":" + std::to_string(info.nChannels));
  if (table && t.verdict != TempoVerdict::NoSteadyTempo) {
    out.Append(",\"table\":");
    TableWriter writer(out, *table);
    writer.Begin();
    writer.WriteTempo(AsShown(t.dBpm));
    writer.End();
  }
  out.Append("}");
}

void Analyse(FileJob& job, const std::atomic<bool>& stop) {
  audio::TempoOfFile found =
      audio::FindTempoOfFile(job.path, stop, &job.dSecondsRead, &job.dSecondsTotal);
  job.outcome = std::move(found.outcome);
  job.tempo = std::move(found.tempo);
}

// Used by the writer's thread alone, so its own fields need no lock.
class Progress {
 public:
  explicit Progress(bool bShown) : m_bShown(bShown), m_start(std::chrono::steady_clock::now()) {}
  void Show(const std::vector<std::unique_ptr<FileJob>>& jobs, std::size_t done) {
    if (!m_bShown || std::chrono::steady_clock::now() - m_start < kProgressAfter) return;
    double read = 0.0, total = 0.0;
    for (const auto& job : jobs) {
      read += job->dSecondsRead.load();
      // A total still unknown, or below what has been read, counts as the amount read, which keeps
      // the share at 100 % or less. With 30 of 120 seconds read in one file and 10 of an unknown
      // length in another, the line shows 40 / 130, or 31 %.
      total += std::max(job->dSecondsTotal.load(), job->dSecondsRead.load());
    }
    std::string line = "\rfinding the tempo";
    if (jobs.size() > 1)
      line += "s: " + std::to_string(done) + " of " + std::to_string(jobs.size()) + " files";
    if (total > 0.0)
      line += (jobs.size() > 1 ? ", " : ": ") + Fixed(100.0 * read / total, 0) + " %";
    // Erases what is left of a longer line drawn before.
    line += "\x1b[K";
    WriteAll(STDERR_FILENO, line);
    m_bDrawn = true;
  }
  void Clear() {
    if (m_bDrawn) WriteAll(STDERR_FILENO, "\r\x1b[K");
    m_bDrawn = false;
  }

 private:
  bool m_bShown;
  bool m_bDrawn = false;
  std::chrono::steady_clock::time_point m_start;
};

}  // namespace

int RunTempoOfMode(const TempoOfRecordings& recordings, const TableShape& options) {
  // A FileJob holds atomics and cannot be moved, so the vector keeps pointers.
  std::vector<std::unique_ptr<FileJob>> jobs;
  for (const std::string_view path : recordings.files) {
    jobs.push_back(std::make_unique<FileJob>());
    jobs.back()->path = std::string(path);
  }
  std::optional<WatchedSignals> signals;
  // Before any worker starts, because a new thread inherits the signal mask of the one that
  // creates it.
  signals.emplace(std::initializer_list<int>{SIGINT, SIGTERM, SIGHUP});
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  // hardware_concurrency may return 0, which becomes 1, and there are never more workers than
  // files: 8 cores and 3 files give 3.
  const std::size_t workers =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, jobs.size());
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      // fetch_add hands each index to one worker only. Once stop is set, no further file is begun.
      for (std::size_t i; (i = next.fetch_add(1)) < jobs.size() && !stop;) {
        Analyse(*jobs[i], stop);
        {
          // With the flag set under the lock, the notification cannot fall between the writer's
          // check and its wait and be missed.
          const std::lock_guard lock(mutex);
          jobs[i]->bDone = true;
        }
        finished.notify_all();
      }
    });
  }

  Progress progress(isatty(STDERR_FILENO) == 1);
  OutputBuffer out(STDOUT_FILENO);
  const bool bJson = options.format == TableFormat::Json;
  const bool bOne = jobs.size() == 1;
  int status = 0;
  int ending = 0;
  if (bJson) out.Append("[\n");
  for (std::size_t i = 0; i < jobs.size() && ending == 0; ++i) {
    // Wait for file i, drawing the progress and watching for Ctrl+C.
    for (;;) {
      std::unique_lock lock(mutex);
      if (jobs[i]->bDone) break;
      finished.wait_for(lock, std::chrono::milliseconds(kProgressEveryMs));
      if (jobs[i]->bDone) break;
      // Released so that workers can report files done while the writer looks for signals and
      // draws.
      lock.unlock();
      if (signals->Good()) {
        if (const int sig = signals->Wait(0); sig != 0) {
          ending = sig;
          break;
        }
      }
      std::size_t done = 0;
      for (const auto& job : jobs) done += job->bDone ? 1 : 0;
      progress.Show(jobs, done);
    }
    if (ending != 0) break;
    // The answer may go to the same terminal as the progress line, which has to be gone first.
    progress.Clear();
    const FileJob& job = *jobs[i];
    if (!job.outcome.strProblem.empty()) {
      // Answers already buffered go out before the message, so that both appear in file order on a
      // shared terminal.
      out.Flush();
      const std::string line =
          "notravo-table: " + ShownName(job.path) + " " + job.outcome.strProblem + "\n";
      WriteAll(STDERR_FILENO, line);
      // Later files are still handled, but the status stays refused even if they succeed.
      status = kExitRefused;
      if (!bJson) continue;
    }
    if (bJson) {
      // Every file, failed or not, gives one object in JSON, so the index alone tells whether a
      // comma is due.
      if (i > 0) out.Append(",\n");
      TableShape table = options;
      // Failed files come through here too, and one without a rate above 0 keeps the rate of the
      // options.
      if (!options.bRateGiven && job.outcome.info.dSampleRate > 0)
        table.dSampleRate = job.outcome.info.dSampleRate;
      WriteJsonObject(out, job, bOne ? &table : nullptr);
      continue;
    }
    const RecordingTempo& t = job.tempo;
    if (!bOne) {
      out.Append(recording::AnswerText(t) + "\t" + ShownName(job.path) + "\n");
      continue;
    }
    out.Append(recording::AnswerText(t) + "\n");
    // Without a steady tempo the answer line is all there is, as no table could be computed.
    if (t.verdict == TempoVerdict::NoSteadyTempo) continue;
    if (t.verdict == TempoVerdict::Varying) {
      for (const auto& s : t.sections) out.Append(recording::SectionText(s) + "\n");
    }
    TableShape table = options;
    if (!options.bRateGiven) table.dSampleRate = job.outcome.info.dSampleRate;
    TableWriter writer(out, table);
    writer.Begin();
    writer.WriteTempo(AsShown(t.dBpm));
    writer.End();
  }
  if (ending != 0) {
    stop = true;
    progress.Clear();
  }
  // The workers use this function's locals by reference, so they must have ended before it returns
  // or ends the process.
  for (auto& thread : threads) thread.join();
  if (ending != 0) {
    // Ending by a signal runs no destructors, so answers still in the buffer are written now.
    out.Flush();
    signals.reset();  // unblocked again, so that the signal ends the process
    EndBySignal(ending);
  }
  if (bJson) out.Append("\n]\n");
  out.Flush();
  return status;
}

}  // namespace notravo::table
