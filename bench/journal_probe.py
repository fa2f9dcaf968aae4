#!/usr/bin/env python3
"""Watches the save's write-ahead log through a long headless autoplay, then times the start of
the game after it was killed mid-play.

    python3 bench/journal_probe.py [--binary build/ropeteam] [--attempts 500] [--kills 5]

Prints the largest size the -wal file reached (sampled every half millisecond, so a peak is
missed by at most a few pages), the start-up time after each kill -9 (a one-frame headless run on
the killed save) beside the same start on a fresh save, and fails (exit 1) when the log passed
4 MB or a start after a kill took 100 ms or more.
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

WAL_LIMIT = 4 * 1024 * 1024
START_LIMIT_S = 0.100


def wal_size(prefs):
    try:
        return os.stat(prefs + "-wal").st_size
    except FileNotFoundError:
        return 0


def autoplay(binary, prefs, attempts):
    return [binary, "--headless", "--autoplay", "--attempts", str(attempts), "--prefs", prefs]


def watch(binary, prefs, attempts):
    """Runs the autoplay to its end; returns (peak wal bytes, exit code, seconds)."""
    start = time.monotonic()
    child = subprocess.Popen(autoplay(binary, prefs, attempts), stdout=subprocess.DEVNULL)
    peak = 0
    while child.poll() is None:
        peak = max(peak, wal_size(prefs))
        time.sleep(0.0005)
    return peak, child.returncode, time.monotonic() - start


def start_time(binary, prefs, runs=3):
    """Best of a few one-frame headless starts on the save at prefs, in seconds."""
    best = None
    for _ in range(runs):
        start = time.monotonic()
        subprocess.run([binary, "--headless", "--frames", "1", "--prefs", prefs], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        elapsed = time.monotonic() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/ropeteam")
    parser.add_argument("--attempts", type=int, default=500)
    parser.add_argument("--kills", type=int, default=5)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    random.seed(args.seed)
    failed = False
    with tempfile.TemporaryDirectory(prefix="journal-probe-") as folder:
        prefs = os.path.join(folder, "prefs.sqlite")
        peak, code, seconds = watch(args.binary, prefs, args.attempts)
        print(f"autoplay of {args.attempts} attempts: {seconds:.1f} s, exit {code}, "
              f"largest -wal {peak} bytes ({peak / 1048576:.2f} MiB; limit 4 MiB)")
        failed |= code != 0 or peak > WAL_LIMIT

        fresh = os.path.join(folder, "fresh.sqlite")
        baseline = start_time(args.binary, fresh)
        print(f"start on a fresh save: {baseline * 1000:.1f} ms")
        for kill in range(args.kills):
            killed = os.path.join(folder, f"killed{kill}.sqlite")
            child = subprocess.Popen(autoplay(args.binary, killed, 1000), stdout=subprocess.DEVNULL)
            # Kill at a random moment, preferably with the log large.
            deadline = time.monotonic() + random.uniform(1.0, 4.0)
            largest = 0
            while time.monotonic() < deadline:
                largest = max(largest, wal_size(killed))
                time.sleep(0.0005)
            at_kill = wal_size(killed)
            child.send_signal(signal.SIGKILL)
            child.wait()
            elapsed = start_time(args.binary, killed, runs=1)
            print(f"start after kill -9 #{kill + 1} (-wal {at_kill} bytes at the kill, "
                  f"{largest} at most before): {elapsed * 1000:.1f} ms")
            failed |= elapsed >= START_LIMIT_S
    print("FAILED" if failed else "ok")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
