#!/usr/bin/env python3
# Starts an editor on a file under the current X display and measures it from outside, the same
# way for every editor (ours and its peer):
#   open            time from start until the window is shown and the process has used no CPU
#                   for IDLE seconds; the CPU time used until then; peak resident memory (VmHWM)
#   key:KEYS        WAIT seconds (default 3) after the window shows, press KEYS (xdotool syntax, for example
#                   ctrl+End); the time until the process has been idle for SETTLE seconds
#   type:TEXT       the same for typing TEXT
#   jump            the same for a middle click at the bottom of the vertical scroll bar (the
#                   scroll bar's jump to a position: the same as dragging its thumb to the end)
#   goto:LINE       the editor's go-to-line prompt (GOTO_KEY, default ctrl+g), the line number,
#                   Enter; measured from Enter
# A response is measured until the CPU time stops growing, so it covers the work the key caused
# and the painting after it. "busy_before" says whether the editor was still working when the
# key was pressed (its remaining work then counts too).
# Usage: measure_response.py NAME ACTION [--wait SECONDS|idle] -- COMMAND ARGS...
# (--wait idle: the key is pressed once the editor has been idle for a second)
# Prints one line: NAME ACTION key=value ...
import os
import signal
import subprocess
import sys
import time

IDLE = 1.0
SETTLE = 0.4
TIMEOUT = 900
TICK = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                parts = f.read().rsplit(")", 1)[1].split()
            total += int(parts[11]) + int(parts[12])
        except OSError:
            pass
    return total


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


def windows_of(pids):
    for p in pids:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(p)],
                             capture_output=True, text=True).stdout.split()
        if out:
            return out
    return []


def main_window(wins):
    # The largest visible window of the process is its main window.
    best, area = None, -1
    for w in wins:
        g = geometry(w)
        if g and g[2] * g[3] > area:
            best, area = w, g[2] * g[3]
    return best


def geometry(win):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", win], capture_output=True, text=True).stdout
    v = dict(line.split("=", 1) for line in out.split() if "=" in line)
    try:
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])
    except KeyError:
        return None


def wait_settled(pids, since, settle):
    """Polls the CPU time until it has not grown for `settle` seconds; returns the time of the
    last growth (seconds after `since`)."""
    last = cpu_ticks(pids)
    last_change = time.monotonic()
    while time.monotonic() - since < TIMEOUT:
        time.sleep(0.01)
        t = cpu_ticks(pids)
        now = time.monotonic()
        if t != last:
            last, last_change = t, now
        elif now - last_change >= settle:
            break
    return last_change - since


def busy(pids, span=0.3):
    a = cpu_ticks(pids)
    time.sleep(span)
    return cpu_ticks(pids) != a


def before_act(action, win):
    """What an action needs before the measured key: the go-to prompt and its number."""
    kind, _, arg = action.partition(":")
    if kind == "goto":
        subprocess.run(["xdotool", "key", "--window", win, os.environ.get("GOTO_KEY", "ctrl+g")])
        time.sleep(0.8)
        subprocess.run(["xdotool", "key", "ctrl+a"])
        subprocess.run(["xdotool", "type", arg])
        time.sleep(0.3)


def act(action, win):
    kind, _, arg = action.partition(":")
    if kind == "key":
        subprocess.run(["xdotool", "key", "--window", win, arg])
    elif kind == "type":
        subprocess.run(["xdotool", "type", "--window", win, arg])
    elif kind == "goto":
        subprocess.run(["xdotool", "key", "Return"])
    elif kind == "jump":
        x, y, w, h = geometry(win)
        # The vertical scroll bar runs along the right edge of the text; its bottom end lies
        # above the status line. Both editors leave about 40 pixels below it.
        subprocess.run(["xdotool", "mousemove", str(x + w - 6), str(y + h - int(arg or 60)), "click", "2"])


def run(name, action, wait, cmd):
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    shown = None
    win = None
    while time.monotonic() - start < 120 and proc.poll() is None:
        wins = windows_of(tree(proc.pid))
        if wins:
            shown = time.monotonic()
            win = main_window(wins)
            break
        time.sleep(0.02)
    result = {}
    if shown is None:
        result["error"] = "no window"
    elif action == "open":
        pids = tree(proc.pid)
        idle_at = wait_settled(pids, start, IDLE)
        result["shown_s"] = f"{shown - start:.2f}"
        result["idle_s"] = f"{idle_at:.2f}"
        result["cpu_s"] = f"{cpu_ticks(pids) / TICK:.2f}"
        result["peak_mb"] = f"{max(hwm_kb(p) for p in pids) / 1024:.0f}"
    else:
        pids = tree(proc.pid)
        if wait < 0:
            wait_settled(pids, time.monotonic(), IDLE)  # --wait idle: until the load is over
        else:
            remaining = wait - (time.monotonic() - shown)
            if remaining > 0:
                time.sleep(remaining)
        subprocess.run(["xdotool", "windowactivate", "--sync", win], capture_output=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", win], capture_output=True)
        result["busy_before"] = "yes" if busy(pids, 0.1) else "no"
        before_act(action, win)
        c0 = cpu_ticks(pids)
        t0 = time.monotonic()
        act(action, win)
        response = wait_settled(pids, t0, SETTLE)
        result["response_s"] = f"{response:.2f}"
        result["cpu_s"] = f"{(cpu_ticks(pids) - c0) / TICK:.2f}"
        if os.environ.get("MEASURE_SCREENSHOT"):
            subprocess.run(["import", "-window", win, os.environ["MEASURE_SCREENSHOT"]], capture_output=True)
    if proc.poll() is not None and "error" not in result:
        result["exited"] = str(proc.returncode)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
            proc.wait(10)
            break
        except subprocess.TimeoutExpired:
            continue
        except ProcessLookupError:
            break
    return result


def main():
    args = sys.argv[1:]
    cut = args.index("--")
    opts, cmd = args[:cut], args[cut + 1:]
    name, action = opts[0], opts[1]
    wait = 3.0
    if "--wait" in opts:
        value = opts[opts.index("--wait") + 1]
        wait = -1.0 if value == "idle" else float(value)
    result = run(name, action, wait, cmd)
    print(name, action, " ".join(f"{k}={v}" for k, v in result.items()), flush=True)


if __name__ == "__main__":
    main()
