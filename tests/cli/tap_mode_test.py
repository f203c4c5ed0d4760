#!/usr/bin/env python3
"""notravo-table --tap, the real program: tap times piped in, and keys typed
into a real pseudo-terminal that must be left exactly as it was found.

usage: tap_mode_test.py PROGRAM
"""
import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time
import unittest

PROGRAM = sys.argv[1]


def run(args, stdin=""):
    done = subprocess.run([PROGRAM, *args], input=stdin.encode(), capture_output=True, timeout=60)
    return done.stdout.decode(), done.stderr.decode(), done.returncode


def times(start, beat_ms, count):
    return [start + i * beat_ms for i in range(count)]


def lines(values):
    return "".join(f"{v!r}\n" for v in values)


class PipedTapTimes(unittest.TestCase):
    def test_the_table_is_the_one_for_the_tapped_tempo(self):
        # (tap times, options, the tempo argument that gives the same table)
        cases = [
            (times(0, 500, 4), [], "120"),
            (times(123456789.25, 60000 / 137.5, 16), ["--format", "csv"], "137.5"),
            (times(0, 60000 / 137.5, 16), ["--unit", "samples", "--rate", "48000"], "137.50"),
            (times(5, 200, 8), ["--format", "json", "--unit", "hz"], "300"),
            (times(0, 1500, 5), ["--note", "dotted eighth", "--unit", "samples"], "40"),
            ([0, 500, 900, 1500], ["--format", "markdown"], "122.45"),  # every tap fitted
            # 119.996 would be the tempo; the table is for its text, 120.00.
            (times(0, 60000 / 119.996, 6), ["--format", "tsv"], "120.00"),
        ]
        for taps, options, tempo in cases:
            with self.subTest(options=options, tempo=tempo):
                expected = run([tempo, *options])
                self.assertEqual(expected[1:], ("", 0))
                self.assertEqual(run(["--tap", *options], lines(taps)), expected)
                self.assertEqual(run([*options, "--tap"], lines(taps)), expected)

    def test_runs_bounces_and_the_number_grammar(self):
        cases = [
            ("0\n500\n1000\n1500\n", "500.00\n"),
            ("  0 \n\n5e2\r\n1.0D3\n\t1500\n", "500.00\n"),  # blanks skipped, d exponent
            ("-1000\n-500\n0\n", "500.00\n"),  # any finite times
            ("0\n500\n515\n1000\n1500\n", "500.00\n"),  # a doubled tap ignored
            # 90 BPM, a 3 s pause, then 140 BPM alone: 60000 / 140 = 428.57...
            (lines(times(0, 60000 / 90, 6) + times(60000 / 90 * 5 + 3000, 60000 / 140, 4)),
             "428.57\n"),
        ]
        for stdin, expected in cases:
            with self.subTest(stdin=stdin):
                self.assertEqual(run(["--tap", "--note", "1/4"], stdin), (expected, "", 0))

    def test_refused_lines_and_arguments_write_no_table(self):
        cases = [
            (["--tap"], "0\n500\nabc\n", "standard input, line 3: tap time 'abc' is not a number"),
            (["--tap"], "0\n500\n500ms\n", "line 3: tap time '500ms' is not a number"),
            (["--tap"], "0\n500\n1e999\n", "line 3: tap time '1e999' is too large"),
            (["--tap"], "0\n500\n400\n", "line 3: tap time '400' is not after the time before it"),
            (["--tap"], "0\n500\n\n500\n", "line 4: tap time '500' is not after the time before it"),
            (["--tap"], "0\n", "--tap needs two taps or more for a tempo"),
            (["--tap"], "", "--tap needs two taps or more for a tempo"),
            (["--tap"], "0\n10\n", "--tap needs two taps or more"),  # the second a bounce
            (["--tap", "120"], "0\n500\n", "--tap takes the tempo from taps; give no tempo"),
            (["--tap", "-"], "0\n500\n", "--tap takes the tempo from taps; give no tempo"),
            (["--tap", "--from", "375", "--note", "1/8."], "0\n500\n",
             "--tap and --from both find a tempo"),
            (["--tap", "--unit", "kg"], "0\n500\n", "--unit 'kg' is not one of"),
            # The tapped tempo's table must fit, as an argument's must.
            (["--tap", "--rate", "1e308", "--unit", "samples"], "0\n500\n",
             "the tapped tempo 120.00 is too slow for this --rate: its note lengths in samples"),
        ]
        for args, stdin, message in cases:
            with self.subTest(args=args, stdin=stdin):
                out, err, status = run(args, stdin)
                self.assertEqual((out, status), ("", 2))
                self.assertTrue(err.startswith("notravo-table: "), err)
                self.assertIn(message, err)
                self.assertEqual(err.count("\n"), 1, err)

    def test_help_describes_it(self):
        out, _, status = run(["--help"])
        self.assertEqual(status, 0)
        self.assertIn("notravo-table --tap [OPTION]...", out)
        self.assertIn("--tap ", out)


