#!/usr/bin/python3
"""Saves under a full disk: the real vexa-monitor program on a private home.

Usage: monitor_full_disk.py VEXA_MONITOR

A limit on the size of the files the program may write (RLIMIT_FSIZE, set in
the child before it starts, with SIGXFSZ ignored so that a write past it
fails with EFBIG, part-way as on a disk that fills) stands in for a full
disk: the users and inputs files and the hit store are larger than the
limit, so their saves and every page of hits fail, while the small hit
index and a new day's tracking-log file can still take some bytes.

1. Runs `run --until-idle` twice on a backlog of many users in many rotated
   files, without a limit, so every state file has a previous generation.
2. Runs `run --until-idle` on a new day's backlog under the limit: it must
   end with a failure status that names the failed saves, leave the state
   files as they were, keep what the hit store held (its index now names the
   pages that failed as missing), and leave only whole lines in the tracking
   log.
3. Runs `run --until-idle` without the limit: it reads the new day's lines
   again (their read positions were never saved), and the tracking log holds
   every line once, alert lines included.
4. A last run finds nothing new.
5. Starts `run` under the limit, feeds it lines until it tells that the hit
   store cannot be written, lifts the limit while it runs (prlimit), feeds
   it more and stops it: the exit save succeeds, the hit store went on with
   the pages after the lift, the tracking log lost only the lines of the
   full spell (told), and the next run finds nothing new.

Exits 0 when every check passed; prints what failed otherwise.
"""

import os
import resource
import signal
import subprocess
import sys
import tempfile
import time

from monitor_end_to_end import (BIG, Generator, activity_count, alert_count, summary_of,
                                wait_for)
from scripted import FAILURES, check, private_env

MONITOR = None
ENV = None
TRIGGER = "Large Downloads"
OTHER_TRIGGERS = ("Blocked Requests", "Adult or Gambling Content", "Long Sessions",
                  "Request Burst")


def monitor(*arguments, expect=0, file_size=None):
    def limit():
        if file_size is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, resource.RLIM_INFINITY))

    result = subprocess.run([MONITOR] + list(arguments), env=ENV, capture_output=True, text=True,
                            timeout=300, preexec_fn=limit)
    check(result.returncode == expect,
          "vexa-monitor %s exited %d (expected %d): %s%s" % (
              " ".join(arguments), result.returncode, expect, result.stdout, result.stderr))
    return result


def lines_of_many_users(generator, count, first_client):
    """Every 25th line a big download; clients spread over many users."""
    return {i: dict(client="10.%d.%d.%d" % ((first_client + i) >> 16 & 255,
                                           (first_client + i) >> 8 & 255, (first_client + i) & 255),
                    **({"size": BIG} if i % 25 == 0 else {}))
            for i in range(count)}


def files_in(folder):
    return {name: open(os.path.join(folder, name), "rb").read()
            for name in sorted(os.listdir(folder))}


