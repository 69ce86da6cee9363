#!/usr/bin/python3
"""End to end: the real vexa-monitor program on a private home.

Usage: monitor_end_to_end.py VEXA_MONITOR SMTP_FIXTURE

1. Configures the program through its commands: one input following a log
   folder (Squid loader, 100 ms timer), the e-mail relay (a loopback SMTP
   server), the tracking log, a trigger's e-mail.
2. Runs `run` while a generator appends Squid lines to the folder, rotating
   the log in the middle; stops it with SIGTERM once every line was taken,
   and checks the summary line, the tracking log, the alert e-mail and that
   a second instance is refused meanwhile.
3. Appends more lines (and rotates again) while the program is stopped, and
   runs `run --until-idle`: it must read exactly the new lines.
4. Appends a backlog, stops `run` with SIGHUP (its terminal closed) as soon
   as it has begun on it, and runs `run --until-idle`: the two runs count
   every line once.
5. Runs `run --until-idle` on new lines with its output going to a reader
   that has quit: it still takes every line and saves, so the next run
   finds nothing new.
6. Kills `run` outright (SIGKILL) in the middle of a backlog: the next run
   reads again what followed the last save, the tracking log holds every
   line once, and the alert e-mail sent before the kill is not sent again.
7. Points the e-mail at a relay that never answers and raises more alerts
   than the e-mail queue holds: the e-mails that find no room are told. The
   run starts with SIGHUP ignored (as under nohup) and outlives a hang-up.

Exits 0 when every check passed; prints what failed otherwise.
"""

import glob
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from scripted import FAILURES, check, private_env

MONITOR = None
ENV = None


def monitor(*arguments, expect=0):
    result = subprocess.run([MONITOR] + list(arguments), env=ENV, capture_output=True, text=True,
                            timeout=120)
    check(result.returncode == expect,
          "vexa-monitor %s exited %d (expected %d): %s%s" % (
              " ".join(arguments), result.returncode, expect, result.stdout, result.stderr))
    return result


# --- Squid's native log lines -------------------------------------------------

CLIENTS = ["10.0.0.%d" % n for n in range(1, 6)]
SITES = ["http://www.example.com/index.html", "http://news.example.org/today",
         "http://cdn.example.net/lib.js", "http://www.example.com/logo.png"]


class Generator:
    """Writes numbered Squid lines; every line is unique, so a line read twice
    shows as an extra hit."""

    def __init__(self, folder, start_time):
        self.folder = folder
        self.time = start_time
        self.written = 0

    def line(self, url=None, client=None, size=None):
        n = self.written
        self.time += 0.01
        self.written += 1
        client = client or CLIENTS[n % len(CLIENTS)]
        url = url or ("%s?n=%d" % (SITES[n % len(SITES)], n))
        size = size if size is not None else 1000 + n % 500
        return "%.3f %6d %s TCP_MISS/200 %d GET %s - DIRECT/192.0.2.%d text/html\n" % (
            self.time, 20 + n % 80, client, size, url, 1 + n % 200)

    def append(self, count, chunk=50, pause=0.0, special=None):
        path = os.path.join(self.folder, "access.log")
        done = 0
        while done < count:
            lines = []
            for _ in range(min(chunk, count - done)):
                if special and done in special:
                    lines.append(self.line(**special[done]))
                else:
                    lines.append(self.line())
                done += 1
            with open(path, "a") as f:
                f.write("".join(lines))
            if pause:
                time.sleep(pause)

    def rotate(self, suffix):
        os.rename(os.path.join(self.folder, "access.log"),
                  os.path.join(self.folder, "access.log." + suffix))


# --- Reading the results -----------------------------------------------------

def tracking_lines(folder):
    lines = []
    for name in sorted(glob.glob(os.path.join(folder, "**", "*"), recursive=True)):
        if os.path.isfile(name):
            with open(name, errors="replace") as f:
                lines += [l for l in f.read().splitlines() if l and not l.startswith("#")]
    return lines


