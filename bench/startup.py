#!/usr/bin/env python3
"""Start-up time (exec to the first window mapped) and resident memory one
second later, for several programs on the current X display, over several runs.

usage: startup.py RUNS NAME=COMMAND [NAME=COMMAND ...]   (run under xvfb-run)
Prints the median of each and the ratios against the first program.
"""
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import time

SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]


def measure(display, command):
    event = (ctypes.c_long * 24)()
    while x11.XPending(display):  # drop what earlier runs left
        x11.XNextEvent(display, event)
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = None
    deadline = start + 10
    while mapped is None and time.perf_counter() < deadline:
        while x11.XPending(display):
            x11.XNextEvent(display, event)
            if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == MAP_NOTIFY:
                mapped = time.perf_counter()
                break
        time.sleep(0.0005)
    time.sleep(1.0)
    rss_kib = 0
    with open(f"/proc/{child.pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss_kib = int(line.split()[1])
    child.send_signal(signal.SIGTERM)
    child.wait(timeout=10)
    if mapped is None:
        raise RuntimeError(f"{command[0]}: no window was mapped")
    return (mapped - start) * 1000.0, rss_kib / 1024.0


def main():
    runs = int(sys.argv[1])
    programs = [arg.split("=", 1) for arg in sys.argv[2:]]
    display = x11.XOpenDisplay(None)
    x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    x11.XFlush(display)
    results = {name: ([], []) for name, _ in programs}
    for _ in range(runs):  # interleaved, so drift hits every program alike
        for name, command in programs:
            ms, mib = measure(display, command.split())
            results[name][0].append(ms)
            results[name][1].append(mib)
    floor_name = programs[0][0]
    floor_ms = statistics.median(results[floor_name][0])
    floor_mib = statistics.median(results[floor_name][1])
    for name, _ in programs:
        ms = statistics.median(results[name][0])
        mib = statistics.median(results[name][1])
        print(f"  {name}: start-up {ms:.1f} ms ({ms / floor_ms:.2f} x {floor_name}), "
              f"resident {mib:.1f} MiB ({mib / floor_mib:.2f} x {floor_name}), median of {runs}")


if __name__ == "__main__":
    main()
