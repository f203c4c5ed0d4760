#!/usr/bin/env python3
"""A JACK server of a test's own: dummy backend, no realtime, stopped cleanly.

JACK registers every server by name in one registry per machine, eight
entries in all, and a server that is killed instead of stopped leaves its
entry behind; only a later server of the same name reclaims it. So a test
server takes one of a few fixed names, each guarded by a lock held for the
server's life (two runs at once never share a name, and a name left behind
by a crash is reclaimed by the next run), and the server gets SIGTERM, never
SIGKILL, even when the test that started it is killed.

As a module: JackTestServer(). As a program (for tests in other languages):
prints the server's name once it answers, and stops it when standard input
ends or on SIGTERM.
"""
import contextlib
import fcntl
import os
import signal
import subprocess
import sys
import tempfile
import time

SLOTS = 4
LOCK_DIR = "/dev/shm"  # where JACK's own registry lives: one machine, one set of names
REGISTRY = os.path.join(LOCK_DIR, "jack-shm-registry")
WAIT = 20  # seconds: a generous bound on a hang, never a measure of speed


class JackTestServer:
    def __init__(self, rate=48000):
        self.lock, slot = _take_slot()
        self.name = f"notravo-test-{slot}"
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_AUDIO_RESERVATION="1")
        said = self._start(rate)
        if said is not None and "Too many servers" in said and not _any_jackd_alive():
            # Every entry belongs to a server that is gone. JACK has no working
            # way to clear them (this jackd refuses its --replace-registry),
            # and with no server running the registry holds nothing of use.
            with contextlib.suppress(FileNotFoundError):
                os.unlink(REGISTRY)
            said = self._start(rate)
        if said is not None:
            self.stop()
            raise RuntimeError(_why_not_started(self.name, said))

    def _start(self, rate):
        """Starts the server; None once it answers, else what jackd said."""
        self.log = tempfile.TemporaryFile()
        # setpriv: the server is sent SIGTERM if whoever started it dies first.
        self.process = subprocess.Popen(
            ["setpriv", "--pdeathsig", "TERM", "--", "jackd", "--no-realtime", "-n", self.name,
             "-d", "dummy", "-r", str(rate), "-p", "256"],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + WAIT
        while subprocess.run(["jack_lsp"], env=self.env, capture_output=True).returncode != 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                said = self._said()
                self._end_process()
                self.log.close()
                return said
            time.sleep(0.1)
        return None

    def _said(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def stop(self):
        self._end_process()
        self.log.close()
        if self.lock is not None:
            os.close(self.lock)
            self.lock = None

    def _end_process(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def _take_slot():
    for slot in range(SLOTS):
        path = os.path.join(LOCK_DIR, f"notravo-jack-test-{slot}.lock")
        fd = os.open(path, os.O_RDONLY | os.O_CREAT | os.O_CLOEXEC, 0o644)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return fd, slot
        except BlockingIOError:
            os.close(fd)
    raise RuntimeError(f"{SLOTS} JACK test servers are running already on this machine")


def _any_jackd_alive():
    """Whether a JACK server process runs here (a zombie is not one)."""
    for entry in os.scandir("/proc"):
        if entry.name.isdigit():
            try:
                with open(os.path.join(entry.path, "stat")) as stat:
                    name, _, rest = stat.read().partition("(")[2].rpartition(")")
            except OSError:
                continue  # gone meanwhile
            if name in ("jackd", "jackdmp") and not rest.lstrip().startswith("Z"):
                return True
    return False


def _why_not_started(name, said):
    lines = [f"the test's JACK server {name} did not start; jackd said:", said.strip()]
    if "Too many servers" in said:
        lines.append("JACK's registry is full: servers that were killed rather than stopped "
                     f"are still registered in {REGISTRY}, which is left alone while a "
                     "JACK server runs. With none running, removing that file clears them.")
    return "\n".join(lines)


def main():
    def end(*_):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, end)
    try:
        server = JackTestServer()
    except RuntimeError as error:
        print(error, file=sys.stderr)
        return 1
    try:
        print(server.name, flush=True)
        while sys.stdin.buffer.read1(4096):
            pass
    finally:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
