#!/usr/bin/env bash
# Start to first painted text of the real binary, for a 1 KB and a 100 MB CP1251 file, against a
# minimal Qt Widgets program that shows an empty window, measured in the same run (medians of
# RUNS starts; the 100 MB file once or twice). Run from the build folder or give it:
#   bench/first_paint.sh [BUILD_DIR] [RUNS] [BIG_MB]
# Under xvfb-run when there is no display.
set -eu
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1280x900x24" bash "$0" "$@"
BUILD="$(cd "${1:-build}" && pwd)"
RUNS="${2:-9}"
BIG_MB="${3:-100}"
SRC="$(cd "$(dirname "$0")/.." && pwd)"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TESSARON_HOME="$WORK/home" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
mkdir -p "$TESSARON_HOME"
python3 "$SRC/bench/make_russian_text.py" "$WORK/small.txt" 0.001
python3 "$SRC/bench/make_russian_text.py" "$WORK/big.txt" "$BIG_MB"

once() {  # once PROGRAM ARGS... → milliseconds to first paint
  TESSARON_EXIT_AFTER_FIRST_PAINT=$(date +%s%N) "$@" 2>/dev/null | awk '/^first_paint_ms/ {print $2}'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

once "$BUILD/bin/tessaron" /list "$WORK/small.txt" >/dev/null  # first start copies the settings
peer=$(for _ in $(seq "$RUNS"); do once "$BUILD/bin/bench_empty_window_peer"; done | median)
small=$(for _ in $(seq "$RUNS"); do once "$BUILD/bin/tessaron" /edit "$WORK/small.txt"; done | median)
big=$(for _ in 1 2; do once "$BUILD/bin/tessaron" /edit "$WORK/big.txt"; done | median)
LC_ALL=C awk -v s="$small" -v p="$peer" 'BEGIN {printf "ratio %.2f  1 KB file to first paint: %.0f ms; empty Qt window: %.0f ms (goal <= 2)\n", s / p, s, p}'
LC_ALL=C awk -v b="$big" -v p="$peer" -v mb="$BIG_MB" 'BEGIN {printf "ratio %.2f  %s MB file to first paint: %.0f ms; empty Qt window: %.0f ms\n", b / p, mb, b, p}'
if [ -x "$BUILD/bin/bench_editor_open" ]; then
  shown=$("$BUILD/bin/bench_editor_open" "$WORK/big.txt" --quit 2>/dev/null | awk '/^shown_seconds/ {print $2 * 1000}')
  LC_ALL=C awk -v b="$big" -v e="$shown" -v mb="$BIG_MB" 'BEGIN {printf "ratio %.2f  %s MB: whole program %.0f ms against the editor control alone %.0f ms\n", b / e, mb, b, e}'
fi
