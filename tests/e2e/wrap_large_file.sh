#!/usr/bin/env bash
# A large wrapped text file (about 10 MB of Russian CP1251, .txt wraps by default): Ctrl+End, a
# typed character and Ctrl+S leave the file on disk as the original plus that character, byte for
# byte. Then, with the size limit for wrapping below the file's size, the file opens unwrapped,
# Ctrl+W wraps it (with progress), and Ctrl+W again turns wrapping off and writes "WrapMode".
# Screenshots for a person to look at, beside the binaries: wrap-large-end.png (the end of the
# wrapped text after Ctrl+End) and wrap-large-held.png (the file opened unwrapped for its size,
# with the sentence in the status line).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
python3 "$SRC/bench/make_russian_text.py" "$WORK/original.txt" 10
cp "$WORK/original.txt" "$WORK/big.txt"

# wait_idle → waits until the editor has used no CPU time for a second (the caption shows the
# name while the file is still loading; keys sent then would reach the text being replaced)
wait_idle() {
  local last="" now same=0
  for _ in $(seq 1 1200); do
    now=$(awk '{print $14 + $15}' "/proc/$PID/stat" 2>/dev/null) || return 0
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -ge 10 ] && return 0
    else
      same=0
      last=$now
    fi
    sleep 0.1
  done
}
# start FILE → a new editor on FILE (PID and WIN), once the file is loaded
start() {
  start_window /edit "$1"
  wait_idle
  xdotool windowfocus --sync "$WIN"
}
# caption TEXT → waits until the window's caption ends with TEXT
caption() {
  for _ in $(seq 1 300); do
    "$BIN/tessaron-wmctl" list | grep -qF "	$1" && return 0
    sleep 0.1
  done
  fail "caption '$1' not shown: $("$BIN/tessaron-wmctl" list)"
}

start "$WORK/big.txt"
xdotool key --window "$WIN" ctrl+End
xdotool key --window "$WIN" z   # a key of the keyboard map: no remapping that a busy window could miss
caption "big.txt <изменен> - Tessaron"
command -v import >/dev/null && import -window "$WIN" "$BIN/../wrap-large-end.png"
xdotool key --window "$WIN" ctrl+s
caption "big.txt - Tessaron"
close_window
{ cat "$WORK/original.txt"; printf 'z'; } > "$WORK/expected"
cmp "$WORK/big.txt" "$WORK/expected" || fail "saved bytes differ: $(cmp "$WORK/big.txt" "$WORK/expected" 2>&1)"

# Above the size limit: opens unwrapped; Ctrl+W wraps, Ctrl+W again unwraps and drops "txt"
# from the types that open wrapped.
ini="$TESSARON_HOME/Tessaron.ini"
sed -i 's/^\[Setup\]$/[Setup]\nWrapSizeLimit=4/' "$ini"
start "$WORK/big.txt"
command -v import >/dev/null && import -window "$WIN" "$BIN/../wrap-large-held.png"
xdotool key --window "$WIN" ctrl+w
sleep 1
xdotool key --window "$WIN" ctrl+End
xdotool key --window "$WIN" ctrl+w
for _ in $(seq 1 100); do
  grep -q '^WrapMode=' "$ini" && break
  sleep 0.1
done
grep -q '^WrapMode=\$;rtf$' "$ini" || fail "WrapMode after turning wrapping off: $(grep WrapMode "$ini")"
xdotool key --window "$WIN" BackSpace
caption "big.txt <изменен> - Tessaron"
xdotool key --window "$WIN" ctrl+s
caption "big.txt - Tessaron"
close_window
cmp "$WORK/big.txt" "$WORK/original.txt" || fail "after deleting the typed character: $(cmp "$WORK/big.txt" "$WORK/original.txt" 2>&1)"
echo ok
