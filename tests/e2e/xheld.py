#!/usr/bin/python3
"""Keys and mouse buttons the X server on $DISPLAY holds down.

  xheld.py            prints them, one a line ("key Alt_L", "button 1");
                      exit code 0 when none is down, 1 when some are
  xheld.py --release  releases each through the XTEST extension (as xdotool
                      presses them), then prints what is still down, with the
                      same exit codes

A key left down by one step of a test (a chord whose release went astray)
reaches whichever window gets the focus next; tests check that none is.
The server reports keys only while some window holds the focus, as one
always does under a window manager (lib.sh starts openbox).
Only libX11 and libXtst are used, through ctypes: both come with xdotool.
"""

import ctypes
import ctypes.util
import sys

BUTTON_MASKS = [(1 << (8 + i), i + 1) for i in range(5)]  # Button1Mask .. Button5Mask


def load(name, soname):
    path = ctypes.util.find_library(name) or soname
    return ctypes.CDLL(path)


def main(argv):
    if argv not in ([], ["--release"]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    x11 = load("X11", "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * 32]
    x11.XkbKeycodeToKeysym.restype = ctypes.c_ulong
    x11.XkbKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.c_int]
    x11.XKeysymToString.restype = ctypes.c_char_p
    x11.XKeysymToString.argtypes = [ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    ulong, uint, cint = ctypes.c_ulong, ctypes.c_uint, ctypes.c_int
    x11.XQueryPointer.argtypes = [ctypes.c_void_p, ulong] + [ctypes.POINTER(ulong)] * 2 + \
        [ctypes.POINTER(cint)] * 4 + [ctypes.POINTER(uint)]

    dpy = x11.XOpenDisplay(None)
    if not dpy:
        print("xheld: cannot open the display", file=sys.stderr)
        return 2

    def held():
        keymap = (ctypes.c_char * 32)()
        x11.XQueryKeymap(dpy, keymap)
        keys = [code for code in range(8, 256) if keymap.raw[code // 8] & (1 << (code % 8))]
        root, child = ulong(), ulong()
        rx, ry, wx, wy, mask = cint(), cint(), cint(), cint(), uint()
        x11.XQueryPointer(dpy, x11.XDefaultRootWindow(dpy), ctypes.byref(root), ctypes.byref(child),
                          ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(wx), ctypes.byref(wy),
                          ctypes.byref(mask))
        buttons = [number for bit, number in BUTTON_MASKS if mask.value & bit]
        return keys, buttons

    def key_name(code):
        name = x11.XKeysymToString(x11.XkbKeycodeToKeysym(dpy, code, 0, 0))
        return name.decode() if name else "keycode %d" % code

    keys, buttons = held()
    if argv == ["--release"] and (keys or buttons):
        xtst = load("Xtst", "libXtst.so.6")
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, uint, cint, ulong]
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, uint, cint, ulong]
        for code in keys:
            xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        for number in buttons:
            xtst.XTestFakeButtonEvent(dpy, number, 0, 0)
        x11.XSync(dpy, 0)  # the releases are done when XSync returns
        keys, buttons = held()

    for code in keys:
        print("key " + key_name(code))
    for number in buttons:
        print("button %d" % number)
    x11.XCloseDisplay(dpy)
    return 1 if keys or buttons else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
