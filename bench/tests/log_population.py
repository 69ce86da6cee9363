#!/usr/bin/python3
"""The log generator's population shape, checked through the real programs.

Usage: log_population.py LOG_GENERATOR VEXA_MONITOR

1. `--users 40 --list` names 40 people with distinct names and addresses,
   among them those who trip the shipped triggers.
2. A Squid backlog of that population: every line's client and user are one
   of the listed pairs (each name always at its own address), nearly all of
   them appear, the lines span a working day that ends now, in time order,
   and a good share of them are CONNECT tunnels. Live lines of the same seed
   come from the same people.
3. vexa-monitor with the shipped profiles and triggers, run on the backlog
   and then on the live lines (a sliding window counts only hits near the
   clock, so the polling script's burst trips its trigger there): each
   shipped trigger raises alerts, and only against the people whose habits
   it is about.

Exits 0 when every check passed; prints what failed otherwise.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app",
                                "tests"))
from scripted import FAILURES, check, private_env  # noqa: E402

USERS = 40
SEED = "3"
LINES = 60000

# Trigger name -> the habit (LogGenerator --list) of everyone it may name.
TRIGGERS = {
    "Blocked Requests": "adult",
    "Adult or Gambling Content": ("adult", "gambling"),
    "Large Downloads": "downloads",
    "Request Burst": "bursts",
    "Long Sessions": "marathon",
}


def run(argv, env=None, timeout=300):
    done = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout)
    check(done.returncode == 0, "%s exited %d: %s%s" % (" ".join(argv), done.returncode,
                                                        done.stdout[-2000:], done.stderr[-2000:]))
    return done.stdout


def squid_client_and_user(line):
    fields = line.split()
    # The user runs from field 7 to the third-last field.
    return fields[2], " ".join(fields[7:-2])


def main(generator, monitor):
    home = tempfile.mkdtemp(prefix="vexa-population-")
    env = private_env(home, ("logs", "live"))

    # 1. The people.
    people = {}
    habits = {}
    for row in run([generator, "--users", str(USERS), "--list", "--seed", SEED]).splitlines():
        name, address, habit = row.split(" ")
        people[name] = address
        habits[name] = set(habit.split(","))
    check(len(people) == USERS, "--list named %d people, not %d" % (len(people), USERS))
    check(len(set(people.values())) == USERS, "two people share an address")
    for habit in ("adult", "gambling", "downloads", "bursts", "marathon"):
        check(any(habit in h for h in habits.values()), "nobody has the habit %s" % habit)

    # 2. The backlog.
    backlog = os.path.join(home, "logs", "access.log")
    before = time.time()
    run([generator, "--format", "squid", "--users", str(USERS), "--seed", SEED, "--lines",
         str(LINES), "--out", backlog])
    with open(backlog, encoding="ascii") as f:
        lines = f.read().splitlines()
    check(len(lines) == LINES, "the backlog has %d lines, not %d" % (len(lines), LINES))
    seen = set()
    strangers = set()
    times = [float(line.split()[0]) for line in lines]
    for line in lines:
        client, user = squid_client_and_user(line)
        seen.add(user)
        if people.get(user) != client:
            strangers.add((user, client))
    check(not strangers, "lines of people not listed: %s" % sorted(strangers)[:5])
    check(len(seen) >= USERS - 2, "only %d of %d people browsed" % (len(seen), USERS))
    check(times == sorted(times), "the backlog is not in time order")
    check(times[-1] <= time.time() + 0.001 and times[-1] >= before - 60,
          "the backlog ends at %.3f, not now" % times[-1])
    check(times[-1] - times[0] > 8 * 3600, "the backlog spans %.1f hours, not a working day"
          % ((times[-1] - times[0]) / 3600))
    connects = sum(" CONNECT " in line for line in lines)
    check(0.4 * LINES < connects < 0.9 * LINES, "%d CONNECT lines in %d" % (connects, LINES))

    live = os.path.join(home, "live", "access.log")
    run([generator, "--format", "squid", "--users", str(USERS), "--seed", SEED, "--rate", "500",
         "--seconds", "3", "--out", live])
    with open(live, encoding="ascii") as f:
        live_pairs = {squid_client_and_user(line) for line in f}
    check(len(live_pairs) > 5 and all(people.get(u) == c for c, u in live_pairs),
          "live lines of people not listed: %s" % sorted(live_pairs)[:5])

    # 3. The shipped triggers.
    def monitor_command(*words):
        return run([monitor] + list(words), env)

    monitor_command("input", "add", os.path.dirname(backlog), "--loader", "Squid")
    monitor_command("setting", "set", "PlaySound", "false")
    output = monitor_command("run", "--until-idle")
    os.rename(live, os.path.join(home, "logs", "live.log"))
    output += monitor_command("run", "--until-idle")
    raised = {}
    for match in re.finditer(r"^alert: (.+?) \[\w+\] (\S+)", output, re.M):
        raised.setdefault(match.group(1), set()).add(match.group(2))
    for trigger, allowed in TRIGGERS.items():
        allowed = {allowed} if isinstance(allowed, str) else set(allowed)
        users = raised.get(trigger, set())
        check(users, "no %s alert; raised: %s" % (trigger, sorted(raised)))
        wrong = {u for u in users if not habits.get(u, set()) & allowed}
        check(not wrong, "%s alerts against %s" % (trigger, sorted(wrong)))

    if FAILURES:
        print("%d checks failed; files kept in %s" % (len(FAILURES), home))
        return 1
    subprocess.run(["rm", "-rf", home])
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
