#!/usr/bin/python3
"""Prints what the running program's window shows, read through AT-SPI.

  tr_window.py PID [--timeout SECONDS]

Waits (until the deadline) for the process PID to show a window with all its
controls on the accessibility bus, then prints one line per item as JSON
strings, so that blanks and line breaks are visible:
  window "Velvorn"
  label "Stitch Width: "
  ...
  push button "Calculate"
Edit fields are left out: only captions, the result label and the button.
Exit code 1 when nothing complete was shown in time. The program must run with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on a session bus with the AT-SPI bus.
"""

import argparse
import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

CONTROLS = 12  # five captions, five fields, the result label, the button


class NotReady(Exception):
    pass


def read(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        app.clear_cache()
        if app.get_child_count() < 1:
            raise NotReady("the program has no window yet")
        win = app.get_child_at_index(0)
        kids = [win.get_child_at_index(k) for k in range(win.get_child_count())]
        kids = [k for k in kids if k is not None]
        showing = [k for k in kids if k.get_state_set().contains(Atspi.StateType.SHOWING)]
        if len(showing) < CONTROLS:
            raise NotReady("%d of %d controls shown" % (len(showing), CONTROLS))
        lines = ["window " + json.dumps(win.get_name(), ensure_ascii=False)]
        for k in kids:
            role = k.get_role_name()
            if role in ("label", "push button"):
                lines.append(role + " " + json.dumps(k.get_name(), ensure_ascii=False))
        return lines
    raise NotReady("process %d is not on the accessibility bus" % pid)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pid", type=int)
    parser.add_argument("--timeout", type=float, default=20.0)
    args = parser.parse_args()
    deadline = time.monotonic() + args.timeout
    while True:
        try:
            print("\n".join(read(args.pid)))
            return 0
        except (NotReady, GLib.Error) as e:
            last = e
        if time.monotonic() >= deadline:
            print("tr_window: %s (after %g s)" % (last, args.timeout), file=sys.stderr)
            return 1
        time.sleep(0.05)  # between polls; the deadline bounds the wait


if __name__ == "__main__":
    sys.exit(main())
