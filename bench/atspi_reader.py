"""An assistive technology for the listing benchmark: as each new window of the program shows,
it reads the file list as a screen reader does, its size and the entries at its top.

Usage: atspi_reader.py NOTE   (runs until it is ended)
Each program it has read gets a line of its process id in the file NOTE.
"""

import sys
import time

import pyatspi


def file_list(accessible, depth=0):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        # By its name alone, so that a build whose list reads as something else is read too.
        if child.name == "Файлы":
            return child
        if depth < 6 and child.getRole() not in (pyatspi.ROLE_LIST, pyatspi.ROLE_COMBO_BOX):
            found = file_list(child, depth + 1)
            if found is not None:
                return found
    return None


read = set()
while True:
    try:
        for application in pyatspi.Registry.getDesktop(0):
            if application is None or application.name != "Dunvari":
                continue
            pid = application.get_process_id()
            if pid in read:
                continue
            listed = file_list(application)
            if listed is None:
                continue
            for row in range(min(listed.childCount, 20)):
                listed.getChildAtIndex(row).name
            read.add(pid)
            with open(sys.argv[1], "a") as note:
                print(pid, file=note)
    except Exception:
        # A window that closed while it was read.
        pass
    time.sleep(0.005)
