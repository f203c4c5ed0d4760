#!/usr/bin/env python3
"""The real notravo-table program: arguments, formats, standard input, manual
page and installation.

usage: notravo_table_test.py PROGRAM BUILD_FOLDER SCRATCH_FOLDER
"""
import csv
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import unittest

PROGRAM, BUILD, SCRATCH = sys.argv[1:4]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def run(args, stdin=""):
    done = subprocess.run([PROGRAM, *args], input=stdin.encode(), capture_output=True, timeout=60)
    return done.stdout.decode(), done.stderr.decode(), done.returncode


class Arguments(unittest.TestCase):
    def test_good_and_edge_cases(self):
        # (arguments, standard input, standard output)
        cases = [
            (["120", "--note", "1/8."], "", "375.00\n"),
            (["--note=1/8.", "120"], "", "375.00\n"),
            (["120", "--note", "dotted eighth"], "", "375.00\n"),
            (["120", "--note", "1/4", "--unit", "samples"], "", "20550.00\n"),  # 41100 by default
            (["120", "--note", "1/4", "--unit=samples", "--rate", "48000"], "", "24000.00\n"),
            (["120", "60", "--note", "1/4"], "", "500.00\n1000.00\n"),
            (["1.2e2", "--note", "quarter", "--unit", "hz"], "", "2.00\n"),
            (["1.2d2", "--note", "1/4"], "", "500.00\n"),
            (["1.6", "--note", "128"], "", "1171.87\n"),  # the stored 1/60000, not a division
            (["1.8", "--note", "1/2", "--unit", "hz"], "", "0.01\n"),
            (["8", "--note", "256t"], "", "78.13\n"),  # exactly 78.125: half up
            (["120", "--note", "1/2.", "--unit", "samples", "--rate", "48000"], "", "72000.07\n"),
            (["99.999", "--note", "1/4", "--format", "csv"], "",
             "bpm,note,caption,ms\r\n100.00,quarter note,1/4,600.01\r\n"),
            (["1e308", "--note", "1/1"], "", "0.00\n"),
            # Near the edges of the values that fit: the largest tempo whose
            # 256th-note triplet still has a rate in hz, a slow tempo whose
            # whole note lasts 2.4e307 ms, a rate whose samples still fit.
            (["1.1e308", "--note", "256t", "--unit", "hz"], "", "176" + "0" * 306 + ".00\n"),
            (["1e-302", "--note", "1/1", "--format", "csv"], "",
             "bpm,note,caption,ms\r\n0.00,whole note,1/1,23999999999999997" + "0" * 291 + ".00\r\n"),
            (["120", "--rate", "1e307", "--unit", "samples", "--note", "1/1"], "",
             "19999999999999997" + "0" * 291 + ".00\n"),
            (["--from", "375", "--note", "1/8."], "", "120.00\n"),
            (["--from", "500", "--note", "quarter note"], "", "120.00\n"),
            (["--from", "15.63", "--note", "1/128"], "", "119.96\n"),
            (["--note", "1/4", "--", "120"], "", "500.00\n"),
            (["-", "--note", "1/4"], "120\n\n  60 \r\n\t\n90", "500.00\n1000.00\n666.67\n"),
            (["30", "-", "240", "--note", "1/4"], "120\n", "2000.00\n500.00\n250.00\n"),
        ]
        for args, stdin, expected in cases:
            with self.subTest(args=args, stdin=stdin):
                self.assertEqual(run(args, stdin), (expected, "", 0))

    def test_refused_arguments_name_the_argument_and_write_nothing(self):
        cases = [
            ([], "no tempo given; try --help"),
            (["0"], "tempo '0' is not above 0"),
            (["-5"], "tempo '-5' is not above 0"),
            (["abc"], "tempo 'abc' is not a number"),
            (["120abc"], "tempo '120abc' is not a number"),
            (["1,5"], "tempo '1,5' is not a number"),
            (["1e400"], "tempo '1e400' is too large"),
            # Where the tempo box refuses a number as out of range, so does
            # every number argument.
            (["1e309"], "tempo '1e309' is too large"),
            (["1e-320"], "tempo '1e-320' is too close to 0"),
            (["4.9e-324", "--note", "1/1"], "tempo '4.9e-324' is too close to 0"),
            (["120", "--rate", "1e-320"], "--rate '1e-320' is too close to 0"),
            (["120", "--rate", "1e309"], "--rate '1e309' is too large"),
            (["--from", "1e-320", "--note", "1/4"], "--from '1e-320' is too close to 0"),
            # A time so short that its tempo is beyond the largest double.
            (["--from", "2.3e-308", "--note", "1/1"], "--from '2.3e-308' is too short"),
            (["--note", "256t", "--from", "1e-307"], "--from '1e-307' is too short"),
            (["120", "abc"], "tempo 'abc' is not a number"),  # arguments are all read first
            (["120", "--unit", "kg"], "--unit 'kg' is not one of ms, hz, samples"),
            (["120", "--unit"], "--unit needs a value"),
            (["120", "--format", "xml"], "--format 'xml' is not one of text, csv, tsv, json, markdown"),
            (["120", "--note", "1/3"], "--note '1/3' is not a note value"),
            (["120", "--rate", "0"], "--rate '0' is not above 0"),
            (["120", "--rate", "fast"], "--rate 'fast' is not a number"),
            (["120", "--bogus"], "unknown option '--bogus'; try --help"),
            (["120", "--bogus=1"], "unknown option '--bogus'; try --help"),
            (["--from", "375"], "--from needs --note"),
            (["--from", "375", "--note", "1/8.", "120"], "--from computes the tempo; give no tempo"),
            (["--from", "375", "--note", "1/8.", "--unit", "hz"], "--from takes milliseconds"),
            (["--from", "375", "--note", "1/8.", "--format", "csv"], "--from writes one number"),
            (["--from", "0", "--note", "1/8."], "--from '0' is not above 0"),
            (["-", "-"], "'-' (standard input) given twice"),
            (["x" * 100], "tempo '" + "x" * 40 + "...' is not a number"),
            (["\x1b[31m1"], "tempo '\\x1b[31m1' is not a number"),
            (["1\\x41"], "tempo '1\\\\x41' is not a number"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                out, err, status = run(args, "120\n")
                self.assertEqual(status, 2)
                self.assertEqual(out, "")
                self.assertTrue(err.startswith("notravo-table: " + message), err)
                self.assertEqual(err.count("\n"), 1, err)

    def test_help_and_version(self):
        out, err, status = run(["--help"])
        self.assertEqual((err, status), ("", 0))
        self.assertTrue(out.startswith("usage: notravo-table"))
        for option in ("--unit", "--note", "--format", "--rate", "--from", "--version"):
            self.assertIn(option, out)
        out, err, status = run(["--version"])
        self.assertEqual((err, status), ("", 0))
        self.assertRegex(out, r"^notravo-table \d+\.\d+\.\d+\n$")

    def test_tempos_whose_values_do_not_fit_are_refused_in_every_format(self):
        # Each once printed inf (or, for --from, the tempo of a table holding
        # inf) with status 0. (arguments, the message after "notravo-table: ")
        slow = " is too slow: its note lengths in ms would be beyond the largest number"
        cases = [
            (["1e-305", "--note", "1/1"], "tempo '1e-305'" + slow),
            (["2.2250738585072014e-308", "--note", "1/4"], "tempo '2.2250738585072014e-308'" + slow),
            # One note shown, but the tempo's table does not fit: refused all the same.
            (["1e-305", "--note", "256t"], "tempo '1e-305'" + slow),
            (["120", "1e-305"], "tempo '1e-305'" + slow),  # nothing written for the 120 either
            (["120", "--rate", "1e308", "--unit", "samples", "--note", "1/1"],
             "tempo '120' is too slow for this --rate: its note lengths in samples would be "
             "beyond the largest number"),
            (["1.7e308", "--unit", "hz"],
             "tempo '1.7e308' is too fast: its note rates in hz would be beyond the largest number"),
            (["--from", "1e308", "--note", "1/4"],
             "--from '1e308' is too long: the table at that tempo would hold values beyond the "
             "largest number"),
        ]
        for args, message in cases:
            for fmt in ("text", "csv", "tsv", "json", "markdown"):
                if "--from" in args and fmt != "text":
                    continue  # --from writes one number, in no other format
                with self.subTest(args=args, format=fmt):
                    self.assertEqual(run([*args, "--format", fmt] if fmt != "text" else args),
                                     ("", "notravo-table: " + message + "\n", 2))
        # Where the unit shown still fits, the tempo is taken.
        self.assertEqual(run(["1.7e308", "--note", "1/1"]), ("0.00\n", "", 0))

def endless_tempos():
    """A writer of "120" lines that never ends by itself, as `yes 120`."""
    return subprocess.Popen(["yes", "120"], stdout=subprocess.PIPE)


class FailedWrites(unittest.TestCase):
    """The first write that fails ends the run at once, with one line and
    status 2; each run here would go on for ever, or end silently, if a
    failure went unseen."""

    # (arguments, standard input: None for endless tempo lines)
    RUNS = [
        (["-", "--note", "1/4"], None),
        (["-", "--format", "json"], None),
        (["120"], ""),
        (["--from", "375", "--note", "1/8."], ""),
        (["--tap", "--note", "1/4"], "0\n500\n1000\n"),
        (["--help"], ""),
        (["--version"], ""),
    ]

    def run_into(self, args, stdin, stdout, ignore_sigpipe=False):
        feeder = endless_tempos() if stdin is None else None
        program = None
        try:
            program = subprocess.Popen(
                [PROGRAM, *args], stdin=feeder.stdout if feeder else subprocess.PIPE,
                stdout=stdout, stderr=subprocess.PIPE,
                preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
                if ignore_sigpipe else None)
            if stdout != subprocess.DEVNULL and hasattr(stdout, "close"):
                stdout.close()  # the program's end of a pipe stays with it alone
            if feeder:
                feeder.stdout.close()
            # Ends within a second; the bound is wide so that a loaded machine
            # does not fail it, and only a run that never ends does.
            _, err = program.communicate(None if feeder else stdin.encode(), timeout=30)
            return program.returncode, err.decode()
        finally:
            for process in (program, feeder):
                if process and process.poll() is None:
                    process.kill()
                    process.wait()

    def test_a_full_device(self):
        for args, stdin in self.RUNS:
            for ignore_sigpipe in (False, True):
                with self.subTest(args=args, ignore_sigpipe=ignore_sigpipe):
                    with open("/dev/full", "wb") as full:
                        self.assertEqual(self.run_into(args, stdin, full, ignore_sigpipe),
                                         (2, "notravo-table: cannot write standard output: "
                                             "No space left on device\n"))

    def test_a_pipe_nobody_reads(self):
        # With SIGPIPE at its default the signal ends the program, as it ends
        # any filter whose reader went away (a shell says nothing); ignored,
        # the write fails and says so.
        for args, stdin in self.RUNS:
            for ignore_sigpipe, expected in (
                    (False, (-signal.SIGPIPE, "")),
                    (True, (2, "notravo-table: cannot write standard output: Broken pipe\n"))):
                with self.subTest(args=args, ignore_sigpipe=ignore_sigpipe):
                    read_end, write_end = os.pipe()
                    os.close(read_end)
                    with os.fdopen(write_end, "wb") as pipe:
                        self.assertEqual(self.run_into(args, stdin, pipe, ignore_sigpipe),
                                         expected)

    def test_a_reader_that_leaves_after_the_first_line(self):
        # yes 120 | notravo-table - --note 1/4 | head -1, SIGPIPE ignored or not.
        for ignore_sigpipe in (False, True):
            with self.subTest(ignore_sigpipe=ignore_sigpipe):
                head = subprocess.Popen(["head", "-1"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)
                status, _ = self.run_into(["-", "--note", "1/4"], None, head.stdin,
                                          ignore_sigpipe)
                self.assertEqual(head.stdout.read(), b"500.00\n")
                head.stdout.close()
                head.wait(timeout=30)
                self.assertEqual(status, 2 if ignore_sigpipe else -signal.SIGPIPE)


class Formats(unittest.TestCase):
    def test_csv_reads_back_with_the_csv_module(self):
        out, _, status = run(["120", "60", "--format", "csv", "--rate", "48000"])
        self.assertEqual(status, 0)
        self.assertTrue(all(line.endswith("\r") for line in out.split("\n")[:-1]))  # RFC 4180
        rows = list(csv.DictReader(io.StringIO(out, newline="")))
        self.assertEqual(len(rows), 54)
        self.assertEqual(list(rows[0]), ["bpm", "note", "caption", "ms", "hz", "samples"])
        self.assertEqual(rows[7], {"bpm": "120.00", "note": "dotted eighth note", "caption": "1/8.",
                                   "ms": "375.00", "hz": "2.67", "samples": "18000.00"})
        self.assertEqual(rows[27 + 21]["ms"], "31.25")  # 128th note at 60 BPM
        self.assertEqual(rows[21]["caption"], "128")  # padding blanks dropped

    def test_json_reads_back_with_the_json_module(self):
        out, _, status = run(["120", "--format", "json", "--unit", "hz"])
        self.assertEqual(status, 0)
        rows = json.loads(out)
        self.assertEqual(len(rows), 27)
        self.assertEqual(rows[0], {"bpm": "120.00", "note": "whole note", "caption": "1/1",
                                   "hz": "0.50"})
        self.assertTrue(all(isinstance(v, str) for row in rows for v in row.values()))

    def test_tsv_markdown_and_text_carry_the_same_numbers(self):
        tsv = run(["120", "--format", "tsv"])[0].splitlines()
        markdown = run(["120", "--format", "markdown"])[0].splitlines()
        text = run(["120"])[0].splitlines()
        self.assertEqual(len(tsv), 28)
        self.assertEqual(len(markdown), 29)
        self.assertEqual(markdown[1], "|---:|:---|:---|---:|---:|---:|")
        self.assertEqual(len(text), 28)
        self.assertEqual(len({len(line) for line in text}), 1, "text columns not aligned")
        for row in range(27):
            fields = tsv[1 + row].split("\t")
            cells = [c.strip() for c in markdown[2 + row].strip("|").split("|")]
            self.assertEqual(cells, fields)
            words = text[1 + row].split()
            self.assertEqual(words[:1] + words[-4:], fields[:1] + fields[2:], text[1 + row])

    def test_columns_stay_apart_however_wide_the_values(self):
        # Values of 12 characters and more, which once ran into the column
        # before them: every text row splits into the same fields as tsv.
        cases = [
            ["0.09"],  # hz 0.00 beside samples 109600000.00
            ["120", "--rate", "1e9"],  # hz 0.50 beside samples 2000000000.00
            ["1e-200", "--rate", "48000"],
        ]
        for args in cases:
            with self.subTest(args=args):
                text, _, status = run(args)
                tsv = run([*args, "--format", "tsv"])[0].splitlines()
                self.assertEqual(status, 0)
                for line, row in zip(text.splitlines()[1:], tsv[1:], strict=True):
                    words, fields = line.split(), row.split("\t")
                    self.assertEqual(words[:1] + words[-(len(fields) - 3):],
                                     fields[:1] + fields[3:], line)

    def test_wide_values_push_the_row_out_rather_than_being_cut(self):
        out, _, status = run(["1e-200", "--unit", "ms"])
        self.assertEqual(status, 0)
        whole = out.splitlines()[1].split()
        self.assertEqual(whole[-1], "23999999999999999" + "0" * 189 + ".00")  # 2.4e205 ms


class StandardInput(unittest.TestCase):
    def test_empty_input_gives_an_empty_table(self):
        # Header alone, as for input of blank lines only: every format stays
        # a table a reader can parse (JSON an empty array, CSV its columns).
        cases = [
            (["-"], "       bpm  note                  caption          ms          hz"
                    "     samples\n"),
            (["-", "--format", "csv", "--unit", "ms"], "bpm,note,caption,ms\r\n"),
            (["-", "--format", "tsv", "--unit", "hz"], "bpm\tnote\tcaption\thz\n"),
            (["-", "--format", "json"], "[\n]\n"),
            (["-", "--format", "markdown", "--unit", "ms"],
             "| bpm | note | caption | ms |\n|---:|:---|:---|---:|\n"),
            (["-", "--note", "1/4"], ""),  # one value per tempo, and no tempo
        ]
        for args, expected in cases:
            for stdin in ("", "\n \r\n\t\n"):
                with self.subTest(args=args, stdin=stdin):
                    self.assertEqual(run(args, stdin), (expected, "", 0))
        out, _, _ = run(["-", "--format", "json"])
        self.assertEqual(json.loads(out), [])

    def test_refused_lines_show_their_bytes(self):
        # Bytes that are not printable ASCII, valid UTF-8 or not, as \xHH.
        cases = [
            (b"\xff\xfe120\n", b"'\\xff\\xfe120'"),
            (b"caf\xc3\xa9\n", b"'caf\\xc3\\xa9'"),
            (b"12\x000\n", b"'12\\x000'"),
            (b"\x7f\x1b]0;title\x07\n", b"'\\x7f\\x1b]0;title\\x07'"),
        ]
        for stdin, shown in cases:
            with self.subTest(stdin=stdin):
                done = subprocess.run([PROGRAM, "-"], input=stdin, capture_output=True, timeout=60)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr, b"notravo-table: standard input, line 1: tempo " +
                                 shown + b" is not a number\n")

    def test_lines_out_of_the_boxs_range_are_refused(self):
        for line, problem in (("1e-320", "is too close to 0"), ("1e309", "is too large")):
            with self.subTest(line=line):
                out, err, status = run(["-", "--note", "1/4"], "120\n" + line + "\n60\n")
                self.assertEqual((out, status), ("500.00\n", 2))
                self.assertEqual(err, f"notravo-table: standard input, line 2: tempo '{line}' "
                                      f"{problem}\n")

    def test_lines_whose_values_do_not_fit_are_refused_after_the_rows_before(self):
        # (options, standard input, the tempos it holds before the refused
        # line, the message): what was written before stays, as the table of
        # those tempos given as arguments, JSON closed after it.
        cases = [
            (["--note", "1/4"], "120\n1e-305\n60\n", ["120"],
             "line 2: tempo '1e-305' is too slow: its note lengths in ms would be beyond the "
             "largest number"),
            (["--unit", "hz", "--format", "csv"], "60\n\n1.7e308\n", ["60"],
             "line 3: tempo '1.7e308' is too fast: its note rates in hz would be beyond the "
             "largest number"),
            (["--unit", "samples", "--rate", "1e308", "--format", "json"], "1e300\n120\n",
             ["1e300"], "line 2: tempo '120' is too slow for this --rate: its note lengths in "
             "samples would be beyond the largest number"),
        ]
        for options, stdin, before, message in cases:
            with self.subTest(options=options):
                out, err, status = run(["-", *options], stdin)
                self.assertEqual((err, status),
                                 ("notravo-table: standard input, " + message + "\n", 2))
                self.assertEqual(out, run([*before, *options])[0])

    def test_a_bad_line_stops_the_run_and_keeps_what_was_written(self):
        out, err, status = run(["-", "--note", "1/4"], "120\n60\nabc\n90\n")
        self.assertEqual((out, status), ("500.00\n1000.00\n", 2))
        self.assertEqual(err, "notravo-table: standard input, line 3: tempo 'abc' is not a number\n")

    def test_json_stays_readable_after_a_bad_line(self):
        out, err, status = run(["-", "--format", "json"], "120\n0\n")
        self.assertEqual(status, 2)
        self.assertIn("line 2: tempo '0' is not above 0", err)
        self.assertEqual(len(json.loads(out)), 27)

    def test_csv_rows_before_a_bad_line_read_back(self):
        out, _, status = run(["-", "--format", "csv", "--unit", "samples"], "120\n90\n1e999\n")
        self.assertEqual(status, 2)
        self.assertEqual(len(list(csv.DictReader(io.StringIO(out, newline="")))), 54)

    def test_many_tempos_in_large_blocks(self):
        tempos = "".join(f"{n}.5\n" for n in range(1, 20001))
        out, err, status = run(["-", "--note", "1/4"], tempos)
        self.assertEqual((err, status), ("", 0))
        lines = out.splitlines()
        self.assertEqual(len(lines), 20000)
        self.assertEqual(lines[119], "497.93")  # 120.5 BPM: 497.925 written half up

    def test_an_endless_line_is_refused(self):
        out, err, status = run(["-", "--note", "1/4"], "1" * (3 << 20))
        self.assertEqual((out, status), ("", 2))
        self.assertIn("line 1: longer than", err)


class Installation(unittest.TestCase):
    def test_manual_page_renders_without_warnings(self):
        page = os.path.join(BUILD, "cli", "notravo-table.1")  # written by the build
        done = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", page], capture_output=True)
        self.assertEqual((done.returncode, done.stderr.decode()), (0, ""))
        done = subprocess.run(["man", "-l", page], capture_output=True,
                              env={**os.environ, "MANPAGER": "cat", "MANWIDTH": "80"})
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertIn("notravo-table", done.stdout.decode())

    def test_installed_beside_the_calculator_with_its_manual_page(self):
        shutil.rmtree(SCRATCH, ignore_errors=True)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"], check=True,
                       env={**os.environ, "DESTDIR": SCRATCH}, capture_output=True)
        program = os.path.join(SCRATCH, "usr", "bin", "notravo-table")
        self.assertTrue(os.access(program, os.X_OK))
        self.assertTrue(os.path.isfile(os.path.join(SCRATCH, "usr/share/man/man1/notravo-table.1")))
        done = subprocess.run([program, "120", "--note", "1/4"], capture_output=True)
        self.assertEqual(done.stdout, b"500.00\n")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
