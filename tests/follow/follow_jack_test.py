#!/usr/bin/env python3
"""notravo-table --follow, the real program against a real JACK server that
this test starts itself (jack_test_server.py) and stops:
the transport's tempo from jack_transport as timebase master, MIDI clock from
jack_midi_clock and from jack_clock_sender (seeded jitter, tempo changes,
storms), and the ways the program ends.

usage: follow_jack_test.py NOTRAVO_TABLE JACK_CLOCK_SENDER
"""
import json
import os
import queue
import signal
import subprocess
import sys
import threading
import time
import unittest

from jack_test_server import JackTestServer

PROGRAM = sys.argv[1]
SENDER = sys.argv[2]
RATE = 48000
WAIT = 20  # seconds: a generous bound on a hang, never a measure of speed
# On a busy machine a JACK client that runs late delivers its ticks late, in a
# bunch at the start of a later period, on top of any jitter it was asked
# for. jack_clock_sender counts the ticks it sent late; where there were any,
# the clock that arrived is not the one asked for, and its tempo is not
# checked to the hundredth here (the core suite measures the estimator on
# exact ticks, late deliveries included).
LIVE_BPM = 0.1


class Lines:
    """The lines of a child's pipe, read on a thread so a test can wait for
    one with a time-out."""

    def __init__(self, pipe):
        self.queue = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, args=(pipe,), daemon=True).start()

    def _read(self, pipe):
        for raw in iter(pipe.readline, b""):
            self.queue.put(raw.decode().rstrip("\n"))
        self.queue.put(None)

    def next(self, timeout=WAIT):
        line = self.queue.get(timeout=timeout)
        if line is not None:
            self.seen.append(line)
        return line

    def until(self, predicate, timeout=WAIT):
        """Reads until a line satisfies predicate; returns it (fails at the end)."""
        deadline = time.monotonic() + timeout
        while True:
            line = self.next(max(0.01, deadline - time.monotonic()))
            if line is None:
                raise AssertionError(f"ended before the line waited for; saw {self.seen}")
            if predicate(line):
                return line

    def rest(self, timeout=WAIT):
        """Every line up to the end of the pipe."""
        out = []
        while (line := self.next(timeout)) is not None:
            out.append(line)
        return out


def ignoring(signals):
    """A preexec_fn that starts the child with signals ignored."""
    def ignore():
        for sig in signals:
            signal.signal(sig, signal.SIG_IGN)
    return ignore


