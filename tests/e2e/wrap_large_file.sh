#!/usr/bin/env bash
# A large Russian CP1251 .txt file (.txt wraps by default) of 12 MB, below the size limit for
# wrapping: it opens wrapped; Ctrl+End, a typed character and Ctrl+S leave the file on disk as the
# original plus that character, byte for byte. Then, with the size limit below the file's size,
# the file opens unwrapped, Ctrl+W wraps it (with progress), and Ctrl+W again turns wrapping off
# and writes "WrapMode". The 100 MB case is wrap_large_100mb.sh.
# Screenshot for a person to look at, beside the binaries: wrap-large-end.png (the end of the
# wrapped text after Ctrl+End and the typed character).
set -u
. "$(dirname "$0")/lib.inc"
. "$(dirname "$0")/large_file.inc"

ini="$TESSARON_HOME/Tessaron.ini"
cp "$SRC/data/Tessaron.ini" "$ini"   # the settings a first start writes
make_text "$WORK/original-big.txt" 12
end_type_save big.txt wrap-large-end.png

# Above the size limit: opens unwrapped; Ctrl+W wraps, Ctrl+W again unwraps and drops "txt"
# from the types that open wrapped.
sed -i 's/^\[Setup\]$/[Setup]\nWrapSizeLimit=4/' "$ini"
start "$WORK/big.txt"
xdotool key --window "$WIN" ctrl+w
wait_idle   # commands wait while the text is wrapped with progress
xdotool key --window "$WIN" ctrl+End
xdotool key --window "$WIN" ctrl+w
# Turning wrapping on may write "WrapMode" too: wait for the list without "txt"
for _ in $(seq 1 1200); do
  grep -q '^WrapMode=\$;rtf$' "$ini" && break
  sleep 0.1
done
grep -q '^WrapMode=\$;rtf$' "$ini" || fail "WrapMode after turning wrapping off: $(grep WrapMode "$ini")"
xdotool key --window "$WIN" BackSpace
caption "big.txt <изменен> - Tessaron"
xdotool key --window "$WIN" ctrl+s
caption "big.txt - Tessaron"
close_window
cmp "$WORK/big.txt" "$WORK/original-big.txt" || fail "after deleting the typed character: $(cmp "$WORK/big.txt" "$WORK/original-big.txt" 2>&1)"
echo ok
