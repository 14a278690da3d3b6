#!/usr/bin/python3
"""Tells whether IBus's XIM server answers an X program: opens the input
method named by XMODIFIERS (as xterm does) and asks it for its input styles.
Exit status 0 when the server answered with a style of its own (more than
the bare style of Xlib's own input method, which XOpenIM falls back to when
no server answers), 1 otherwise.

An XIM server names itself on the root window before it can answer: a
program that opens the input method in that moment goes on without one.
"""
import ctypes
import ctypes.util
import locale
import sys

XIMPreeditNothing = 0x0008
XIMStatusNothing = 0x0400


class XIMStyles(ctypes.Structure):
    _fields_ = [("count_styles", ctypes.c_ushort), ("supported_styles", ctypes.POINTER(ctypes.c_ulong))]


def main():
    locale.setlocale(locale.LC_ALL, "")
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XSetLocaleModifiers.restype = ctypes.c_char_p
    x.XSetLocaleModifiers.argtypes = [ctypes.c_char_p]
    x.XOpenIM.restype = ctypes.c_void_p
    x.XOpenIM.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
    x.XGetIMValues.restype = ctypes.c_char_p
    x.XGetIMValues.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.POINTER(XIMStyles)),
                               ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display or not x.XSupportsLocale():
        return 1
    x.XSetLocaleModifiers(b"")
    im = x.XOpenIM(display, None, None, None)
    if not im:
        return 1
    styles = ctypes.POINTER(XIMStyles)()
    if x.XGetIMValues(im, b"queryInputStyle", ctypes.byref(styles), None) or not styles:
        return 1
    own = [styles.contents.supported_styles[i] for i in range(styles.contents.count_styles)]
    return 0 if any(style != XIMPreeditNothing | XIMStatusNothing for style in own) else 1


if __name__ == "__main__":
    sys.exit(main())
