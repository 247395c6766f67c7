#!/usr/bin/env bash
# The encoding menus in the real window: a KOI8-R file that detection shows right; Ctrl+6 reads
# it again as Windows-1251 (the wrong letters), Ctrl+0 as KOI8-R (right again), Ctrl+\ detects
# it again; the first line, recoded KOI8-R --> WIN from the recoding menu (Shift+F6, Enter on the
# last used item) and saved, is written in Windows-1251 bytes. The status line shows the
# encoding, the position and the hex code of the character before the caret (screenshots kept
# beside the binaries as encoding-*.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
command -v xclip >/dev/null || fail "xclip is missing (scripts/deps.sh installs it)"

text='Привет, мир
Съешь же ещё этих мягких французских булок, да выпей чаю.
Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.'
printf '%s\n' "$text" | iconv -f utf-8 -t koi8-r > "$WORK/koi.txt"
garbled=$(iconv -f cp1251 -t utf-8 < "$WORK/koi.txt")
# Where the pair KOI8-R --> WIN stands among the recoding items of a Russian group with the
# shipped code pages (WIN, DOS, MAC, KOI8-R, ISO-8859-5, KOI8-U; five pairs from each).
printf '[Setup]\nScanCode=-1\nShowCodeCur=2\nRecodeInd=15\n' > "$TESSARON_HOME/Tessaron.ini"

# The editor's text, through the clipboard (Ctrl+A, Ctrl+C), with LF line ends.
editor_text() {
  xdotool key --window "$WIN" ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null | tr -d '\r'
}

expect_text() {
  local want="$1" what="$2" got
  for _ in 1 2 3 4 5; do
    got=$(editor_text)
    [ "$got" = "$want" ] && return 0
    sleep 0.3
  done
  fail "$what: the editor shows '$(printf '%s' "$got" | head -1)' instead of '$(printf '%s' "$want" | head -1)'"
}

shot() {
  sleep 0.3
  import -window "${2:-$WIN}" "$BIN/encoding-$1.png" 2>/dev/null || fail "no screenshot"
}

start_window /edit "$WORK/koi.txt"
expect_text "$text" "detected on open"
shot detected
xdotool key --window "$WIN" ctrl+6
expect_text "$garbled" "after Ctrl+6 (WIN)"
shot win
xdotool key --window "$WIN" ctrl+0
expect_text "$text" "after Ctrl+0 (KOI8-R)"
xdotool key --window "$WIN" ctrl+6
expect_text "$garbled" "after Ctrl+6 again"
xdotool key --window "$WIN" ctrl+backslash
expect_text "$text" "after Ctrl+\\ (detection)"

# Recode the first line from the menu and save.
xdotool key --window "$WIN" ctrl+6
expect_text "$garbled" "before recoding"
xdotool key --window "$WIN" ctrl+Home shift+End
sleep 0.3
xdotool key --window "$WIN" shift+F6
sleep 0.7
shot recode-menu root  # the pop-up menu is a window of its own
xdotool key Return
sleep 0.5
xdotool key --window "$WIN" ctrl+s
sleep 0.5
want=$( (printf 'Привет, мир\n' | iconv -f utf-8 -t cp1251; tail -n +2 "$WORK/koi.txt") | od -An -tx1)
got=$(od -An -tx1 < "$WORK/koi.txt")
[ "$got" = "$want" ] || fail "saved bytes after recoding the first line: $(head -c 40 "$WORK/koi.txt" | od -An -tx1 | head -2)"

# The status line at two caret places: the fields differ.
xdotool key --window "$WIN" ctrl+Home Right
shot status-1
xdotool key --window "$WIN" Down End
shot status-2
close_window
grep -qx 'TextCode=7' "$TESSARON_HOME/Tessaron.ini" ||
  fail "TextCode after choosing WIN: $(grep TextCode "$TESSARON_HOME/Tessaron.ini")"
for n in 1 2; do
  convert "$BIN/encoding-status-$n.png" -gravity SouthEast -crop 320x26+0+0 +repage "$BIN/encoding-status-$n-crop.png"
done
[ "$(compare -metric AE "$BIN/encoding-status-1-crop.png" "$BIN/encoding-status-2-crop.png" null: 2>&1)" != "0" ] ||
  fail "the status fields look the same at two caret places: see $BIN/encoding-status-*.png"
echo "ok"
