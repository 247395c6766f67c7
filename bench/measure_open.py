#!/usr/bin/env python3
# Starts an editor on a file and measures it from outside, the same way for every editor: the
# time from start until its window is shown and the process has been idle (no CPU time used)
# for a second, and the peak resident memory (VmHWM) at that moment (measure_response.py's
# "open"). Needs DISPLAY and xdotool.
# Usage: measure_open.py NAME -- COMMAND ARGS...   Prints "NAME idle_seconds peak_mb shown_seconds".
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure_response import run  # noqa: E402

name = sys.argv[1]
cmd = sys.argv[sys.argv.index("--") + 1:]
result = run(name, "open", 0.0, cmd)
print(name, result.get("idle_s", "0"), result.get("peak_mb", "0"), result.get("shown_s", "-1"))
