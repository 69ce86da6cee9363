#!/usr/bin/python3
"""The installed program: `cmake --install` into a fresh prefix, then run from there.

Usage: installed_program.py BUILD_DIR

Installs the build into a temporary prefix, checks the layout the program
looks for its parts in, and runs the installed vexa-monitor on a private
home: it must find its shipped defaults (no complaint about them), its
loader plug-in and its sounds, and raise the alert that a blocked request
in a Squid log raises with the shipped triggers.

Exits 0 when every check passed; prints what failed otherwise.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from scripted import FAILURES, check, private_env


def main():
    build = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="vexa-install-")
    prefix = os.path.join(scratch, "opt", "vexa")
    installed = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                               capture_output=True, text=True, timeout=120)
    if not check(installed.returncode == 0, "cmake --install: %s%s" % (installed.stdout,
                                                                       installed.stderr)):
        return finish(scratch)
    for part in ("bin/vexa-monitor", "bin/libvexa.so", "bin/libvexa_tls.so",
                 "bin/Loaders/VexaLoaders.so", "bin/Sounds/High.wav",
                 "share/vexa/Default.Triggers", "share/vexa/Default.Profiles",
                 "share/systemd/vexa-monitor.service"):
        check(os.path.exists(os.path.join(prefix, part)), "installed " + part)

    home = os.path.join(scratch, "home")
    env = private_env(home, ("logs",))
    # Nothing of the build tree may be reached: not its library, not its data.
    env.pop("LD_LIBRARY_PATH", None)
    logs = os.path.join(home, "logs")
    # Now: an alert of a session older than the retention period is not raised.
    with open(os.path.join(logs, "access.log"), "w") as log:
        log.write("%.3f     12 10.0.0.7 TCP_DENIED/403 3435 GET "
                  "http://www.example.test/ - HIER_NONE/- text/html\n" % time.time())
    monitor = os.path.join(prefix, "bin", "vexa-monitor")

    def run(*arguments):
        done = subprocess.run([monitor] + list(arguments), env=env, capture_output=True,
                              text=True, timeout=60)
        check(done.returncode == 0, "vexa-monitor %s exited %d: %s%s" % (
            " ".join(arguments), done.returncode, done.stdout, done.stderr))
        check("shipped defaults were not found" not in done.stderr,
              "the installed program finds its shipped defaults: " + done.stderr)
        return done

    run("input", "add", logs)  # the default loader, from the installed plug-in
    run("setting", "set", "PlaySound", "false")
    result = run("run", "--until-idle")
    check("alert: Blocked Requests [Low] 10.0.0.7" in result.stdout and
          "hits: 1 accepted, 0 filtered; alerts: 1; issues: 0" in result.stdout,
          "the installed program raised the blocked request's alert: " + result.stdout +
          result.stderr)
    return finish(scratch)


def finish(scratch):
    if FAILURES:
        print("%d check(s) failed; files kept at %s" % (len(FAILURES), scratch))
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    print("installed program: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
