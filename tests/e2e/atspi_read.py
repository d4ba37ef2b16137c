#!/usr/bin/python3
"""Reads Velvorn's window the way a screen reader does: through AT-SPI.

Qt publishes its widgets on the accessibility bus when
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 is set; this tool finds the application
"velvorn" on the desktop (with --pid PID, the one that process runs) and
answers from the tree it shows there, never from the program's own insides. Every wait polls until a deadline and then fails
with what was last seen, so a test never hangs and never guesses a delay.

Commands (exit code 0 on success, 1 when the condition was not met in time,
2 on a usage error):
  wait-window                 until the window and all its controls are shown
  shown                       once all twelve controls are shown, in any
                              language: the window's title, then each label and
                              the button in window order, one a line as a JSON
                              string ('window "Velvorn"', 'label "..."',
                              'push button "..."'), so that blanks and line
                              breaks are visible
  tree                        the window as JSON: roles, names, texts, places
  labels                      the labels' texts in window order, as JSON
  where CONTROL               the screen point at the middle of a control
  text CONTROL                what a control shows (the result area's text too)
  wait-text CONTROL EXPECTED  until the control shows exactly EXPECTED
  wait-selected CONTROL EXPECTED
                              until the text selected in a field is exactly
                              EXPECTED ("" for no selection)
  focused                     the control that holds the keyboard focus
  wait-focus CONTROL          until that control holds the keyboard focus
  wait-pressed yes|no         until the button reads as held down, or not
  set-text CONTROL TEXT       puts TEXT into a field as an assistive technology
                              does (voice input, say), and prints what it shows
  press CONTROL               runs the control's first action (do_action(0)),
                              as a screen reader's or voice control's press
                              does, once; prints the action's name
  press-twice X Y CONTROL TEXT FIRST
                              clicks at X,Y, waits for the result FIRST, sets
                              the field CONTROL to TEXT and clicks again, fast
                              enough for a double click; prints the gap in ms

CONTROL is "result", "button" or a field named by its caption without the
colon, as a person reads it: "Stitch Width", "Stitch Height", "Fabric Count",
"Each stitch covers", "Extra fabric on each side".
"""

import argparse
import json
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APP_NAME = "velvorn"
APP_PID = None  # --pid: the application is the one this process runs
CONTROLS = 12  # five captions, five fields, the result label, the button
WINDOW_NAME = "Velvorn"
# The fields' captions in window order, as the labels read.
CAPTIONS = [
    ("Stitch Width", "Stitch Width: "),
    ("Stitch Height", "Stitch Height: "),
    ("Fabric Count", "Fabric Count: "),
    ("Each stitch covers", "Each stitch covers:"),
    ("Extra fabric on each side", "Extra fabric on each side: \n(inches)"),
]


class NotReady(Exception):
    """The tree does not (yet) show what was asked for."""


def find_app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        if (app.get_process_id() == APP_PID) if APP_PID is not None else (app.get_name() == APP_NAME):
            return app
    if APP_PID is not None:
        raise NotReady("process %d is not on the accessibility bus" % APP_PID)
    raise NotReady("no application %r on the accessibility bus" % APP_NAME)


def find_window(app):
    for i in range(app.get_child_count()):
        win = app.get_child_at_index(i)
        if win is not None and win.get_name() == WINDOW_NAME:
            return win
    raise NotReady("application %r has no window %r" % (APP_NAME, WINDOW_NAME))


def shown_text(acc):
    """What a control shows: an edit field's contents, a label's text."""
    if acc.get_role() == Atspi.Role.TEXT:
        return Atspi.Text.get_text(acc, 0, Atspi.Text.get_character_count(acc))
    return acc.get_name()


def selected_text(acc):
    """The text selected in a field; "" when nothing is."""
    if Atspi.Text.get_n_selections(acc) < 1:
        return ""
    r = Atspi.Text.get_selection(acc, 0)
    return Atspi.Text.get_text(acc, r.start_offset, r.end_offset)


def extents(acc):
    r = Atspi.Component.get_extents(acc, Atspi.CoordType.SCREEN)
    return {"x": r.x, "y": r.y, "w": r.width, "h": r.height}


