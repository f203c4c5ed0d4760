#!/usr/bin/env python3
"""The cost of following under a storm, beside the idle follower's.

On a private JACK server (tests/follow/jack_test_server.py, dummy backend at
48000 Hz), each program follows a MIDI clock input: idle (nothing connected,
nothing arriving), then fed by jack_clock_sender with a tick on every frame,
48,000 ticks a second, a storm the follower refuses throughout. The cost is
the CPU time of all the follower's threads (from /proc/PID/task/*/schedstat,
in nanoseconds) over a wall-clock window, as a share of one core; the ratio
storm / idle is taken within the same run.

usage: follow_cost.py BUILD_DIR
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "follow"))
from jack_test_server import JackTestServer  # noqa: E402

RATE = 48000
STORM_BPM = 120000  # 24 ticks a beat, 2000 beats a second: a tick on every frame
SETTLE = 2.0        # seconds before measuring: connected, the storm under way
WINDOW = 4.0        # seconds measured
RUNS = 3


def cpu_ns(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def share_of_a_core(args, env):
    follower = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE)
        if follower.poll() is not None:
            raise RuntimeError(f"{args[0]} ended early ({follower.returncode})")
        start, began = cpu_ns(follower.pid), time.monotonic()
        time.sleep(WINDOW)
        used, elapsed = cpu_ns(follower.pid) - start, time.monotonic() - began
    finally:
        follower.terminate()
        follower.wait()
    return used / (elapsed * 1e9)


def storm_sender(build, env):
    beats = int((SETTLE + WINDOW + 2) * STORM_BPM / 60)
    sender = subprocess.Popen([os.path.join(build, "bench", "bench_clock_sender"), "--bpm",
                               str(STORM_BPM), "--beats", str(beats)], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ready = sender.stdout.readline().decode().split()
    if len(ready) != 2 or ready[0] != "ready":
        sender.kill()
        raise RuntimeError("the clock sender did not start")
    return sender, ready[1]


def measure(build, name, command, env):
    idle, storm = [], []
    for _ in range(RUNS):
        idle.append(share_of_a_core(command("midi-clock"), env))
        sender, port = storm_sender(build, env)
        try:
            storm.append(share_of_a_core(command("midi-clock=" + port), env))
        finally:
            sender.kill()
            sender.wait()
    idle_m, storm_m = statistics.median(idle), statistics.median(storm)
    print(f"  {name}: storm {100 * storm_m:.2f} % of a core, idle {100 * idle_m:.2f} %;"
          f" storm / idle = {storm_m / idle_m:.1f}")


def main():
    build = sys.argv[1]
    try:
        server = JackTestServer(RATE)
    except (RuntimeError, OSError) as error:
        print(f"  skipped: no JACK test server ({error})")
        return 0
    try:
        with tempfile.TemporaryDirectory() as runtime:
            env = dict(server.env, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen")
            table = os.path.join(build, "cli", "notravo-table")
            measure(build, "notravo-table --follow",
                    lambda target: [table, "--follow", target], env)
            window = os.path.join(build, "notravo")
            if os.path.exists(window):
                measure(build, "notravo --follow (offscreen)",
                        lambda target: [window, "--follow", target], env)
    finally:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
