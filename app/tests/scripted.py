"""What the scripted tests of the program share: the checks and a private home."""

import os

FAILURES = []


def check(condition, what):
    """Records a failed check (the script goes on) and says so at once."""
    if not condition:
        FAILURES.append(what)
        print("FAILED: " + what, flush=True)
    return condition


def private_env(home, subfolders=()):
    """An environment whose every per-user folder lies under home, with the
    time zone and locale pinned; makes runtime/, tmp/ and the given
    sub-folders (private)."""
    env = dict(os.environ)
    env.update({
        "HOME": home, "XDG_CONFIG_HOME": home + "/config", "XDG_STATE_HOME": home + "/state",
        "XDG_DATA_HOME": home + "/data", "XDG_DOCUMENTS_DIR": home + "/Documents",
        "XDG_RUNTIME_DIR": home + "/runtime", "TMPDIR": home + "/tmp", "TZ": "UTC", "LC_ALL": "C",
    })
    for sub in ("runtime", "tmp") + tuple(subfolders):
        os.makedirs(os.path.join(home, sub), mode=0o700)
    return env
