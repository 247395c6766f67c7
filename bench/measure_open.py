#!/usr/bin/env python3
# Starts an editor on a file and measures it from outside, the same way for every editor: the
# time from start until its window is shown and the process has been idle (no CPU time used)
# for IDLE seconds, and the peak resident memory (VmHWM) at that moment. Needs DISPLAY and
# xdotool. Usage: measure_open.py NAME -- COMMAND ARGS...   Prints "NAME idle_seconds peak_mb shown_seconds".
import os
import signal
import subprocess
import sys
import time

IDLE = 1.0
TIMEOUT = 900

def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        parts = f.read().rsplit(")", 1)[1].split()
    return int(parts[11]) + int(parts[12])

def tree(pid):
    pids = [pid]
    try:
        for child in open(f"/proc/{pid}/task/{pid}/children").read().split():
            pids += tree(int(child))
    except OSError:
        pass
    return pids

def hwm_kb(pid):
    try:
        for line in open(f"/proc/{pid}/status"):
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0

def has_window(pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True)
    return bool(out.stdout.strip())

name = sys.argv[1]
cmd = sys.argv[sys.argv.index("--") + 1:]
start = time.monotonic()
proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
shown = None
last_ticks, last_change = -1, time.monotonic()
while time.monotonic() - start < TIMEOUT:
    if proc.poll() is not None:
        break
    pids = tree(proc.pid)
    if shown is None and any(has_window(p) for p in pids):
        shown = time.monotonic()
    ticks = 0
    for p in pids:
        try:
            ticks += cpu_ticks(p)
        except OSError:
            pass
    now = time.monotonic()
    if ticks != last_ticks:
        last_ticks, last_change = ticks, now
    elif shown is not None and now - last_change >= IDLE:
        break
    time.sleep(0.05)
peak = max(hwm_kb(p) for p in tree(proc.pid)) if proc.poll() is None else 0
elapsed = last_change - start
os.killpg(proc.pid, signal.SIGTERM)
try:
    proc.wait(5)
except subprocess.TimeoutExpired:
    os.killpg(proc.pid, signal.SIGKILL)
shown_after = (shown - start) if shown is not None else -1
print(f"{name} {elapsed:.2f} {peak / 1024:.0f} {shown_after:.2f}")
