#!/usr/bin/env python3
"""What notravo-table --follow says and does as its sources come and go, the
real program against a real JACK server that the test starts itself
(jack_test_server.py): a transport master that writes refused tempos, stops,
rolls and relocates; a clock's port that goes away and comes back; the
signals it watches. Nothing here judges how fast a tempo is followed, so the
sanitized suites run it too.

usage: follow_states_test.py NOTRAVO_TABLE JACK_CLOCK_SENDER
"""
import signal
import subprocess
import sys
import time
import unittest

from follow_jack_test import PROGRAM, WAIT, Child, FollowTestCase


class TransportStates(FollowTestCase):
    """What --follow jack says, against jack_transport as a master that writes
    whatever tempo it is told."""

    def rolling_at_97_25(self):
        follower = self.follow("jack")
        master = self.transport_master()
        master.say("tempo 97.25")
        master.say("play")
        follower.out.until(lambda l: l == "97.25")
        follower.err.until(lambda l: l == "notravo-table: following the JACK transport")
        follower.err.seen.clear()  # what was said before the master rolled
        return follower, master

    def test_each_refused_tempo_is_said_and_nan_is_one(self):
        follower, master = self.rolling_at_97_25()
        # Two refusals in a row are two lines; NaN from a master is a refused
        # tempo, not a master gone.
        for tempo, words in [("nan", "not a number"), ("0", "0"), ("1e9", "1000000000"),
                             ("-5", "-5"), ("inf", "infinity"), ("-inf", "minus infinity")]:
            master.say(f"tempo {tempo}")
            said = follower.err.until(lambda l: "refused" in l or "no timebase master" in l)
            self.assertEqual(said, f"notravo-table: the timebase master's tempo {words} is "
                             "refused (a followed tempo lies from 1 to 1000 BPM); holding 97.25")
        master.say("tempo 120")
        self.assertEqual(follower.out.next(), "120.00")
        self.assertEqual(follower.end(), 0)
        self.assertEqual(follower.out.rest(), [])

    def test_stop_and_roll_are_said_and_a_relocate_is_no_lost_master(self):
        follower, master = self.rolling_at_97_25()
        master.say("stop")
        follower.err.until(lambda l: l == "notravo-table: the JACK transport stopped")
        # Each relocate while stopped gives the master a period without a
        # position: not a master gone.
        for frame in range(48000, 20 * 48000, 48000):
            master.say(f"locate {frame}")
            time.sleep(0.05)
        master.say("play")
        follower.err.until(lambda l: l == "notravo-table: following the JACK transport")
        master.say("tempo 100")
        self.assertEqual(follower.out.next(), "100.00")
        self.assertEqual(follower.end(), 0)
        follower.err.rest()
        self.assertEqual([l for l in follower.err.seen if "no timebase master" in l], [])


class PortsThatComeBack(FollowTestCase):
    """A clock's program restarted: its port goes away and registers again."""

    def test_a_named_port_is_waited_for_and_followed_again(self):
        sender, port = self.sender("--bpm", "120", "--beats", "400")
        follower = self.follow("midi-clock=" + port)
        self.assertEqual(follower.out.until(lambda l: True), "120.00")
        sender.end()
        follower.err.until(lambda l: l == f"notravo-table: the JACK port {port} went away; "
                           "waiting for it to come back; holding 120.00")
        again, same = self.sender("--bpm", "140", "--beats", "400")
        self.assertEqual(same, port)
        self.assertEqual(follower.out.until(lambda l: True), "140.00")
        follower.err.until(lambda l: l == "notravo-table: following the MIDI clock")
        self.assertEqual(follower.end(), 0)

    def test_the_unnamed_input_stays_for_whoever_connects(self):
        follower = self.follow("midi-clock")
        follower.err.until(lambda l: "connect a MIDI clock to notravo-table:clock_in" in l)
        for bpm in ("120", "140"):
            sender, port = self.sender("--bpm", bpm, "--beats", "400")
            subprocess.run(["jack_connect", port, "notravo-table:clock_in"], env=self.server.env,
                           check=True, timeout=WAIT)
            self.assertEqual(follower.out.until(lambda l: True), bpm + ".00")
            sender.end()
        self.assertEqual(follower.end(), 0)


class Signals(FollowTestCase):
    def test_a_hangup_ignored_from_the_start_stays_ignored(self):
        # As under nohup: SIGHUP ignored by whoever started it is not watched,
        # so it neither ends the run nor is blocked for libjack's threads.
        follower = Child([PROGRAM, "--follow", "jack"], self.server.env,
                         ignore=[signal.SIGHUP])
        self.children.append(follower)
        follower.err.until(lambda l: "no timebase master" in l or "waiting" in l)
        follower.process.send_signal(signal.SIGHUP)
        time.sleep(0.3)
        self.assertIsNone(follower.process.poll())
        self.assertEqual(follower.end(signal.SIGTERM), 2)  # no tempo: status 2, not killed


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