def describe(acc):
    states = acc.get_state_set()
    return {
        "role": acc.get_role_name(),
        "name": acc.get_name(),
        "text": shown_text(acc),
        "showing": states.contains(Atspi.StateType.SHOWING),
        "focused": states.contains(Atspi.StateType.FOCUSED),
        "pressed": states.contains(Atspi.StateType.PRESSED),
        **extents(acc),
    }


def read_window():
    """The window and its controls, read afresh (no cached names)."""
    app = find_app()
    app.clear_cache()
    win = find_window(app)
    children = [win.get_child_at_index(i) for i in range(win.get_child_count())]
    return {
        "application": app.get_name(),
        "window": {"role": win.get_role_name(), "name": win.get_name(), **extents(win)},
        "controls": [describe(c) for c in children if c is not None],
    }


def controls_by_name(tree):
    """Maps each CONTROL name to its entry, pairing a field with the caption
    that stands before it in window order; raises NotReady on a partial tree."""
    controls = tree["controls"]
    found = {}
    captions = dict((label, name) for name, label in CAPTIONS)
    pending = None
    for c in controls:
        if c["role"] == "label" and c["name"] in captions:
            pending = captions[c["name"]]
        elif c["role"] == "text" and pending is not None:
            found[pending] = c
            pending = None
        elif c["role"] == "label":
            found.setdefault("result", c)  # the one label that is no caption
        elif c["role"] == "push button" and c["name"] == "Calculate":
            found["button"] = c
    missing = [n for n, _ in CAPTIONS if n not in found] + [
        n for n in ("result", "button") if n not in found
    ]
    if missing:
        raise NotReady("window shows no %s" % ", ".join(missing))
    return found


def shown_lines():
    """The lines of the command "shown", read afresh; the window is the
    application's first, whatever its title."""
    app = find_app()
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


def control(tree, name):
    return controls_by_name(tree)[name]


def live_control(name):
    """The AT-SPI object itself, for acting on it."""
    win = find_window(find_app())
    children = [win.get_child_at_index(i) for i in range(win.get_child_count())]
    children = [c for c in children if c is not None]
    tree = {"controls": [describe(c) for c in children]}
    entry = control(tree, name)
    return children[tree["controls"].index(entry)]


def set_text(name, text):
    acc = live_control(name)
    if not Atspi.EditableText.set_text_contents(acc, text):
        raise NotReady("%s refused the text %r" % (name, text))
    return shown_text(acc)