def activity_count(folder):
    # Eleven tab-separated fields; the sixth (x-alert) is "-" on activity lines.
    return sum(1 for l in tracking_lines(folder) if l.split("\t")[5:6] == ["-"])


def alert_count(folder):
    return sum(1 for l in tracking_lines(folder) if l.split("\t")[5:6] not in (["-"], []))


def tracking_size(folder):
    return sum(os.path.getsize(name) for name in glob.glob(os.path.join(folder, "**", "*"),
                                                            recursive=True)
               if os.path.isfile(name))


def wait_for(predicate, timeout, step=0.1):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


SUMMARY = re.compile(r"^hits: (\d+) accepted, (\d+) filtered; alerts: (\d+); issues: (\d+)$",
                     re.M)


def summary_of(output):
    found = SUMMARY.search(output)
    check(found is not None, "summary line in: " + output)
    return tuple(int(x) for x in found.groups()) if found else (-1, -1, -1, -1)


# The shipped trigger this test drives: a single hit of more than 100 MB.
TRIGGER = "Large Downloads"
OTHER_TRIGGERS = ("Blocked Requests", "Adult or Gambling Content", "Long Sessions",
                  "Request Burst")
BIG = 200 * 1024 * 1024
# Line number -> what is special about it; two users download big files.
SPECIAL = {100: dict(size=BIG, client="10.0.0.9"), 450: dict(size=BIG, client="10.0.0.8")}
SPECIAL_SECOND = {50: dict(size=BIG, client="10.0.0.7")}


def main():
    global MONITOR, ENV
    MONITOR, fixture = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp(prefix="vexa-e2e-")
    ENV = private_env(home, ("logs", "tracking", "smtp"))
    logs, tracking, smtp_folder = (os.path.join(home, s) for s in ("logs", "tracking", "smtp"))

    smtp = subprocess.Popen(["/usr/bin/python3", fixture, smtp_folder])
    try:
        check(wait_for(lambda: os.path.exists(os.path.join(smtp_folder, "port")), 20),
              "SMTP fixture started")
        with open(os.path.join(smtp_folder, "port")) as f:
            port = f.read().strip()
        run_scenario(home, logs, tracking, smtp_folder, port)
    finally:
        open(os.path.join(smtp_folder, "stop"), "w").close()
        try:
            smtp.wait(10)
        except subprocess.TimeoutExpired:
            smtp.kill()
    if FAILURES:
        print("%d check(s) failed; home kept at %s" % (len(FAILURES), home))
        return 1
    subprocess.run(["rm", "-rf", home])
    print("end-to-end: all checks passed")
    return 0