def make_controlling_terminal():
    """In the child: a session of its own whose controlling terminal is the
    pseudo-terminal, as in a terminal window, so that a Ctrl+C the program
    failed to take over would reach it as a real SIGINT."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class PseudoTerminal:
    """The reading side of a pseudo-terminal: what the program (or the shell)
    writes gathers in self.output."""

    master = -1
    output = b""

    def read_until(self, pattern, timeout=20):
        deadline = time.monotonic() + timeout
        while not re.search(pattern, self.output):
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no {pattern!r} in {self.output!r}")
            if select.select([self.master], [], [], left)[0]:
                self.output += os.read(self.master, 65536)


class Terminal(PseudoTerminal):
    """notravo-table on a pseudo-terminal: standard input, output and error
    all on it, as typed in a terminal window."""

    def __init__(self, args, settings=None):
        self.master, self.slave = os.openpty()
        if settings:
            termios.tcsetattr(self.slave, termios.TCSANOW, settings(termios.tcgetattr(self.slave)))
        self.settings_before = termios.tcgetattr(self.slave)
        self.output = b""
        self.process = subprocess.Popen([PROGRAM, *args], stdin=self.slave, stdout=self.slave,
                                        stderr=self.slave, preexec_fn=make_controlling_terminal)

    def type(self, keys):
        os.write(self.master, keys)

    def finish(self):
        """Waits for the program's end; returns its status and everything it
        wrote, with the terminal's line ends made plain."""
        try:
            status = self.process.wait(timeout=20)
        finally:
            if self.process.poll() is None:
                self.process.kill()
        while select.select([self.master], [], [], 0.2)[0]:
            self.output += os.read(self.master, 65536)
        self.settings_after = termios.tcgetattr(self.slave)
        os.close(self.master)
        os.close(self.slave)
        return status, self.output.decode().replace("\r\n", "\n")


PROMPT = rb"Tap any key in time\."


