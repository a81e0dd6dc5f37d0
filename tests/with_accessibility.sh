#!/usr/bin/env bash
# Runs a Qt Test suite with assistive technology switched on, as a screen reader switches it on:
# in a display, a session bus and an accessibility bus of its own, so that Qt raises the events
# a screen reader follows (with the offscreen platform it raises none).
# Usage: with_accessibility.sh SUITE [ARGS...]
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_start_xvfb
e2e_start_accessibility
QT_QPA_PLATFORM=xcb "$@"
