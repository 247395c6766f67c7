#!/usr/bin/env bash
# A 100 MB Russian CP1251 .txt file, above the size limit for wrapping: it opens unwrapped (the
# status line says so); Ctrl+End, a typed character and Ctrl+S leave the file on disk as the
# original plus that character, byte for byte (about 20 s under load). Screenshot beside the
# binaries: wrap-large-held.png.
set -u
. "$(dirname "$0")/lib.inc"
. "$(dirname "$0")/large_file.inc"

cp "$SRC/data/Tessaron.ini" "$TESSARON_HOME/Tessaron.ini"   # the settings a first start writes
make_text "$WORK/original-big100.txt" 100
end_type_save big100.txt wrap-large-held.png
echo ok