class TappingInATerminal(unittest.TestCase):
    def tap(self, terminal, keys, beat_s):
        terminal.read_until(PROMPT)
        for n, key in enumerate(keys, 1):
            terminal.type(key)
            terminal.read_until(rb"1 tap, tap on\." if n == 1 else rf"BPM from {n} taps\.".encode())
            time.sleep(beat_s)

    def test_enter_q_and_end_of_input_print_the_table_at_the_shown_tempo(self):
        keys = [b"a", b" ", b"\x1b[A", "é".encode(), b"7", b"x"]  # an arrow or é taps once
        for finish in (b"\r", b"q", b"Q", b"\x04"):
            with self.subTest(finish=finish):
                terminal = Terminal(["--tap", "--unit", "ms", "--rate", "48000"])
                self.tap(terminal, keys, 0.3)
                terminal.type(finish)
                status, output = terminal.finish()
                self.assertEqual(status, 0, output)
                self.assertEqual(terminal.settings_after, terminal.settings_before)
                self.assertNotIn("é", output)  # keys are not echoed
                self.assertNotIn("^[", output)
                # The live line, rewritten in place, ends with the estimate;
                # the table follows on the next line.
                live, _, table = output.partition("\n")
                shown = live.split("\r\x1b[K")[-1]
                match = re.fullmatch(r"(\d+\.\d\d) BPM from 6 taps\. Enter or q: table, "
                                     r"Ctrl\+C: cancel", shown)
                self.assertTrue(match, live)
                self.assertTrue(100 < float(match[1]) < 300, shown)  # 0.3 s apart, loosely
                self.assertEqual(table, run([match[1], "--unit", "ms", "--rate", "48000"])[0])

    def test_ways_out_without_a_table_leave_the_terminal_as_it_was(self):
        # (what ends it, the expected status, what standard error says last)
        cases = [
            (lambda t: t.type(b"\x03"), -signal.SIGINT, None),  # Ctrl+C
            (lambda t: t.process.send_signal(signal.SIGTERM), -signal.SIGTERM, None),
            (lambda t: t.process.send_signal(signal.SIGHUP), -signal.SIGHUP, None),
            (lambda t: t.type(b"\r"), 2, "notravo-table: --tap needs two taps or more for a tempo"),
        ]
        for end, expected_status, message in cases:
            with self.subTest(expected_status=expected_status):
                terminal = Terminal(["--tap"])
                self.tap(terminal, [b"a"], 0)
                end(terminal)
                status, output = terminal.finish()
                self.assertEqual(status, expected_status, output)
                self.assertEqual(terminal.settings_after, terminal.settings_before)
                self.assertNotIn("whole note", output)
                if message:
                    self.assertEqual(output.splitlines()[-1], message)

    def test_the_terminal_gets_back_its_own_settings_not_a_default(self):
        def unusual(settings):
            settings[3] &= ~(termios.ECHO | termios.ECHOCTL)
            settings[6][termios.VINTR] = b"\x18"  # Ctrl+X interrupts here
            return settings
        for finish in (b"\r", b"\x03"):
            with self.subTest(finish=finish):
                terminal = Terminal(["--tap", "--note", "1/4"], unusual)
                self.assertFalse(terminal.settings_before[3] & termios.ECHO)
                self.tap(terminal, [b"z", b"z"], 0.2)
                terminal.type(finish)
                terminal.finish()
                self.assertEqual(terminal.settings_after, terminal.settings_before)


class Shell(PseudoTerminal):
    """An interactive bash with job control on a pseudo-terminal, as in a
    terminal window: commands typed at its prompt, Ctrl+Z and fg as a person
    types them, and the window resized as a terminal resizes it."""

    PROMPT = rb"READY\$ $"

    def __init__(self, columns=80):
        self.master, self.slave = os.openpty()
        self.resize(columns)
        self.output = b""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": "/", "TERM": "xterm",
               "PS1": "READY$ ", "LC_ALL": "C"}
        # --noediting: the shell reads lines as the terminal gives them, so
        # that its own line editor does not change the terminal's settings
        # under the test.
        self.process = subprocess.Popen(
            ["bash", "--norc", "--noprofile", "--noediting", "-i"], stdin=self.slave,
            stdout=self.slave, stderr=self.slave, preexec_fn=make_controlling_terminal, env=env)
        self.read_until(self.PROMPT)

    def resize(self, columns):
        """Sets the window's size; the system sends SIGWINCH to the job in
        the foreground, as it does when a terminal window is resized."""
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))

    def take(self):
        """Everything written since the last take."""
        out, self.output = self.output, b""
        return out

    def type(self, keys):
        os.write(self.master, keys)

    def command(self, line):
        """Types a command and waits for the next prompt; returns what it wrote."""
        self.take()
        self.type(line.encode() + b"\r")
        self.read_until(self.PROMPT)
        return self.take().decode().replace("\r\n", "\n")

    def settings(self):
        """The terminal's settings as the shell sees them between commands."""
        return self.command("stty -g").splitlines()[-2]

    def program_pid(self):
        """The job the shell runs: the child process of the shell."""
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        fields = stat.read().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                if int(fields[1]) == self.process.pid:
                    return int(entry)
        raise AssertionError("the shell runs no job")

    def close(self):
        self.type(b"exit\r")
        try:
            self.process.wait(timeout=20)
        finally:
            if self.process.poll() is None:
                self.process.kill()
            os.close(self.master)
            os.close(self.slave)


LIVE = b"\r\x1b[K"  # what starts each drawing of the live line


