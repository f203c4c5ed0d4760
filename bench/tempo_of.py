#!/usr/bin/env python3
"""notravo-table --tempo-of end to end and its parts, on a 4-minute WAV and
MP3 made from a rendered song, as seconds of audio per second of processor
time against decoding the same file alone in the same run; and the peak
memory of a 4-minute and a 60-minute file.

usage: tempo_of.py BUILD_DIR
"""

import os
import resource
import subprocess
import sys
import tempfile

build = sys.argv[1]
table = os.path.join(build, "cli", "notravo-table")
parts = os.path.join(build, "bench", "tempo_of_parts")
here = os.path.dirname(os.path.abspath(__file__))


def child_run(cmd):
    """(processor seconds, peak resident MiB, stdout) of one child process."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    pid = os.fork()
    if pid == 0:
        fd = os.open(os.path.join(work, "out.txt"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        os.dup2(fd, 1)
        os.execv(cmd[0], cmd)
    _, status, usage = os.wait4(pid, 0)
    assert os.waitstatus_to_exitcode(status) == 0, cmd
    with open(os.path.join(work, "out.txt")) as f:
        out = f.read()
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, out


def best(cmd, rounds=5):
    runs = [child_run(cmd) for _ in range(rounds)]
    return min(r[0] for r in runs), max(r[1] for r in runs), runs[0][2]


work = tempfile.mkdtemp(prefix="notravo-tempo-bench-")
subprocess.run([sys.executable, os.path.join(here, "..", "tests", "recording", "make_recordings.py"),
                work, "--only", "rock-100"], check=True)
song = os.path.join(work, "rock-100.wav")
wav4 = os.path.join(work, "four-minutes.wav")
mp34 = os.path.join(work, "four-minutes.mp3")
wav60 = os.path.join(work, "sixty-minutes.wav")
# Twelve whole bars (28.8 s at 100 BPM) looped, so the loop keeps the beat.
subprocess.run(["sox", song, wav4, "trim", "0", "28.8", "repeat", "8", "trim", "0", "240"], check=True)
subprocess.run(["lame", "--quiet", "-b", "192", wav4, mp34], check=True)
subprocess.run(["sox", wav4, wav60, "repeat", "14"], check=True)

print("Seconds of audio per second of processor time (best of 5), against decoding alone:")
for name, path in (("4-minute WAV", wav4), ("4-minute MP3", mp34)):
    decode, _, _ = best([parts, "decode", path])
    whole, _, _ = best([table, "--tempo-of", path])
    estimate = min(float(child_run([parts, "estimate", path])[2].split()[0]) for _ in range(5))
    print(f"  {name}: decoding alone {240 / decode:8.0f} x real time; "
          f"the estimator alone {240 / estimate:8.0f} x; --tempo-of end to end {240 / whole:8.0f} x "
          f"({whole / decode:.2f} times the decoding's processor time)")

print("Peak resident memory of notravo-table --tempo-of:")
_, rss4, _ = best([table, "--tempo-of", wav4], rounds=1)
_, rss60, _ = best([table, "--tempo-of", wav60], rounds=1)
print(f"  4-minute WAV {rss4:.1f} MiB, 60-minute WAV {rss60:.1f} MiB ({rss60 / rss4:.2f} times)")
web = os.path.join(build, "web")
if os.path.exists(os.path.join(web, "notravo-recording.wasm")):
    print("The page's read of the same songs in headless Chromium:")
    subprocess.run(["node", os.path.join(here, "web_recording_bench.js"), web, wav4, mp34], check=True)
subprocess.run(["rm", "-rf", work])
