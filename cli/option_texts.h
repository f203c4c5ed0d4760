// What notravo-table says of its options, written once: the lines --help
// prints and the paragraphs of the manual page, which the build writes from
// cli/notravo-table.1.in (notravo-table-manual). An option added here is in
// both; one left out of either cannot be.
#pragma once

#include <array>
#include <string_view>

namespace notravo::table {

// Pairs, for each option, the lines --help prints with the paragraph the manual page carries, as
// constants that two programs join in array order. HelpText in cli/main.cpp puts kHelpHead first,
// then each entry's help, a newline and kHelpTail; cli/manual_page.cpp joins only the manual texts
// and puts them in place of the template's @OPTIONS@ line. Neither looks inside the texts, so line
// ends and markup must be right here. Describing an option does not make it work: ParseOptions
// compares the names itself, so a new or renamed option must be changed there too.
struct OptionText {
  // Printed as it stands and followed directly by the next entry, so a text that is not empty ends
  // with its own line end. Descriptions start after 26 columns, and continuation lines are
  // indented by 26 blanks to match. A form too long for that puts its description on the next
  // line: "  --follow midi-clock[=PORT]" takes 28 columns. One entry may hold several forms, as
  // the one for --follow does. An empty text adds nothing at all, not even a blank line; the entry
  // for "--" uses this.
  std::string_view help;    // its lines in --help, or empty where --help leaves it out
  // Each paragraph opens with .TP, which also ends the one before, so entries need nothing between
  // them. The last line end matters: the mark that is replaced includes its own, and without one
  // here the template's next line would be joined to the last paragraph. A line of plain text must
  // not begin with a dot or an apostrophe, since roff would take it as a request and not print it.
  // Hyphens that a user types are written \-, and the raw literal keeps such backslashes as they
  // are.
  std::string_view manual;  // its paragraph in the manual page's OPTIONS, in roff
};

// The help's lines before and after the options.
inline constexpr std::string_view kHelpHead = R"help(usage: notravo-table [OPTION]... TEMPO...
       notravo-table --from MS --note NOTE
       notravo-table --tap [OPTION]...
       notravo-table --follow jack|midi-clock[=PORT] [OPTION]...
       notravo-table --tempo-of FILE... [OPTION]...

Prints, for each TEMPO in BPM, the 27 note values of the Notravo calculator
(whole note to 256th, straight, dotted and triplet) with each note's length in
milliseconds, its rate in hertz and its length in samples, written with two
decimals exactly as the calculator writes them. A TEMPO of - reads one tempo
per line from standard input (blank lines are skipped; no tempo at all gives
the header alone, or [] in json). Numbers must pass the calculator's tempo
box: 0 or from 2.2250738585072014e-308 to 1.7976931348623157e308 in size;
a tempo whose table would hold a value beyond the largest double, in a shown
unit, is refused. Input lines may hold 1 MiB at most.

)help";
// Starts without a blank line because HelpText adds one after the last option, whereas kHelpHead
// brings its own blank line at its end. It is part of the help alone: the manual page tool reads
// only kOptionTexts, so a change to what the statuses mean does not reach the page from here. The
// failed write it speaks of arrives as a WriteFailure, which main catches and turns into a
// refusal; refused arguments and input lines end in the same Refuse.
inline constexpr std::string_view kHelpTail =
    R"help(Exit status: 0 on success, 2 when an argument or input line is refused, a
recording cannot be read (the other files still go on) or the output cannot
be written (the first failed write ends the run).
)help";

