#!/usr/bin/env bash
# Font and colour schemes in the real window with the layouts "ru,us" and the Russian group
# active: Ctrl+Shift+2 and Ctrl+Shift+1 (matched by the physical key, whatever the layout types
# with Shift) switch the scheme; the editor shows its background and the "Font" section holds
# the scheme's values at once. Screenshot font-schemes-night.png is written beside the binaries.
set -u
. "$(dirname "$0")/lib.inc"
OUT="$BIN/.."
ini="$TESSARON_HOME/Tessaron.ini"

# font_key KEY → the value of KEY in section "Font"
font_key() { sed -n '/^\[Font\]/,/^\[/p' "$ini" | sed -n "s/^$1=//p" | tr -d '\r'; }

# wait_font_key KEY VALUE WHAT
wait_font_key() {
  for _ in $(seq 1 50); do
    [ "$(font_key "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: Font/$1 is '$(font_key "$1")' instead of '$2'"
}

# navy_pixels PNG → how many pixels of the night scheme's background (RGB 0,0,128) it shows
navy_pixels() { convert "$1" -format %c histogram:info:- | awk 'tolower($0) ~ /#000080/ {gsub(":","",$1); n+=$1} END {print n+0}'; }

printf '[Setup]\nLinesNum=-1\n[FontsList]\n1=Мелкий;DejaVu Sans Mono;9;0;0;204;0;16777215;16777215;0\n2=Ночь;DejaVu Sans Mono;16;-1;0;204;12632256;8388608;0;65280\n' > "$ini"
# In the system code page (cp1251), as a text in it is shown without detection.
printf 'первая строка\nвторая строка\nтретья строка\n' | iconv -f UTF-8 -t CP1251 > "$WORK/a.txt"

setxkbmap -layout ru,us || fail "setxkbmap ru,us"
start_window /edit "$WORK/a.txt"
[ "$(lock_group 0)" = "0" ] || fail "the Russian group is not locked"

xdotool key --window "$WIN" ctrl+shift+2
wait_font_key Size 16 "Ctrl+Shift+2"
wait_font_key BackColor1 8388608 "Ctrl+Shift+2"
wait_font_key Color 12632256 "Ctrl+Shift+2"
wait_font_key Bold -1 "Ctrl+Shift+2"
sleep 0.5
import -window root "$OUT/font-schemes-night.png" 2>/dev/null
n=$(navy_pixels "$OUT/font-schemes-night.png")
[ "$n" -gt 20000 ] || fail "the editor does not show the scheme's background ($n navy pixels)"
[ "$(lock_group -1)" = "0" ] || fail "the keys changed the layout group"

xdotool key --window "$WIN" ctrl+shift+1
wait_font_key Size 9 "Ctrl+Shift+1"
wait_font_key BackColor1 16777215 "Ctrl+Shift+1"
sleep 0.5
import -window root "$OUT/font-schemes-plain.png" 2>/dev/null
n=$(navy_pixels "$OUT/font-schemes-plain.png")
[ "$n" -lt 1000 ] || fail "the background stayed after Ctrl+Shift+1 ($n navy pixels)"

# The keys typed nothing: the text is unchanged (read with the Latin group's Ctrl+A, Ctrl+C) and
# the window closes without a question.
lock_group 1 > /dev/null
expect_text "$(printf 'первая строка\nвторая строка\nтретья строка')" "after the scheme keys"
close_window
setxkbmap -layout us
echo ok
