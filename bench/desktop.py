#!/usr/bin/env python3
"""The desktop program on a busy day's state.

Usage: desktop.py [--bin DIR] [--lines N]

Generates a Squid backlog of N lines (LogGenerator, seed 7; default
1 000 000, ending now), works it off with `vexa-monitor run --until-idle` on a
private home with the shipped defaults, then runs DesktopBench (offscreen) on
that home: start-up to the notification icon with the state restored, the
median status-window refresh, and the idle program's CPU use. Goals: refresh
at most 10 ms, idle CPU at most 1 % of a core, start-up at most 1.5 s.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pipeline import private_env  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                      "release", "bin"))
    parser.add_argument("--lines", type=int, default=1_000_000)
    args = parser.parse_args()
    bindir = os.path.abspath(args.bin)
    scratch = tempfile.mkdtemp(prefix="vexa-desktop-bench.")
    try:
        home = os.path.join(scratch, "home")
        logs = os.path.join(scratch, "logs")
        os.makedirs(logs)
        env = private_env(home)
        env["QT_QPA_PLATFORM"] = "offscreen"
        subprocess.run([os.path.join(bindir, "LogGenerator"), "--format", "squid", "--lines",
                        str(args.lines), "--seed", "7", "--out",
                        os.path.join(logs, "access.log")], check=True, env=env)
        monitor = os.path.join(bindir, "vexa-monitor")
        subprocess.run([monitor, "input", "add", logs, "--loader", "Squid"], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        subprocess.run([monitor, "setting", "set", "PlaySound", "false"], check=True, env=env)
        subprocess.run([monitor, "run", "--until-idle"], check=False, env=env,
                       stdout=subprocess.DEVNULL)
        result = subprocess.run([os.path.join(bindir, "DesktopBench")], env=env,
                                capture_output=True, text=True)
        sys.stdout.write(result.stdout)
        if result.returncode != 0:
            sys.stderr.write(result.stderr[-2000:])
            return 1
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