// The order here is the order in the help and in the manual page alike. The count has to grow with
// each new entry: one entry too many does not compile, but a count larger than the list does, and
// leaves entries with two empty texts at the end without a word. Formats, units and defaults named
// in these texts are repeated by hand from the code that reads them, such as kFormatNames in
// cli/table_options.cpp for the formats, so a format added there must be added to both texts of
// --format.
inline constexpr std::array<OptionText, 11> kOptionTexts{{
    {R"help(  --unit ms|hz|samples    only this value column
)help",
     R"roff(.TP
.BR \-\-unit " ms|hz|samples"
Only this value column.
)roff"},
    {R"help(  --note NOTE             only this note, by caption (1/8., 16t, 1/128) or
                          name ("dotted eighth"); in text format the value
                          alone (in ms unless --unit says otherwise)
)help",
     R"roff(.TP
.BI \-\-note " note"
Only this note value, named by its caption
.RB ( 1/8. ,
.BR 16t ,
.BR 1/128 ;
the "1/" may be left out) or by its name
.RB ( "dotted eighth note" ,
.BR "eighth-note triplet" ;
case, hyphens and the word "note" do not matter).
In the text format the value is printed alone, one line per tempo, in
milliseconds unless
.B \-\-unit
says otherwise, ready for
.BR $( ... )
in a shell script.
)roff"},
    {R"help(  --format FORMAT         text (default), csv, tsv, json or markdown
)help",
     R"roff(.TP
.BI \-\-format " format"
.B text
(the default) aligns the columns for a terminal;
.B csv
follows RFC 4180 (CRLF line ends);
.B tsv
separates fields by tabs;
.B json
writes an array of objects whose values are strings, the exact two-decimal
texts;
.B markdown
writes a table.
Every format but text with
.B \-\-note
starts with a header line of column names:
bpm, note, caption, ms, hz, samples.
)roff"},
    {R"help(  --rate N                sample rate for the samples column (default 41100)
)help",
     R"roff(.TP
.BI \-\-rate " n"
The sample rate, in samples per second, for the samples column: any number
above 0.
The default is 41100, as in the calculator when no rate is chosen.
)roff"},
    {R"help(  --from MS --note NOTE   the tempo at which NOTE lasts MS milliseconds
)help",
     R"roff(.TP
.BI \-\-from " ms"
With
.BR \-\-note :
prints the tempo, with two decimals, at which that note lasts
.I ms
milliseconds.
A time so short that the tempo would be beyond the largest double is
refused, and so is a time so long that the table at its tempo would be.
Takes no tempo,
.B \-\-unit
or
.BR \-\-format .
)roff"},
    {R"help(  --tap                   the tempo from taps, then its table: in a terminal,
                          tap any key in time and press Enter or q (Ctrl+C
                          cancels, Ctrl+Z stops); otherwise one tap time in
                          ms per line
)help",
     R"roff(.TP