def poll(check, timeout, interval=0.05):
    """Calls check() until it returns without NotReady or the deadline passes."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            return check()
        except NotReady as e:
            last = e
        except GLib.Error as e:  # the program may still be putting its tree up
            last = NotReady("AT-SPI: %s" % e.message)
        if time.monotonic() >= deadline:
            raise last
        time.sleep(interval)  # between polls; the deadline bounds the wait


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--timeout", type=float, default=20.0, help="seconds to wait at most")
    parser.add_argument("--pid", type=int, help="the process whose application to read")
    sub = parser.add_subparsers(dest="command", required=True)
    sub.add_parser("wait-window")
    sub.add_parser("shown")
    sub.add_parser("tree")
    sub.add_parser("labels")
    for cmd in ("where", "text", "wait-focus", "press"):
        sub.add_parser(cmd).add_argument("control")
    for cmd in ("wait-text", "wait-selected"):
        wt = sub.add_parser(cmd)
        wt.add_argument("control")
        wt.add_argument("expected")
    sub.add_parser("focused")
    sub.add_parser("wait-pressed").add_argument("pressed", choices=["yes", "no"])
    st = sub.add_parser("set-text")
    st.add_argument("control")
    st.add_argument("text")
    pt = sub.add_parser("press-twice")
    for a in ("x", "y"):
        pt.add_argument(a, type=int)
    pt.add_argument("control")
    pt.add_argument("text")
    pt.add_argument("first")
    args = parser.parse_args(argv)
    global APP_PID
    APP_PID = args.pid

    known = [n for n, _ in CAPTIONS] + ["result", "button"]
    if getattr(args, "control", None) is not None and args.control not in known:
        print("unknown control %r; one of: %s" % (args.control, ", ".join(known)), file=sys.stderr)
        return 2

    def shown_window():
        tree = read_window()
        found = controls_by_name(tree)
        hidden = [n for n, c in found.items() if not c["showing"] or c["w"] <= 0]
        if hidden:
            raise NotReady("not shown yet: %s" % ", ".join(hidden))
        return tree

    try:
        if args.command == "wait-window":
            tree = poll(shown_window, args.timeout)
            print("%s: %s %r" % (tree["application"], tree["window"]["role"], tree["window"]["name"]))
        elif args.command == "shown":
            print("\n".join(poll(shown_lines, args.timeout)))
        elif args.command == "tree":
            print(json.dumps(poll(shown_window, args.timeout), indent=1))
        elif args.command == "labels":
            tree = poll(shown_window, args.timeout)
            print(json.dumps([c["name"] for c in tree["controls"] if c["role"] == "label"]))
        elif args.command == "where":
            c = control(poll(shown_window, args.timeout), args.control)
            print(c["x"] + c["w"] // 2, c["y"] + c["h"] // 2)
        elif args.command == "text":
            sys.stdout.write(control(poll(shown_window, args.timeout), args.control)["text"])
        elif args.command == "wait-text":

            def shows_expected():
                seen = control(shown_window(), args.control)["text"]
                if seen != args.expected:
                    raise NotReady("%s shows %r, not %r" % (args.control, seen, args.expected))

            poll(shows_expected, args.timeout)
        elif args.command == "wait-selected":

            def selects_expected():
                shown_window()
                seen = selected_text(live_control(args.control))
                if seen != args.expected:
                    raise NotReady("%s has %r selected, not %r" % (args.control, seen, args.expected))

            poll(selects_expected, args.timeout)
        elif args.command in ("focused", "wait-focus"):

            def focus_holder():
                found = controls_by_name(shown_window())
                holders = [n for n, c in found.items() if c["focused"]]
                if not holders:
                    raise NotReady("no control holds the focus")
                if args.command == "wait-focus" and holders[0] != args.control:
                    raise NotReady("the focus is on %s, not %s" % (holders[0], args.control))
                return holders[0]

            print(poll(focus_holder, args.timeout))
        elif args.command == "wait-pressed":
            want = args.pressed == "yes"

            def button_state():
                if control(shown_window(), "button")["pressed"] != want:
                    raise NotReady("the button reads as %s" % ("up" if want else "held down"))

            poll(button_state, args.timeout)
        elif args.command == "set-text":
            sys.stdout.write(poll(lambda: set_text(args.control, args.text), args.timeout))
        elif args.command == "press":
            poll(shown_window, args.timeout)
            acc = live_control(args.control)
            if Atspi.Action.get_n_actions(acc) < 1:
                raise NotReady("%s offers no action" % args.control)
            with warnings.catch_warnings():  # deprecated, with no successor in this libatspi
                warnings.simplefilter("ignore", DeprecationWarning)
                name = Atspi.Action.get_action_name(acc, 0)
            # Once only: a retried action could press twice.
            if not Atspi.Action.do_action(acc, 0):
                raise NotReady("%s refused its action %r" % (args.control, name))
            print(name)
        elif args.command == "press-twice":
            shown_window()
            # Found before the clock runs: between the presses only these are read.
            result, field = live_control("result"), live_control(args.control)
            subprocess.run(["xdotool", "mousemove", str(args.x), str(args.y)], check=True)
            first = time.monotonic()
            subprocess.run(["xdotool", "click", "1"], check=True)

            def shows_first():
                result.clear_cache()
                if result.get_name() != args.first:
                    raise NotReady("the first press shows %r, not %r" % (result.get_name(), args.first))

            poll(shows_first, args.timeout, interval=0.002)
            if not Atspi.EditableText.set_text_contents(field, args.text):
                raise NotReady("%s refused the text %r" % (args.control, args.text))
            subprocess.run(["xdotool", "click", "1"], check=True)
            print(round((time.monotonic() - first) * 1000))
    except NotReady as e:
        print("atspi_read: %s (after %g s)" % (e, args.timeout), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