class TappingUnderAShell(unittest.TestCase):
    def setUp(self):
        self.shell = Shell()
        self.addCleanup(self.shell.close)

    def tap(self, key=b"a", pause=0.25):
        """One tap; waits until the live line is drawn again for it."""
        drawn = self.shell.output.count(LIVE)
        self.shell.type(key)
        self.wait_for_drawing(drawn)
        time.sleep(pause)

    def start(self, args="--note 1/4"):
        self.shell.take()
        self.shell.type(f"{PROGRAM} --tap {args}\r".encode())
        self.shell.read_until(PROMPT)

    def test_stopped_and_continued_it_taps_on(self):
        # Stopped by Ctrl+Z (the whole job) or by kill -TSTP (the program
        # alone), then brought back by fg: keys tap again, unechoed, and the
        # terminal is the shell's own while stopped and after the end.
        def control_z(shell):
            shell.type(b"\x1a")

        def kill_tstp(shell):
            os.kill(shell.program_pid(), signal.SIGTSTP)

        # (how it is stopped, whether bg continues it in the background first:
        # there it must not take the terminal, and stops again until fg)
        for stop, background in ((control_z, False), (kill_tstp, False), (control_z, True)):
            with self.subTest(stop=stop.__name__, background=background):
                before = self.shell.settings()
                self.start()
                self.tap()
                self.tap()
                stop(self.shell)
                self.shell.read_until(rb"Stopped.*\n.*" + Shell.PROMPT)
                self.shell.take()
                if background:
                    self.shell.command("bg")
                    deadline = time.monotonic() + 20
                    while "Stopped" not in self.shell.command("jobs"):
                        self.assertLess(time.monotonic(), deadline, "bg: not stopped again")
                        time.sleep(0.2)
                self.assertEqual(self.shell.settings(), before)  # given back first
                self.shell.type(b"fg\r")
                self.shell.read_until(rb"BPM from 2 taps\.")  # drawn again
                # Taps count again: on this run, or on a new one where the
                # stop lasted longer than a pause may.
                for _ in range(6):
                    self.tap(b"j")
                    if re.search(rb"BPM from \d+ taps\.[^\r]*$", self.shell.output):
                        break
                self.shell.type(b"\r")
                self.shell.read_until(Shell.PROMPT)
                out = self.shell.take().decode()
                self.assertNotIn("j", out)  # not echoed
                self.assertNotIn("needs two taps", out)
                estimate = re.findall(r"(\d+\.\d\d) BPM from \d+ taps", out)[-1]
                self.assertIn("\n" + run([estimate, "--note", "1/4"])[0], out.replace("\r\n", "\n"))
                self.assertEqual(self.shell.command("echo status $?").splitlines()[-2], "status 0")
                self.assertEqual(self.shell.settings(), before)

    def wait_for_drawing(self, drawn):
        """Waits until the live line has been drawn more than `drawn` times."""
        deadline = time.monotonic() + 20
        while self.shell.output.count(LIVE) <= drawn:
            self.assertLess(time.monotonic(), deadline, self.shell.output)
            if select.select([self.shell.master], [], [], 0.5)[0]:
                self.shell.output += os.read(self.shell.master, 65536)

    def test_the_live_line_fits_a_narrow_terminal_and_follows_a_resize(self):
        # Every drawing of the line stays within the window, so none wraps
        # and leaves a line behind: the taps leave no line break until the
        # value follows. (window columns, columns after a resize mid-run)
        for columns, resized in ((40, None), (80, 30)):
            with self.subTest(columns=columns, resized=resized):
                self.shell.resize(columns)
                self.start()
                self.shell.take()
                for _ in range(3):
                    self.tap()
                widths = [columns] * self.shell.output.count(LIVE)
                if resized:
                    drawn = self.shell.output.count(LIVE)
                    self.shell.resize(resized)
                    self.wait_for_drawing(drawn)  # drawn again, without a tap
                    self.tap()
                    widths += [resized] * (self.shell.output.count(LIVE) - drawn)
                self.shell.type(b"q")
                self.shell.read_until(Shell.PROMPT)
                live, _, rest = self.shell.take().partition(b"\r\n")
                self.assertRegex(rest, rb"^\d+\.\d\d\r\n")  # the value after one line break
                drawings = live.split(LIVE)[1:]
                self.assertEqual(len(drawings), len(widths), live)
                for drawing, width in zip(drawings, widths):
                    self.assertLess(len(drawing), width, drawing)
                    self.assertRegex(drawing, rb"^(1 tap, tap on|\d+\.\d\d BPM from \d taps)\. ")
                if resized:
                    self.assertRegex(drawings[-2], rb"^\d+\.\d\d BPM from 3 taps\.")
                self.shell.resize(80)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