def main():
    global MONITOR, ENV
    MONITOR = sys.argv[1]
    home = tempfile.mkdtemp(prefix="vexa-full-disk-")
    ENV = private_env(home, ("logs", "tracking"))
    logs, tracking = os.path.join(home, "logs"), os.path.join(home, "tracking")
    state = os.path.join(home, "state", "Varnex", "Vexa 2.2", "State")

    monitor("input", "add", logs, "--loader", "Squid", "--timer", "100")
    for name, value in (("TrackingLogActivity", "true"), ("TrackingLogAlerts", "true"),
                        ("TrackingLogLocation", tracking), ("PlaySound", "false"),
                        ("PurgeAge", str(7 * 86400 * 1000))):  # the first runs' users stay
        monitor("setting", "set", name, value)
    monitor("trigger", "enable", TRIGGER)
    for other in OTHER_TRIGGERS:
        monitor("trigger", "disable", other)

    # --- Two runs without a limit: many users, many files, stored alert hits.
    generator = Generator(logs, time.time() - 2 * 86400)
    for part in range(150):
        generator.append(8, special=lines_of_many_users(generator, 8, part * 8))
        generator.rotate("%d" % part)
    monitor("run", "--until-idle")
    generator.append(100, special=lines_of_many_users(generator, 100, 5000))
    monitor("run", "--until-idle")
    before = files_in(state)
    for name in ("Default.Users", "Default.Inputs", "Default.Index", "Default.Users.previous",
                 "Default.Inputs.previous", "Default.Hits"):
        check(name in before, "%s saved by the first runs" % name)
    limit = min(len(before.get(name, b"")) for name in ("Default.Users", "Default.Inputs",
                                                         "Default.Hits")) - 1
    check(limit > 2000, "the users, inputs and hits files are larger than the rest: %s" % {
        name: len(data) for name, data in before.items()})
    alerts_before = alert_count(tracking)
    check(alerts_before > 0, "the first runs raised alerts")

    # --- A new day's backlog under the limit.
    generator.time = time.time() - 3600
    day_lines = 3000
    generator.append(day_lines, chunk=500,
                     special=lines_of_many_users(generator, day_lines, 20000))
    full = monitor("run", "--until-idle", expect=1, file_size=limit)
    check("Default.Users" in full.stderr and "Default.Inputs" in full.stderr,
          "the failed saves are told: " + full.stderr)
    check("tracking log" in full.stderr.lower() or "Tracking Log" in full.stderr,
          "the lost tracking-log lines are told: " + full.stderr)
    check(sum(summary_of(full.stdout)[:2]) == day_lines, "the limited run read the new lines: " +
          full.stdout)
    after = files_in(state)
    for name in ("Default.Users", "Default.Inputs", "Default.Users.previous",
                 "Default.Inputs.previous"):
        check(after.get(name) == before.get(name), "%s is as it was before the failed save" % name)
    check(not [name for name in after if name.endswith(".tmp")],
          "no temporary file left: %s" % sorted(after))
    hits_before, hits_after = before.get("Default.Hits", b""), after.get("Default.Hits", b"")
    check(hits_before and hits_after == hits_before,
          "the hit store kept what it had, and no part of a page (%d bytes, %d before)" % (
              len(hits_after), len(hits_before)))
    check(b"Missing" in after.get("Default.Index", b""),
          "the hit index names the pages that failed: %s" % after.get("Default.Index"))
    check("hit store" in full.stderr, "the lost hits are told: " + full.stderr)
    for name in os.listdir(tracking):
        with open(os.path.join(tracking, name), "rb") as f:
            text = f.read()
        check(not text or text.endswith(b"\r\n"), "%s ends with a whole line" % name)

    # --- Room again: the new day's lines are read again, and written once.
    again = monitor("run", "--until-idle")
    check(sum(summary_of(again.stdout)[:2]) == day_lines,
          "the next run read the lines whose positions were not saved: " + again.stdout)
    check(activity_count(tracking) == generator.written,
          "no tracking-log line twice or lost: %d lines for %d" % (activity_count(tracking),
                                                                  generator.written))
    day_alerts = sum(1 for i in range(day_lines) if i % 25 == 0)
    check(alert_count(tracking) == alerts_before + day_alerts,
          "every alert line once: %d, expected %d" % (alert_count(tracking),
                                                      alerts_before + day_alerts))
    hits_now = open(os.path.join(state, "Default.Hits"), "rb").read()
    check(len(hits_now) > len(hits_after) and hits_now[:len(hits_before)] == hits_before,
          "the hit store goes on after the pages it had")
    check("hit store" not in again.stderr and "hit index" not in again.stderr,
          "the index with missing pages reads back: " + again.stderr)
    last = monitor("run", "--until-idle")
    check(summary_of(last.stdout)[:2] == (0, 0), "nothing is read twice: " + last.stdout)

    # --- Room comes back while a run goes on.
    state_now = files_in(state)
    limit = min(len(state_now[name]) for name in ("Default.Users", "Default.Inputs",
                                                  "Default.Hits")) - 1
    errors_path, output_path = os.path.join(home, "run.err"), os.path.join(home, "run.out")
    with open(errors_path, "w") as errors, open(output_path, "w") as output:
        running = subprocess.Popen(
            [MONITOR, "run"], env=ENV, stdout=output, stderr=errors,
            preexec_fn=lambda: (signal.signal(signal.SIGXFSZ, signal.SIG_IGN),
                                resource.setrlimit(resource.RLIMIT_FSIZE,
                                                   (limit, resource.RLIM_INFINITY))))
    told = lambda: "hit store" in open(errors_path).read()
    alerted = lambda: open(output_path).read().count("alert: " + TRIGGER)
    # Parts of 51 lines end with a big download: once its alert is out, the
    # run has taken every line of the part.
    spell = 0
    while not told() and spell < 20:
        generator.append(51, special=lines_of_many_users(generator, 51, 40000 + spell * 51))
        spell += 1
        wait_for(told, 2)
    check(told(), "the run tells that the hit store cannot be written")
    check(wait_for(lambda: alerted() == 3 * spell, 30), "the run took the lines of the full spell")
    spell_lines = spell * 51
    tracked_then = activity_count(tracking)
    resource.prlimit(running.pid, resource.RLIMIT_FSIZE,
                     (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    hits_then = os.path.getsize(os.path.join(state, "Default.Hits"))
    generator.append(200, special=lines_of_many_users(generator, 200, 60000))
    check(wait_for(lambda: activity_count(tracking) >= tracked_then + 200, 60),
          "the run writes the tracking log again once there is room")
    running.send_signal(signal.SIGTERM)
    running.wait(60)
    told_text = open(errors_path).read()
    check(running.returncode == 0, "the run whose exit save found room ended well (%d): %s" % (
        running.returncode, told_text))
    check(told_text.count("hit store") == 1, "the lost hits are told once: " + told_text)
    check(os.path.getsize(os.path.join(state, "Default.Hits")) > hits_then,
          "the hit store goes on in the same run once there is room")
    check(b"Missing" in open(os.path.join(state, "Default.Index"), "rb").read(),
          "the saved index names the pages of the full spell as missing")
    check(activity_count(tracking) == generator.written - spell_lines,
          "the tracking log lost the %d lines of the full spell and nothing else: %d lines for %d"
          % (spell_lines, activity_count(tracking), generator.written))
    after_spell = monitor("run", "--until-idle")
    check(summary_of(after_spell.stdout)[:2] == (0, 0),
          "nothing is read twice after the spell: " + after_spell.stdout)

    if FAILURES:
        print("%d check(s) failed; home kept at %s" % (len(FAILURES), home))
        return 1
    subprocess.run(["rm", "-rf", home])
    print("full disk: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