class Child:
    def __init__(self, args, env, stdin=False, ignore=()):
        self.process = subprocess.Popen(
            args, env=env, stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            preexec_fn=ignoring(ignore) if ignore else None)
        self.out = Lines(self.process.stdout)
        self.err = Lines(self.process.stderr)

    def say(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def end(self, sig=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        return self.process.wait(timeout=WAIT)


class FollowTestCase(unittest.TestCase):
    def setUp(self):
        self.server = JackTestServer(RATE)
        self.children = []

    def tearDown(self):
        for child in reversed(self.children):
            if child.process.poll() is None:
                child.process.kill()
                child.process.wait()
            if child.process.stdin:
                child.process.stdin.close()
        self.server.stop()

    def start(self, args, stdin=False):
        child = Child(args, self.server.env, stdin)
        self.children.append(child)
        return child

    def follow(self, *args):
        return self.start([PROGRAM, "--follow", *args])

    def table_value(self, tempo, note, unit, rate):
        done = subprocess.run([PROGRAM, tempo, "--note", note, "--unit", unit, "--rate", str(rate)],
                              capture_output=True, check=True)
        return done.stdout.decode().strip()

    def transport_master(self):
        master = self.start(["jack_transport"], stdin=True)
        master.say("master")
        return master

    def sender(self, *args):
        """A jack_clock_sender and the name of its port."""
        sender = self.start([SENDER, *args])
        ready = sender.out.next()
        self.assertTrue(ready.startswith("ready "), ready)
        return sender, ready.split(" ", 1)[1]


class Transport(FollowTestCase):
    def test_the_masters_tempo_is_followed_and_bad_ones_refused(self):
        follower = self.follow("jack", "--note", "1/8.", "--unit", "samples")
        follower.err.until(lambda l: "no timebase master" in l or "waiting" in l)
        master = self.transport_master()
        master.say("tempo 97.25")
        master.say("play")
        # The server's rate is the rate, as the table at 48000 writes it.
        # (jack_transport publishes 120 as it becomes master, before the tempo asked for.)
        self.assertEqual(follower.out.until(lambda l: not l.startswith("120.00 ")),
                         "97.25 " + self.table_value("97.25", "1/8.", "samples", RATE))
        for tempo, line in [("140", "140.00"), ("133.333", "133.33"), ("60.005", "60.01")]:
            master.say(f"tempo {tempo}")
            self.assertEqual(follower.out.next().split()[0], line)
        # A tempo no one plays is refused in words; the program stays
        # responsive and follows the next good one.
        master.say("tempo 1e9")
        refused = follower.err.until(lambda l: "refused" in l)
        self.assertIn("1000000000 is refused", refused)
        self.assertIn("holding 60.01", refused)
        master.say("tempo 120")
        self.assertEqual(follower.out.next().split()[0], "120.00")
        self.assertEqual(follower.end(signal.SIGINT), 0)
        self.assertEqual(follower.out.rest(), [])

    def test_json_lines_and_the_rate_given(self):
        master = self.transport_master()
        master.say("tempo 97.25")
        master.say("play")
        self.assertEqual(self.follow("jack").out.until(lambda l: l != "120.00"), "97.25")
        follower = self.follow("jack", "--format", "json", "--note", "quarter", "--rate", "44100")
        first = json.loads(follower.out.next())
        self.assertEqual(first, {"bpm": "97.25", "note": "quarter note", "caption": "1/4",
                                 "ms": self.table_value("97.25", "1/4", "ms", 44100)})
        follower = self.follow("jack", "--format", "json", "--note", "1/16", "--unit", "samples")
        self.assertEqual(json.loads(follower.out.next())["samples"],
                         self.table_value("97.25", "1/16", "samples", RATE))
        follower = self.follow("jack", "--format", "json")
        self.assertEqual(json.loads(follower.out.next()), {"bpm": "97.25"})

    def test_the_server_going_away_ends_the_program(self):
        master = self.transport_master()
        master.say("tempo 97.25")
        master.say("play")  # the master publishes its tempo while rolling
        follower = self.follow("jack")
        follower.out.until(lambda l: l == "97.25")
        self.server.stop()
        self.assertEqual(follower.process.wait(timeout=WAIT), 0)
        self.assertIn("notravo-table: the JACK server went away", follower.err.rest())

    def test_no_tempo_before_the_end_is_status_2(self):
        follower = self.follow("jack")
        follower.err.until(lambda l: "no timebase master" in l)
        self.assertEqual(follower.end(signal.SIGTERM), 2)
        self.assertIn("notravo-table: no tempo was received", follower.err.rest())
        self.assertEqual(follower.out.rest(), [])


class MidiClockFromTheGenerator(FollowTestCase):
    def clock(self, *args):
        generator = self.start(["jack_midi_clock", "-b", "128", *args])
        deadline = time.monotonic() + WAIT
        while b"jack_midi_clock:mclk_out" not in subprocess.run(
                ["jack_lsp"], env=self.server.env, capture_output=True).stdout:
            self.assertLess(time.monotonic(), deadline, "jack_midi_clock did not register")
            time.sleep(0.1)
        follower = self.follow("midi-clock=jack_midi_clock:mclk_out")
        follower.err.until(lambda l: "waiting for MIDI clock" in l)
        # Not master: jack_midi_clock would take a master's tempo over -b.
        return follower, self.start(["jack_transport"], stdin=True)

    def test_a_clean_clock_gives_128_and_keeps_it(self):
        follower, transport = self.clock()
        transport.say("play")
        self.assertEqual(follower.out.next(), "128.00")
        # Stop holds the tempo and says so; playing again resumes it.
        time.sleep(2)
        transport.say("stop")
        self.assertIn("holding 128.00",
                      follower.err.until(lambda l: "the MIDI clock stopped" in l))
        transport.say("play")
        follower.err.until(lambda l: "following the MIDI clock" in l)
        time.sleep(2)
        self.assertEqual(follower.end(), 0)
        self.assertEqual(follower.out.rest(), [])  # not one other tempo line

    def test_the_generators_jitter_keeps_near_its_tempo(self):
        # jack_midi_clock's -J 2 draws each interval within 2 % of its length:
        # the ticks wander like a random walk, so over the beats the follower
        # looks at, the clock itself is anywhere from 2 % slow to 2 % fast
        # (runs here showed 127.2 to 128.5). A least-squares slope over ticks
        # is a weighted mean of their intervals with positive weights, so a
        # follower that reads the ticks right stays inside that band too; one
        # that loses or doubles ticks leaves it at once.
        follower, transport = self.clock("-J", "2")
        transport.say("play")
        time.sleep(8)
        self.assertEqual(follower.end(), 0)
        follower.out.rest()
        tempos = [float(line) for line in follower.out.seen]
        self.assertTrue(tempos)
        for tempo in tempos[1:]:
            self.assertAlmostEqual(tempo, 128, delta=128 * 0.02)


class MidiClockFromTheSender(FollowTestCase):
    def run_sender(self, *args):
        sender, port = self.sender(*args)
        follower = self.follow("midi-clock=" + port)
        return sender, follower

    def shown_after(self, sender, follower, beat):
        """The tempo shown once the sender has sent that many beats, and how
        many of its ticks went out late."""
        said = sender.out.until(lambda l: l.startswith(f"beat {beat} "))
        time.sleep(0.1)  # a margin for the reader's latest period
        while True:
            try:
                follower.out.next(timeout=0.05)
            except queue.Empty:
                break
        self.assertTrue(follower.out.seen, "no tempo shown")
        return float(follower.out.seen[-1]), int(said.split()[-1])

    def assert_near(self, shown, bpm, message=""):
        tempo, late = shown
        if late == 0:
            self.assertAlmostEqual(tempo, bpm, delta=LIVE_BPM, msg=message)
        else:  # the machine's delays on top: a looser bound, still a tempo near bpm
            self.assertAlmostEqual(tempo, bpm, delta=0.03 * bpm, msg=f"{message} ({late} late)")

    def test_seeded_jitter_is_followed(self):
        # A clock with the jitter of a USB MIDI interface shows its tempo once
        # the ticks fix it (some 16 to 28 beats at 1 ms), and nothing else.
        for bpm, seed in [(128, 1), (97.25, 2)]:
            with self.subTest(bpm=bpm):
                sender, follower = self.run_sender("--bpm", str(bpm), "--jitter-ms", "1",
                                                   "--seed", str(seed), "--beats", "36")
                for beat in (30, 36):
                    self.assert_near(self.shown_after(sender, follower, beat), bpm,
                                     f"after {beat} beats")
                follower.end()
                sender.end()
                follower.out.rest()
                for line in follower.out.seen:
                    self.assertAlmostEqual(float(line), bpm, delta=LIVE_BPM)

    def test_a_change_of_tempo_is_followed_within_two_beats(self):
        sender, follower = self.run_sender("--bpm", "120", "--beats", "20",
                                           "--change-beat", "8", "--to", "140")
        self.assert_near(self.shown_after(sender, follower, 8), 120)
        self.assert_near(self.shown_after(sender, follower, 10), 140)

    def test_a_storm_is_refused_and_the_clock_followed_after_it(self):
        # 2000 extra ticks in one period, and in each of 40 periods: far more
        # than the reader's queue holds between two reads.
        for periods, beats in [(1, 16), (40, 18)]:
            with self.subTest(periods=periods):
                sender, follower = self.run_sender("--bpm", "128", "--beats", str(beats),
                                                   "--storm-beat", "6",
                                                   "--storm-periods", str(periods))
                before = self.shown_after(sender, follower, 5)
                self.assert_near(before, 128)
                held = follower.err.until(lambda l: "too fast" in l)
                self.assertIn(f"holding {before[0]:.2f}", held)
                self.assert_near(self.shown_after(sender, follower, beats), 128)
                follower.end()
                sender.end()
                follower.out.rest()
                follower.err.rest()
                for line in follower.out.seen:  # never a tempo from the storm
                    self.assertAlmostEqual(float(line), 128, delta=0.03 * 128)
                # The storm is said until the clock is back, even where the
                # queue overflowed: never as a clock that is merely awaited.
                words = follower.err.seen[follower.err.seen.index(held):]
                self.assertFalse([w for w in words if "waiting" in w], words)

    def test_a_clock_that_stops_arriving_is_said_not_slowed(self):
        sender, follower = self.run_sender("--bpm", "128", "--beats", "12")
        silent = follower.err.until(lambda l: "stopped arriving" in l)
        time.sleep(1)  # silence
        self.assertEqual(follower.end(signal.SIGINT), 0)
        follower.out.rest()
        # The last tempo written is the one held: silence wrote no other.
        self.assertIn("holding " + follower.out.seen[-1], silent)
        self.assertAlmostEqual(float(follower.out.seen[-1]), 128, delta=0.03 * 128)

    def test_two_clocks_on_one_port_are_said_and_show_no_figure(self):
        # Two devices into one input: the second clock's ticks join the
        # first's a moment later, so the first may be followed before, but
        # no figure from the two together is ever shown.
        follower = self.follow("midi-clock")
        follower.err.until(lambda l: "connect a MIDI clock to notravo-table:clock_in" in l)
        senders = [self.sender("--bpm", bpm, "--beats", "40") for bpm in ("120", "90")]
        for _, port in senders:
            subprocess.run(["jack_connect", port, "notravo-table:clock_in"], env=self.server.env,
                           check=True, timeout=WAIT)
        said = follower.err.until(lambda l: "two clocks" in l)
        self.assertTrue(said.startswith("notravo-table: two clocks arrive on this port"), said)
        time.sleep(2)
        self.assertEqual(follower.end(signal.SIGINT) in (0, 2), True)
        follower.out.rest()
        self.assertEqual([l for l in follower.out.seen if l != "120.00"], [])


class Refusals(FollowTestCase):
    def test_one_line_and_status_2(self):
        cases = [
            (["--follow", "midi-clock=nowhere:out"], {}, "notravo-table: there is no JACK port nowhere:out"),
            (["--follow", "midi-clock=system:playback_1"], {},
             "notravo-table: the JACK port system:playback_1 is not a MIDI output"),
            (["--follow", "jack", "120"], {},
             "notravo-table: --follow takes the tempo from JACK; give no tempo, --tap or --from with it"),
            (["--follow", "jack", "--format", "csv"], {},
             "notravo-table: --follow writes text or json lines; choose --format text or json"),
            (["--follow", "jack", "--unit", "ms"], {},
             "notravo-table: --unit with --follow needs --note, whose value it shows"),
            (["--follow=ardour"], {},
             "notravo-table: --follow 'ardour' is not jack or midi-clock[=PORT]"),
            (["--follow", "jack", "--follow", "midi-clock"], {},
             "notravo-table: --follow given twice; give one source"),
            (["--follow", "jack"], {"JACK_DEFAULT_SERVER": "notravo-test-none"},
             "notravo-table: no JACK server is running (JACK_DEFAULT_SERVER=notravo-test-none)"),
        ]
        for args, env, message in cases:
            with self.subTest(args=args):
                done = subprocess.run([PROGRAM, *args], env=dict(self.server.env, **env),
                                      capture_output=True, timeout=WAIT)
                self.assertEqual((done.stdout, done.stderr.decode(), done.returncode),
                                 (b"", message + "\n", 2))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
