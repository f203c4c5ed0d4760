#!/usr/bin/env python3
"""notravo-table --tempo-of as a user runs it: the real program on rendered
recordings, on files it must refuse, in a pseudo-terminal for the progress,
and interrupted with Ctrl+C.

usage: tempo_of_test.py NOTRAVO_TABLE RECORDINGS_DIR WORK_DIR
"""

import json
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import time
import unittest

PROGRAM, RECORDINGS, WORK = sys.argv[1], sys.argv[2], sys.argv[3]


def run(*args, **kw):
    return subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=120, **kw)


def song(name):
    return os.path.join(RECORDINGS, name)


class OneFile(unittest.TestCase):
    def test_tempo_line_then_the_table_at_the_recordings_rate(self):
        r = run("--tempo-of", song("techno-128-mp3.mp3"), "--note", "1/4", "--unit", "samples")
        self.assertEqual(r.returncode, 0, r.stderr)
        # 48 kHz file: a quarter at 128 BPM is 22500 samples at its own rate.
        self.assertEqual(r.stdout, "128.00\n22500.00\n")

    def test_rate_given_wins_and_the_whole_table_follows(self):
        r = run("--tempo-of", song("house-124.wav"), "--rate", "96000")
        lines = r.stdout.splitlines()
        self.assertEqual(lines[0], "124.00")
        self.assertEqual(lines[1].split(), ["bpm", "note", "caption", "ms", "hz", "samples"])
        self.assertEqual(len(lines), 2 + 27)
        # The table is the one notravo-table prints for the tempo's own text.
        table = run("124.00", "--rate", "96000").stdout
        self.assertEqual("\n".join(lines[1:]) + "\n", table)

    def test_no_steady_tempo_is_an_answer(self):
        for name in ("silence.wav", "speech.wav", "sine-440.wav"):
            r = run("--tempo-of", song(name))
            self.assertEqual((r.returncode, r.stdout), (0, "no steady tempo\n"), name)

    def test_a_varying_tempo_says_its_range_and_sections(self):
        r = run("--tempo-of", song("house-120-then-150.wav"), "--note", "1/4")
        lines = r.stdout.splitlines()
        self.assertEqual(lines[0], "varying 120.00 to 150.00")
        self.assertRegex(lines[1], r"^0:00-0:3\d 120\.00$")
        self.assertRegex(lines[2], r"^0:3\d-1:0\d 150\.00$")

    def test_json_says_everything(self):
        r = run("--tempo-of", song("waltz-96.wav"), "--format", "json", "--note", "1/4")
        [answer] = json.loads(r.stdout)
        self.assertEqual(answer["tempo"], "96.00")
        self.assertEqual(answer["verdict"], "steady")
        self.assertEqual((answer["sample_rate"], answer["channels"]), (48000, 2))
        self.assertIn({"half", "double"}, [{a["relation"] for a in answer["alternatives"]} & {"half", "double"}])
        self.assertGreater(answer["confidence"], 0.5)
        self.assertEqual(answer["table"][0]["ms"], "625.00")


class SeveralFiles(unittest.TestCase):
    def test_a_line_each_in_order_and_failures_said_apart(self):
        os.makedirs(WORK, exist_ok=True)
        text = os.path.join(WORK, "notes.mp3")
        with open(text, "w") as f:
            f.write("not a song\n")
        empty = os.path.join(WORK, "empty.wav")
        open(empty, "w").close()
        cut = os.path.join(WORK, "cut\tshort.wav")
        with open(song("rock-100.wav"), "rb") as src, open(cut, "wb") as dst:
            dst.write(src.read(400000))
        names = [song("rock-100.wav"), text, song("silence.wav"), empty, cut, os.path.join(WORK, "gone.flac")]
        r = run("--tempo-of", *names)
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout.splitlines(), [
            "100.00\t" + names[0],
            "no steady tempo\t" + names[2],
        ])
        errors = r.stderr.splitlines()
        self.assertEqual(len(errors), 4, r.stderr)
        self.assertIn(text + " is not an audio file this program can read (it reads WAV, AIFF, FLAC, Ogg Vorbis, Opus and MP3)", errors[0])
        self.assertIn(empty + " is not an audio file", errors[1])
        self.assertIn("cut\\x09short.wav is cut short after 0:02", errors[2])
        self.assertIn("gone.flac cannot be opened: No such file or directory", errors[3])

    def test_options_that_do_not_go_with_it(self):
        for args, words in ((["--tempo-of"], "needs the recordings' file names"),
                            (["--tempo-of", "a.wav", "--tap"], "give no --follow, --tap or --from")):
            r = run(*args)
            self.assertEqual(r.returncode, 2)
            self.assertIn(words, r.stderr)


class LongWork(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(WORK, exist_ok=True)
        cls.long = os.path.join(WORK, "long.wav")
        if not os.path.exists(cls.long):
            subprocess.run(["sox", "-n", "-r", "8000", "-c", "1", cls.long, "synth", "2400", "sine", "440"],
                           check=True)

    def test_progress_on_a_terminal_then_cleared(self):
        controller, terminal = pty.openpty()
        proc = subprocess.Popen([PROGRAM, "--tempo-of", self.long, self.long], stdout=subprocess.PIPE,
                                stderr=terminal)
        os.close(terminal)
        seen = b""
        while True:
            ready, _, _ = select.select([controller], [], [], 60)
            if not ready:
                break
            try:
                chunk = os.read(controller, 4096)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
        out, _ = proc.communicate(timeout=60)
        os.close(controller)
        self.assertEqual(proc.returncode, 0)
        self.assertEqual(out.decode().splitlines(), ["no steady tempo\t" + self.long] * 2)
        if b"finding" in seen:  # work of more than a second on this machine
            self.assertIn(b"finding the tempos: ", seen)
            self.assertTrue(seen.endswith(b"\r\x1b[K"), seen[-40:])

    def test_no_progress_without_a_terminal(self):
        r = run("--tempo-of", self.long)
        self.assertEqual(r.stderr, "")

    def test_ctrl_c_ends_at_once(self):
        proc = subprocess.Popen([PROGRAM, "--tempo-of"] + [self.long] * 8, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        time.sleep(0.3)
        started = time.monotonic()
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=30)
        self.assertLess(time.monotonic() - started, 5.0)
        self.assertEqual(proc.returncode, -signal.SIGINT, err)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
