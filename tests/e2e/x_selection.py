#!/usr/bin/python3
"""Holds a text as the X selections PRIMARY and CLIPBOARD, as a program does
after a person selected or copied it, and hands it to whoever asks.

  x_selection.py FILE    serves the UTF-8 text in FILE on $DISPLAY

Prints "ready" once it owns both selections, then serves requests until it is
ended or another program takes a selection over. Uses Xlib through ctypes, so
that it needs nothing beyond the X library every X client has.
"""

import ctypes
import sys
from ctypes import POINTER, Structure, Union, byref, c_char_p, c_int, c_long, c_uint, c_ulong, c_void_p

SELECTION_CLEAR, SELECTION_REQUEST, SELECTION_NOTIFY = 29, 30, 31
XA_ATOM = 4
PROP_MODE_REPLACE = 0
CURRENT_TIME = 0


class XSelectionRequestEvent(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("owner", c_ulong), ("requestor", c_ulong), ("selection", c_ulong), ("target", c_ulong),
                ("property", c_ulong), ("time", c_ulong)]


class XSelectionEvent(Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("requestor", c_ulong), ("selection", c_ulong), ("target", c_ulong), ("property", c_ulong),
                ("time", c_ulong)]


class XEvent(Union):
    _fields_ = [("type", c_int), ("xselectionrequest", XSelectionRequestEvent),
                ("xselection", XSelectionEvent), ("pad", c_long * 24)]


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as f:
        text = f.read()

    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = c_void_p
    x.XOpenDisplay.argtypes = [c_char_p]
    x.XDefaultRootWindow.restype = c_ulong
    x.XDefaultRootWindow.argtypes = [c_void_p]
    x.XCreateSimpleWindow.restype = c_ulong
    x.XCreateSimpleWindow.argtypes = [c_void_p, c_ulong, c_int, c_int, c_uint, c_uint, c_uint, c_ulong, c_ulong]
    x.XInternAtom.restype = c_ulong
    x.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
    x.XSetSelectionOwner.argtypes = [c_void_p, c_ulong, c_ulong, c_ulong]
    x.XGetSelectionOwner.restype = c_ulong
    x.XGetSelectionOwner.argtypes = [c_void_p, c_ulong]
    x.XChangeProperty.argtypes = [c_void_p, c_ulong, c_ulong, c_ulong, c_int, c_int, c_void_p, c_int]
    x.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, POINTER(XEvent)]
    x.XNextEvent.argtypes = [c_void_p, POINTER(XEvent)]
    x.XFlush.argtypes = [c_void_p]

    d = x.XOpenDisplay(None)
    if not d:
        print("x_selection: cannot open the display", file=sys.stderr)
        return 1
    win = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
    atom = lambda name: x.XInternAtom(d, name.encode(), 0)  # noqa: E731
    selections = [atom("PRIMARY"), atom("CLIPBOARD")]
    targets = atom("TARGETS")
    utf8 = atom("UTF8_STRING")
    texts = [utf8, atom("STRING"), atom("TEXT"), atom("text/plain;charset=utf-8"), atom("text/plain")]
    for s in selections:
        x.XSetSelectionOwner(d, s, win, CURRENT_TIME)
        if x.XGetSelectionOwner(d, s) != win:
            print("x_selection: could not take a selection", file=sys.stderr)
            return 1
    x.XFlush(d)
    print("ready", flush=True)

    owned = set(selections)
    ev = XEvent()
    while owned:
        x.XNextEvent(d, byref(ev))
        if ev.type == SELECTION_CLEAR:
            owned.discard(ev.xselection.selection)
        elif ev.type == SELECTION_REQUEST:
            req = ev.xselectionrequest
            prop = req.property or req.target  # an old client names no property
            if req.target == targets:
                offered = (c_long * (len(texts) + 1))(targets, *texts)
                x.XChangeProperty(d, req.requestor, prop, XA_ATOM, 32, PROP_MODE_REPLACE, offered, len(texts) + 1)
            elif req.target in texts:
                data = ctypes.create_string_buffer(text, len(text))
                x.XChangeProperty(d, req.requestor, prop, utf8 if req.target != texts[1] else texts[1], 8,
                                  PROP_MODE_REPLACE, data, len(text))
            else:
                prop = 0  # refused
            reply = XEvent()
            reply.xselection.type = SELECTION_NOTIFY
            reply.xselection.requestor = req.requestor
            reply.xselection.selection = req.selection
            reply.xselection.target = req.target
            reply.xselection.property = prop
            reply.xselection.time = req.time
            x.XSendEvent(d, req.requestor, 0, 0, byref(reply))
            x.XFlush(d)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
