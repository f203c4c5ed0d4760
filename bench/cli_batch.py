#!/usr/bin/env python3
"""notravo-table's batch mode against printf, measured in the same run.

usage: cli_batch.py BUILD [TEMPOS] [REPETITIONS]

Times `seq 1 TEMPOS | notravo-table - --unit ms --format csv > /dev/null`
and the same rows written by printf("%.2f") from a plain C++ loop
(cli_printf_baseline), alternating, and prints the medians, the values
written per second and their ratio. Then compares the two outputs row by row.
"""
import statistics
import subprocess
import sys
import time

build = sys.argv[1]
tempos = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 3
table = f"{build}/cli/notravo-table"
baseline = f"{build}/bench/cli_printf_baseline"
values = tempos * 27

commands = {
    "notravo-table": f"seq 1 {tempos} | {table} - --unit ms --format csv > /dev/null",
    "printf loop": f"{baseline} {tempos} > /dev/null",
}
times = {name: [] for name in commands}
for _ in range(repetitions):
    for name, command in commands.items():
        start = time.perf_counter()
        subprocess.run(["bash", "-o", "pipefail", "-c", command], check=True)
        times[name].append(time.perf_counter() - start)

median = {name: statistics.median(t) for name, t in times.items()}
for name, seconds in median.items():
    print(f"  {name}: {seconds:.3f} s for {values} values, "
          f"{values / seconds / 1e6:.1f} million values per second (median of {repetitions})")
print(f"  notravo-table / printf loop = {median['notravo-table'] / median['printf loop']:.2f}")
subprocess.run(["bash", "-o", "pipefail", "-c",
                f"seq 1 {tempos} | {table} - --unit ms --format csv | {baseline} {tempos} --compare"],
               check=True)
