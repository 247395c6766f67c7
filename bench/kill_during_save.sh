#!/usr/bin/env bash
# SIGKILL at random moments while the real binary saves a large CP1251 file (100 MB by
# default): every time, the file on disk is the old or the new content, nothing else, and the
# time of the save is printed against cp of the same file.
#   bench/kill_during_save.sh [BUILD_DIR] [SIZE_MB] [KILLS]
set -eu
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1280x900x24" bash "$0" "$@"
BUILD="$(cd "${1:-build}" && pwd)"
SIZE_MB="${2:-100}"
KILLS="${3:-6}"
SRC="$(cd "$(dirname "$0")/.." && pwd)"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TESSARON_HOME="$WORK/home"
mkdir -p "$TESSARON_HOME"
python3 "$SRC/bench/make_russian_text.py" "$WORK/big.old" "$SIZE_MB"
{ printf 'Z'; cat "$WORK/big.old"; } > "$WORK/big.new"
start=$(date +%s%N); cp "$WORK/big.old" "$WORK/copy"; sync "$WORK/copy"; cp_ms=$(( ($(date +%s%N) - start) / 1000000 ))
old=0; new=0
for i in $(seq "$KILLS"); do
  cp "$WORK/big.old" "$WORK/big.txt"
  LC_ALL=ru_RU.UTF-8 "$BUILD/bin/tessaron" /edit "$WORK/big.txt" 2>"$WORK/stderr" &
  pid=$!
  for _ in $(seq 1 600); do
    "$BUILD/bin/tessaron-wmctl" list 2>/dev/null | grep -q "big.txt - Tessaron" && break
    sleep 0.1
  done
  win=$("$BUILD/bin/tessaron-wmctl" find --class Tessaron --suffix " - Tessaron" --pid "$pid" | head -n 1)
  xdotool windowfocus --sync "$win"
  xdotool key ctrl+Home; xdotool type Z; sleep 0.3
  xdotool key ctrl+s
  sleep "$(awk -v s="$RANDOM" 'BEGIN {srand(s); printf "%.2f", rand() * 8}')"
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true
  if cmp -s "$WORK/big.txt" "$WORK/big.old"; then old=$((old + 1))
  elif cmp -s "$WORK/big.txt" "$WORK/big.new"; then new=$((new + 1))
  else cat "$WORK/stderr"; echo "FAIL: kill $i left a damaged file ($(stat -c %s "$WORK/big.txt") bytes)"; exit 1; fi
  rm -f "$WORK"/.big.txt.tessaron-*
done
echo "kills $KILLS: old file $old times, new file $new times, never anything else (cp of the file: $cp_ms ms)"