def run_scenario(home, logs, tracking, smtp_folder, port):
    # --- Configuration through the commands.
    monitor("input", "add", expect=2)  # usage error
    monitor("input", "add", logs, "--loader", "Squid", "--timer", "100")
    listed = monitor("input", "list").stdout
    check(logs in listed and "loader=Squid" in listed and "timer=100" in listed,
          "input list shows the input: " + listed)
    for name, value in (("Emails.Server", "127.0.0.1"), ("Emails.Port", port),
                        ("Emails.Sender", "vexa@example.com"), ("TrackingLogActivity", "true"),
                        ("TrackingLogAlerts", "true"), ("TrackingLogLocation", tracking),
                        ("PlaySound", "false")):
        monitor("setting", "set", name, value)
        check(monitor("setting", "get", name).stdout.strip() == value, "setting " + name)
    monitor("setting", "set", "Emails.Port", "99999", expect=1)
    triggers = monitor("trigger", "list").stdout
    check(TRIGGER in triggers, "trigger list names %s: %s" % (TRIGGER, triggers))
    monitor("trigger", "enable", TRIGGER)
    for other in OTHER_TRIGGERS:
        monitor("trigger", "disable", other)
    monitor("trigger", "disable", "No Such Trigger", expect=1)
    monitor("trigger", "notify", TRIGGER, "--to", "not an address", expect=2)
    monitor("trigger", "notify", TRIGGER, "--to", "admin@example.com;audit@example.com")
    check("notify=admin@example.com;audit@example.com" in monitor("trigger", "list").stdout,
          "trigger notify recorded")

    # --- First run: follows the folder while the generator writes and rotates.
    generator = Generator(logs, time.time() - 60)
    running = subprocess.Popen([MONITOR, "run"], env=ENV, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    writer = threading.Thread(target=lambda: (
        generator.append(600, chunk=40, pause=0.02, special=SPECIAL),
        generator.rotate("1"),
        generator.append(400, chunk=40, pause=0.02)))
    writer.start()
    writer.join()
    first = generator.written
    check(wait_for(lambda: activity_count(tracking) >= first, 60),
          "tracking log reached %d activity lines (has %d)" % (first, activity_count(tracking)))
    refused = monitor("input", "list", expect=1)
    check("already running" in refused.stderr, "second instance refused: " + refused.stderr)
    running.send_signal(signal.SIGTERM)
    out, err = running.communicate(timeout=60)
    check(running.returncode == 0, "run ended cleanly (%d): %s" % (running.returncode, err))
    accepted, filtered, alerts, issues = summary_of(out)
    check(accepted + filtered == first, "first run counted %d+%d hits, wrote %d" % (
        accepted, filtered, first))
    check(alerts == 2, "first run raised 2 alerts, not %d" % alerts)
    check(out.count("alert: " + TRIGGER) == 2, "two alert lines printed: " + out)
    check(issues == 0, "first run had no issues: %s" % err)
    check(activity_count(tracking) == first, "one activity line per line written")
    check(alert_count(tracking) == 2, "two alert lines in the tracking log, not %d" %
          alert_count(tracking))
    check(wait_for(lambda: os.path.exists(os.path.join(smtp_folder, "msg-0002.eml")), 10),
          "both alert e-mails arrived")
    message = open(os.path.join(smtp_folder, "msg-0001.eml"), errors="replace").read() \
        if os.path.exists(os.path.join(smtp_folder, "msg-0001.eml")) else ""
    check("Vexa alert: " + TRIGGER in message, "alert e-mail subject: " + message[:400])
    envelope = open(os.path.join(smtp_folder, "msg-0001.env")).read() if os.path.exists(
        os.path.join(smtp_folder, "msg-0001.env")) else ""
    check("RCPT admin@example.com" in envelope and "RCPT audit@example.com" in envelope,
          "e-mail to both recipients: " + envelope)

    # --- Second run: continues where the first stopped.
    generator.append(300, chunk=100, special=SPECIAL_SECOND)
    generator.rotate("2")
    generator.append(200, chunk=100)
    second = generator.written - first
    result = monitor("run", "--until-idle")
    accepted, filtered, alerts, issues = summary_of(result.stdout)
    check(accepted + filtered == second, "second run counted %d+%d hits, %d were new: %s%s" % (
        accepted, filtered, second, result.stdout, result.stderr))
    check(issues == 0, "second run had no issues: " + result.stderr)
    check(activity_count(tracking) == generator.written, "no line read twice: %d lines for %d" % (
        activity_count(tracking), generator.written))
    check(alerts == 1, "second run raised 1 new alert, not %d: %s" % (alerts, result.stdout))
    check(alert_count(tracking) == 3, "three alert lines in all, not %d" % alert_count(tracking))
    check(wait_for(lambda: os.path.exists(os.path.join(smtp_folder, "msg-0003.eml")), 10),
          "third alert e-mail arrived")

    # --- Third run: stopped in the middle of a backlog. What its input had
    # read but not yet taken in is counted before it ends, so together with
    # the run that finishes the backlog every line counts once.
    backlog = 60000
    size_before = tracking_size(tracking)
    generator.append(backlog, chunk=5000)
    running = subprocess.Popen([MONITOR, "run"], env=ENV, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    check(wait_for(lambda: tracking_size(tracking) > size_before, 60, step=0.005),
          "the third run began on the backlog")
    running.send_signal(signal.SIGHUP)  # its terminal closed
    out, err = running.communicate(timeout=60)
    check(running.returncode == 0, "third run ended cleanly (%d): %s" % (running.returncode, err))
    stopped = sum(summary_of(out)[:2])
    result = monitor("run", "--until-idle")
    resumed = sum(summary_of(result.stdout)[:2])
    check(stopped + resumed == backlog, "stopped and resumed runs counted %d+%d of %d lines" % (
        stopped, resumed, backlog))
    check(activity_count(tracking) == generator.written, "no line lost or read twice: %d lines "
          "for %d" % (activity_count(tracking), generator.written))
    if not 0 < stopped < backlog:
        print("note: the stop came at %d of %d lines, not in the middle" % (stopped, backlog))

    # --- Fourth run: its output goes to a reader that has quit.
    generator.append(2000, chunk=500)
    reader, writer_end = os.pipe()
    os.close(reader)
    orphaned = subprocess.run([MONITOR, "run", "--until-idle"], env=ENV, stdout=writer_end,
                              stderr=subprocess.PIPE, text=True, timeout=120)
    os.close(writer_end)
    check(orphaned.returncode == 0, "a run writing to a gone reader ended cleanly (%d): %s" % (
        orphaned.returncode, orphaned.stderr))
    result = monitor("run", "--until-idle")
    check(summary_of(result.stdout)[:2] == (0, 0), "that run took and saved every line: " +
          result.stdout)
    check(activity_count(tracking) == generator.written, "no line lost or read twice after it: "
          "%d lines for %d" % (activity_count(tracking), generator.written))

    # --- A run killed outright (a crash) in the middle of a backlog: the next
    # run reads again what followed the last save, and the tracking log
    # first takes back what it wrote since, so every line is in it once. The
    # alert e-mail the killed run sent is not sent again.
    generator.append(60000, chunk=5000, special={10: dict(size=BIG, client="10.0.9.9")})
    mailed_marks = os.path.join(home, "state", "Varnex", "Vexa 2.2", "State", "Default.Mailed")
    running = subprocess.Popen([MONITOR, "run"], env=ENV, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    check(wait_for(lambda: os.path.exists(mailed_marks) and os.path.getsize(mailed_marks) > 0, 60,
                   step=0.005), "the killed run mailed the alert of its backlog")
    running.kill()
    running.wait(30)
    check(wait_for(lambda: os.path.exists(os.path.join(smtp_folder, "msg-0004.eml")), 10),
          "the relay has that e-mail")
    monitor("run", "--until-idle")
    check(activity_count(tracking) == generator.written, "no line lost or written twice after a "
          "crash: %d lines for %d" % (activity_count(tracking), generator.written))
    check(alert_count(tracking) == 4, "the alert line once after a crash, %d in all" %
          alert_count(tracking))
    check(not os.path.exists(os.path.join(smtp_folder, "msg-0005.eml")),
          "the alert e-mail was not sent again after the crash")
    check(os.path.getsize(mailed_marks) == 0, "the marks went with the save of a run that caught up")

    # --- Fifth run: a relay that takes connections and never answers.
    silent = socket.socket()
    silent.bind(("127.0.0.1", 0))
    silent.listen(64)
    monitor("setting", "set", "Emails.Port", str(silent.getsockname()[1]))
    generator.append(40, special={i: dict(size=BIG, client="10.0.1.%d" % (i + 1))
                                  for i in range(40)})
    # Started as nohup starts it: a hang-up leaves it running.
    running = subprocess.Popen([MONITOR, "run"], env=ENV, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True,
                               preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
    check(wait_for(lambda: activity_count(tracking) == generator.written, 60),
          "the fifth run took the new lines")
    running.send_signal(signal.SIGHUP)
    time.sleep(2.5)  # a refresh after the queue's wait for room ran out
    check(running.poll() is None, "a run started with hang-ups ignored outlived one")
    running.send_signal(signal.SIGTERM)
    out, err = running.communicate(timeout=60)
    silent.close()
    check(running.returncode == 0, "fifth run ended cleanly (%d): %s" % (running.returncode, err))
    check("the mail server does not take the e-mails as fast as they come" in err,
          "e-mails with no room in the queue are told: " + err)


if __name__ == "__main__":
    sys.exit(main())