.B \-\-tap
Finds the tempo from taps, then prints its table, exactly as if the tempo's
two-decimal text had been given as the argument; takes no
.I tempo
and no
.BR \-\-from .
In a terminal, any key is a tap: the running estimate and the number of taps
it rests on are shown on one line of standard error, and Enter,
.B q
or Ctrl+D prints the table.
Ctrl+C cancels without a table.
Ctrl+Z stops the job as in any program: the terminal is put back first, and
.B fg
takes it again and the tapping goes on.
The line is cut to the terminal's width and drawn again when the window is
resized.
The terminal's settings are put back as they were on every way out.
Without a terminal, standard input gives one tap time in milliseconds per
line (read like a tempo, any number; blank lines are skipped), up to its end.
.IP
The tempo is the least-squares fit of tap time against beat over the current
run of taps, at most its last 64, so every tap counts, not the first and last
alone.
A pause longer than 2 seconds, or than two beats at slow tempos, starts a new
run.
A tap less than a third of a beat, or less than 50 ms, after the one before
is taken for a doubled tap and ignored; a tap that is merely off the beat
counts, and its effect fades as more taps come.
)roff"},
    {R"help(  --follow jack           a line each time the JACK transport's tempo changes
                          (with --note, the note's value too; the rate is the
                          server's unless --rate is given); Ctrl+C ends it
  --follow midi-clock[=PORT]
                          the same for a MIDI clock on the JACK MIDI input
                          notravo-table:clock_in, connected to PORT if named
)help",
     R"roff(.TP
.BR "\-\-follow jack" | midi\-clock [= \fIport\fR]
Follows a tempo set elsewhere and prints a line each time it changes: the
tempo's two-decimal text, then with
.B \-\-note
that note's value in the
.B \-\-unit
asked for (milliseconds if none); with
.B \-\-format json
one JSON object per line instead.
.B jack
follows the JACK transport's timebase master, whose sample rate is the rate
for samples unless
.B \-\-rate
is given.
.B midi\-clock
follows a MIDI clock (24 clocks a quarter note) on the JACK MIDI input
.BR notravo-table:clock_in ,
connected to
.I port
when one is named; the tempo is a least-squares fit over the clocks' frame
times, shown only once it has settled, and Stop keeps it.
A named
.I port
that goes away (its program restarted) is said, waited for, and connected
again when it comes back; the unnamed input stays for whoever connects.
Each change of state is said on standard error: waiting, following, the
transport stopping and rolling again, a clock that stops or stops arriving,
each refused tempo (a master's 0, not a number or 1e9, a storm of clocks), no
timebase master, a port gone.
Ctrl+C, SIGTERM, SIGHUP or the JACK server going away end it (a signal
ignored when the program started, as under
.BR nohup ,
stays ignored); the status is 2 if no tempo ever came.
JACK is loaded only when following is asked for; without a JACK server the
program says so in one line.
Takes no
.IR tempo ,
.B \-\-tap
or
.BR \-\-from .
)roff"},
    {R"help(  --tempo-of FILE...      the tempo of each recording (WAV, AIFF, FLAC, Ogg
                          Vorbis, Opus, MP3): for one file the tempo on a
                          line, then its table (in samples at the file's own
                          rate unless --rate is given); for several, a line
                          each: the tempo, a tab, the name. A tempo that
                          changes is said as "varying LOW to HIGH" with its
                          sections; "no steady tempo" where there is no pulse.
                          --format json says all: the alternatives (half,
                          double...), the confidence, the sections, the rate,
                          channels and length. Ctrl+C ends it
)help",
     R"roff(.TP
.BI \-\-tempo\-of " file" ...
Finds the tempo of each recording (WAV, AIFF, FLAC, Ogg Vorbis, Opus or
MP3, any channel count), read in blocks, never whole. For one file, the
tempo on a line of its own, then its table, in samples at the recording's
own rate unless
.B \-\-rate
is given. A tempo that changes is said as
.RI \(lqvarying " low " to " high" \(rq,
then each section on a line
.RI ( start \- end " tempo" ,
or
.IB "start" \- end " tempo " to " tempo"
for a ramp), then the table at the tempo of the longest section. A recording
without a steady pulse gets
.RB \(lq "no steady tempo" \(rq
and no table. For several files, one line each, in the order given: the
answer, a tab and the file's name; they are read in parallel, one per core.
With
.BR "\-\-format json" ,
an array of one object per file: the tempo, the verdict, the confidence
(0 to 1), the alternatives (half, double, two-thirds, three-halves...) with
their likelihoods, the sections, the sample rate, channels and length, and
for one file its table.
A file that cannot be read gets a line on standard error naming it and
saying why; the other files go on, and the status is 2.
Work of more than a second shows its progress on standard error when that is
a terminal. Ctrl+C ends it at once.
)roff"},
    {R"help(  -h, --help              this help
)help",
     R"roff(.TP
.BR \-h ", " \-\-help
Prints a summary of the options.
)roff"},
    {R"help(  --version               the version
)help",
     R"roff(.TP
.B \-\-version
Prints the version.
)roff"},
    {R"help()help",
     R"roff(.TP
.B \-\-
Ends the options.
)roff"},
}};

}  // namespace notravo::table
