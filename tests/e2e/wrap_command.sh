#!/usr/bin/env bash
# The word-wrap command reaches the real window from its key: Ctrl+W on a text file (wrapped by
# type) turns wrapping off, the long line then runs past the right edge (screenshot: no second
# row of text), and "WrapMode" loses the extension; Ctrl+W again brings both back.
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8

line=$(printf 'слово%.0s ' $(seq 1 80))
printf '%s\nконец\n' "$line" > "$WORK/a.txt"

# The share of dark (text) pixels in the upper part of the editor area, from a screenshot of
# the window (kept beside the binaries as wrap-NAME.png). Waits for the window to be painted.
text_share() {
  local share=1
  for _ in $(seq 1 20); do
    import -window "$WIN" "$BIN/wrap-$1.png" 2>/dev/null || fail "no screenshot"
    share=$(convert "$BIN/wrap-$1.png" -crop 60%x35%+0+40 -colorspace Gray -threshold 50% -negate \
              -format '%[fx:mean]' info: 2>/dev/null)
    awk -v s="$share" 'BEGIN {exit !(s < 0.5)}' && break
    sleep 0.2
  done
  echo "$share"
}

start_window /edit "$WORK/a.txt"
wrapped=$(text_share wrapped)
xdotool key --window "$WIN" ctrl+w
sleep 0.5
unwrapped=$(text_share unwrapped)
close_window
ini="$TESSARON_HOME/Tessaron.ini"
grep -qxF 'WrapMode=$;rtf' "$ini" ||
  fail "WrapMode after Ctrl+W: $(grep WrapMode "$ini")"
awk -v a="$wrapped" -v b="$unwrapped" 'BEGIN {exit !(a > b * 1.5)}' ||
  fail "the text looks the same wrapped ($wrapped) and not ($unwrapped): see $BIN/wrap-*.png"

start_window /edit "$WORK/a.txt"
xdotool key --window "$WIN" ctrl+w
sleep 0.3
close_window
grep -qxF 'WrapMode=$;rtf;txt' "$ini" ||
  fail "WrapMode after the second Ctrl+W: $(grep WrapMode "$ini")"
echo "ok"
