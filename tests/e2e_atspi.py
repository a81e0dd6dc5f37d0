"""Reads the running program's window through AT-SPI, as a screen reader does, and types into it.

Usage: e2e_atspi.py XCLIENT WINDOW_ID WORKDIR

Checks that both browsing lists are lists of their entries, that the entries picked with the
arrow keys get the focus one after another and end selected, and that the info bar follows.
Exits non-zero with the reason on the first thing that is not as a user must find it.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

XCLIENT, WINDOW, WORKDIR = sys.argv[1:4]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def states(accessible):
    return set(accessible.getState().getStates())


def find_application(name, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                return application
        time.sleep(0.1)
    fail(f"no application named {name!r} on the accessibility bus")


def controls(accessible):
    """Every control below, without walking into lists: their entries are asked for by row."""
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        if child.getRole() not in (pyatspi.ROLE_LIST, pyatspi.ROLE_COMBO_BOX):
            yield from controls(child)


def find_list(frame, name):
    for control in controls(frame):
        if control.getRole() == pyatspi.ROLE_LIST and control.name == name:
            return control
    fail(f"no list named {name!r}; the window holds: "
         + ", ".join(f"{c.getRoleName()} {c.name!r}" for c in controls(frame)))


def entries(listed):
    found = []
    for row in range(listed.childCount):
        entry = listed.getChildAtIndex(row)
        if entry.getRole() != pyatspi.ROLE_LIST_ITEM:
            fail(f"entry {row} of {listed.name!r} is a {entry.getRoleName()}")
        found.append(entry)
    return found


def names(listed):
    return [entry.name for entry in entries(listed)]


def selected(listed):
    return [e.name for e in entries(listed) if pyatspi.STATE_SELECTED in states(e)]


def info_bar(frame):
    for control in controls(frame):
        labels = [control.getChildAtIndex(i) for i in range(control.childCount)]
        if len(labels) == 6 and all(l.getRole() == pyatspi.ROLE_LABEL for l in labels):
            return [l.name for l in labels]
    fail("no info bar of six labels")


def expect(what, found, wanted):
    if found != wanted:
        fail(f"{what}: {found!r}, expected {wanted!r}")
    print(f"{what}: {found!r}")


application = find_application("Dunvari")
frame = application.getChildAtIndex(0)
expect("the window", (frame.getRoleName(), frame.name), ("frame", "Dunvari"))

folders = find_list(frame, "Папки")
files = find_list(frame, "Файлы")
parts = ["/"] + [part for part in os.path.realpath(WORKDIR).split("/") if part]
expect("the folder list", names(folders), parts + ["Подпапка"])
expect("the highlighted folder", selected(folders), [parts[-1]])
expect("the file list", names(files), ["archive.zip", "empty.dat", "readme.txt"])
expect("the selected files", selected(files), [])
if pyatspi.STATE_MANAGES_DESCENDANTS not in states(files):
    fail("the file list does not say that it manages its descendants")
expect("the info bar", info_bar(frame),
       [" Скорость: ", "28800 бод,", " размер: ", " --- ", " время загрузки: ", " --- "])

# From the drive chooser, five tabs reach the file list; the keys then walk down its entries.
focused = []


def on_focus(event):
    if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_LIST_ITEM:
        focused.append(event.source.name)


def type_keys():
    keys = ["Tab"] * 5 + ["Down", "Down"]
    for key in keys:
        subprocess.run([XCLIENT, "keys", WINDOW, "1", key], check=True)
        time.sleep(0.15)
    GLib.timeout_add(1500, pyatspi.Registry.stop)
    return False


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
GLib.timeout_add(300, type_keys)
GLib.timeout_add(30000, pyatspi.Registry.stop)
pyatspi.Registry.start()

# Each list on the way gives the focus to its current entry; in the file list that is the first,
# and each arrow moves it on, so each is spoken once.
expect("the entries that got the focus", focused,
       [parts[-1], "archive.zip", "empty.dat", "readme.txt"])
expect("the selected files", selected(files), ["readme.txt"])
focused_now = [e.name for e in entries(files) if pyatspi.STATE_FOCUSED in states(e)]
expect("the focused entry", focused_now, ["readme.txt"])
expect("the info bar", info_bar(frame),
       [" Скорость: ", "28800 бод,", " размер: ", "0.98 Кб,", " время загрузки: ", "00:00:00"])
