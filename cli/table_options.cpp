/*
 * Turns the command line into a table shape and one mode to run, or into the message that refuses
 * it. ParseOptions has --follow read first, looks ahead for --tempo-of, gathers the remaining
 * arguments in one pass, and only then settles the mode, in the order help, version, --tempo-of,
 * --follow, --tap, --from, plain tempos. Each mode refuses the options that do not go with it.
 * TableProblem judges the tempos known by then, and cli/main.cpp calls it again for those that
 * come later, from standard input or taps.
 */
#include "cli/table_options.h"

#include <array>
#include <cmath>
#include <utility>

#include "cli/note_lookup.h"
#include "cli/number_argument.h"
#include "core/note_conversion.h"
#include "core/number_text.h"
#include "core/refusal_texts.h"

namespace notravo::table {
namespace {

constexpr std::array<std::pair<std::string_view, TableFormat>, 5> kFormatNames{{
    {"text", TableFormat::Text},
    {"csv", TableFormat::Csv},
    {"tsv", TableFormat::Tsv},
    {"json", TableFormat::Json},
    {"markdown", TableFormat::Markdown},
}};

// The match is exact, case included: "json" is found, "JSON" is not.
template <typename Value, std::size_t N>
std::optional<Value> Lookup(const std::array<std::pair<std::string_view, Value>, N>& names,
                            std::string_view text) {
  for (const auto& [name, value] : names) {
    if (name == text) return value;
  }
  return std::nullopt;
}

// The position in kUnitNames becomes the enum's value, so the names must stand in the order of
// BeatUnit; swapping two would select the wrong unit without any error.
std::optional<BeatUnit> FindUnit(std::string_view text) {
  for (std::size_t i = 0; i < kUnitNames.size(); ++i) {
    if (kUnitNames[i] == text) return static_cast<BeatUnit>(i);
  }
  return std::nullopt;
}

// "-5" and "-.5" are tempos (refused as not above 0), not unknown options.
bool LooksLikeNumber(std::string_view arg) {
  // The length is tested first because a lone "-" has no second character to look at. "-inf" does
  // not pass and ends as an unknown option.
  return arg.size() > 1 && arg[0] == '-' && (IsDecimalDigit(arg[1]) || arg[1] == '.');
}

std::string Problem(std::string_view what, std::string_view text, std::string_view problem) {
  return std::string(what) + " " + QuoteArgument(text) + " " + std::string(problem);
}

}  // namespace

// Only the units in shape.units are tested, so a tempo whose rates in hz would overflow still
// passes when only ms is shown. Units and sample rate must therefore be final before the call. The
// text returned follows the tempo in a message.
const char* TableProblem(double bpm, const TableShape& shape) {
  for (const BeatUnit unit : shape.units) {
    if (NoteValuesFit(bpm, shape.dSampleRate, unit)) continue;
    // Lengths overflow only for tempos near the smallest double (or, in
    // samples, rates near the largest); rates only for tempos near the largest.
    switch (unit) {
      case Milliseconds:
        return "is too slow: its note lengths in ms would be beyond the largest number";
      case Hertz:
        return "is too fast: its note rates in hz would be beyond the largest number";
      case Samples:
        return "is too slow for this --rate: its note lengths in samples would be beyond the "
               "largest number";
    }
  }
  return nullptr;
}

// The first argument refused ends the reading, even next to --help: "--help --unit x" is refused,
// while "--help --tap 120" shows the help, because combinations are judged later. The file names
// are views of the arguments, whose characters must outlive the result.
Refusable<TableOptions> ParseOptions(std::span<const std::string_view> args) {
  TableOptions parsed;
  TableShape& shape = parsed.shape;
  // What the arguments say, gathered first; the mode is settled from it once
  // every argument is read, so options may come in any order.
  std::vector<TempoSource> tempos;
  std::vector<std::string_view> files;
  // Kept apart from shape.units so that a unit left out can be told from ms asked for; --follow
  // and --from need the difference.
  std::optional<BeatUnit> unit;
  std::optional<double> fromMs;
  std::string_view fromText;
  std::optional<follow::FollowTarget> follow;
  bool bHelp = false, bVersion = false, bTap = false, bTempoOf = false;
  bool bStandardInputSeen = false;
  bool bOptionsEnded = false;

  auto fail = [](std::string message) -> Refusable<TableOptions> {
    return Refusal{std::move(message)};
  };
  // --follow is read as every program reads it.
  const Refusable<std::optional<follow::FollowTarget>> followOption =
      follow::ReadFollowOption(args);
  if (followOption.Refused()) return fail(followOption.Why());
  follow = followOption.Value();
  // With --tempo-of anywhere among the options, the other arguments name
  // recordings instead of giving tempos.
  for (const std::string_view arg : args) {
    if (arg == "--") break;
    // Looked for ahead of the main pass because names may come before the option: in "a.wav
    // --tempo-of", a.wav would otherwise be refused as a tempo.
    if (arg == "--tempo-of" || arg.starts_with("--tempo-of=")) bTempoOf = true;
  }

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (bOptionsEnded || arg.size() < 2 || arg[0] != '-' || LooksLikeNumber(arg)) {
      // Tested before "-" and before any number is read, so with --tempo-of both "-" and "120" are
      // file names.
      if (bTempoOf) {
        files.push_back(arg);
        continue;
      }
      if (arg == "-") {
        // Standard input is read to its end the first time, which leaves nothing for a second
        // table.
        if (bStandardInputSeen) return fail("'-' (standard input) given twice");
        bStandardInputSeen = true;
        tempos.push_back({.bStandardInput = true, .dBpm = 0.0, .text = arg});
        continue;
      }
      const NumberArgument tempo = ReadPositiveNumber(arg);
      if (tempo.pszProblem) return fail(Problem("tempo", arg, tempo.pszProblem));
      tempos.push_back({.bStandardInput = false, .dBpm = tempo.dValue, .text = arg});
      continue;
    }
    if (arg == "--") {
      bOptionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      bHelp = true;
      continue;
    }
    if (arg == "--version") {
      bVersion = true;
      continue;
    }
    if (arg == "--tap") {
      bTap = true;
      continue;
    }
    if (arg == "--tempo-of") continue;  // the recordings follow as arguments
    if (arg.starts_with("--tempo-of=")) {
      files.push_back(arg.substr(std::string_view("--tempo-of=").size()));
      continue;
    }

    // The options with a value: "--unit ms" or "--unit=ms".
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Split at the first "=" only, so "--follow=midi-clock=x" keeps "midi-clock=x" as its value.
    // "--unit=" has an empty value and does not take the next argument.
    if (const auto equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    // Checked before a value is fetched, so a misspelt option is reported as unknown and not as
    // lacking a value.
    if (name != "--unit" && name != "--note" && name != "--format" && name != "--rate" &&
        name != "--from" && name != "--follow") {
      return fail("unknown option " + QuoteArgument(name) + "; try --help");
    }
    if (!value) {
      if (i + 1 >= args.size()) return fail(std::string(name) + " needs a value");
      // The next argument is taken whatever it looks like, so "--rate -5" is refused for its
      // number.
      value = args[++i];
    }

    if (name == "--unit") {
      unit = FindUnit(*value);
      if (!unit) return fail(Problem("--unit", *value, "is not one of ms, hz, samples"));
    } else if (name == "--format") {
      const auto format = Lookup(kFormatNames, *value);
      if (!format) {
        return fail(Problem("--format", *value, "is not one of text, csv, tsv, json, markdown"));
      }
      shape.format = *format;
    } else if (name == "--note") {
      shape.note = FindNote(*value);
      if (!shape.note) {
        return fail(Problem("--note", *value,
                            "is not a note value (a caption such as 1/8. or a name such as "
                            "\"dotted eighth\")"));
      }
    } else if (name == "--rate") {
      const NumberArgument rate = ReadPositiveNumber(*value);
      if (rate.pszProblem) return fail(Problem("--rate", *value, rate.pszProblem));
      shape.dSampleRate = rate.dValue;
      shape.bRateGiven = true;
    } else if (name == "--follow") {
      // The value still had to be stepped over here, or the "jack" of "--follow jack" would be
      // read as a tempo.
      continue;  // read above, with its value
    } else {
      const NumberArgument ms = ReadPositiveNumber(*value);
      if (ms.pszProblem) return fail(Problem("--from", *value, ms.pszProblem));
      fromMs = ms.dValue;
      fromText = *value;
    }
  }

  TableMode& mode = parsed.mode;
  if (bHelp) {
    mode = ShowHelp{};
    return parsed;
  }
  if (bVersion) {
    mode = ShowVersion{};
    return parsed;
  }
  // One note means one value: in the chosen unit, milliseconds by default.
  auto oneNoteOneValue = [&] {
    // "--note 1/8" gives ms alone and "--unit hz" gives hz alone; with neither, the units stay as
    // TableShape sets them.
    if (unit || shape.note) shape.units = {unit.value_or(Milliseconds)};
  };

  if (bTempoOf) {
    if (follow || bTap || fromMs) {
      return fail(
          "--tempo-of finds the tempo of recordings; give no --follow, --tap or --from with it");
    }
    if (files.empty()) return fail("--tempo-of needs the recordings' file names");
    oneNoteOneValue();
    mode = TempoOfRecordings{.files = std::move(files)};
    return parsed;
  }
  if (follow) {
    if (!tempos.empty() || bTap || fromMs) {
      return fail("--follow takes the tempo from JACK; give no tempo, --tap or --from with it");
    }
    if (shape.format != TableFormat::Text && shape.format != TableFormat::Json) {
      return fail("--follow writes text or json lines; choose --format text or json");
    }
    if (unit && !shape.note) return fail("--unit with --follow needs --note, whose value it shows");
    if (shape.note) shape.units = {unit.value_or(Milliseconds)};
    mode = FollowTempo{.target = *follow};
    return parsed;
  }
  if (bTap) {
    if (fromMs) return fail("--tap and --from both find a tempo; give one of them");
    if (!tempos.empty()) return fail("--tap takes the tempo from taps; give no tempo with it");
    oneNoteOneValue();
    mode = TempoFromTaps{};
    return parsed;
  }
  if (fromMs) {
    if (!shape.note) return fail("--from needs --note, the note that lasts that long");
    if (!tempos.empty()) return fail("--from computes the tempo; give no tempo with it");
    if (unit && *unit != Milliseconds) return fail("--from takes milliseconds; leave out --unit");
    if (shape.format != TableFormat::Text) {
      return fail("--from writes one number; leave out --format");
    }
    // So short a time gives a tempo beyond the largest double: no number to
    // write, so an error rather than "inf" with a status of success. So long
    // a time gives a tempo whose own table could not be written: refused as
    // that table would be.
    const double bpm = TempoForValue(*fromMs, kNoteValueTable[*shape.note].dNotesPerBeat,
                                     Milliseconds, kDefaultSampleRate);
    // Comes before the next test, whose message blames a time that is too long.
    if (!std::isfinite(bpm)) {
      return fail(Problem("--from", fromText, kTooShortForATempo));
    }
    // A huge time can bring the tempo down to 0, which is finite and so passes the test above.
    // shape.units has not been narrowed to the note's one unit here.
    if (!(bpm > 0.0) || TableProblem(bpm, shape) != nullptr) {
      return fail(Problem("--from", fromText,
                          "is too long: the table at that tempo would hold values beyond the "
                          "largest number"));
    }
    mode = TempoFromDelay{.dMs = *fromMs, .note = *shape.note};
    return parsed;
  }
  if (tempos.empty()) return fail("no tempo given; try --help");
  oneNoteOneValue();
  // Done only now because a --unit or --rate after the tempo changes the answer. Lines of standard
  // input are not read yet; TabulateStandardInput tests each as it comes.
  for (const TempoSource& tempo : tempos) {
    if (tempo.bStandardInput) continue;
    if (const char* problem = TableProblem(tempo.dBpm, shape)) {
      return fail(Problem("tempo", tempo.text, problem));
    }
  }
  mode = TabulateTempos{.tempos = std::move(tempos)};
  return parsed;
}

}  // namespace notravo::table
