#!/usr/bin/env bash
# tessaron-recode as a script uses it: detection lines, conversions through files, standard
# input and -o, and the failures a Unix user expects (message on standard error, status 1,
# no partial output file).
set -u
. "$(dirname "$0")/lib.inc"
R="$BIN/tessaron-recode"
export LC_ALL=ru_RU.UTF-8

printf 'Привет, как дела? Всё хорошо, спасибо.\n' > "$WORK/utf8.txt"
iconv -f UTF-8 -t CP1251 "$WORK/utf8.txt" > "$WORK/win.txt"
iconv -f UTF-8 -t KOI8-R "$WORK/utf8.txt" > "$WORK/koi.txt"
iconv -f UTF-8 -t CP866 "$WORK/utf8.txt" > "$WORK/dos.txt"
printf '\xff\xfe' > "$WORK/bom.txt"; iconv -f UTF-8 -t UTF-16LE "$WORK/utf8.txt" >> "$WORK/bom.txt"
printf '{\\rtf1 hello}' > "$WORK/doc.rtf"

out=$("$R" detect --group ru "$WORK/utf8.txt" "$WORK/win.txt" "$WORK/koi.txt" "$WORK/dos.txt" "$WORK/bom.txt" "$WORK/doc.rtf") \
  || fail "detect failed"
expect_line() { printf '%s\n' "$out" | grep -qxF "$1" || fail "no line '$1' in: $out"; }
expect_line "65001	UTF-8	$WORK/utf8.txt"
expect_line "1251	WIN(RUS)	$WORK/win.txt"
expect_line "20866	KOI8-R(RUS)	$WORK/koi.txt"
expect_line "866	DOS(RUS)	$WORK/dos.txt"
expect_line "1200	Unicode+BOM	$WORK/bom.txt"
expect_line "rtf	RTF	$WORK/doc.rtf"
[ "$("$R" detect --group 1049 "$WORK/koi.txt" | cut -f1)" = 20866 ] || fail "--group as LCID"

"$R" convert -f KOI8-R -t 65001 -o "$WORK/back.txt" "$WORK/koi.txt" || fail "convert -o failed"
cmp -s "$WORK/back.txt" "$WORK/utf8.txt" || fail "KOI8-R -> UTF-8 differs"
"$R" convert -f auto -t 1251 < "$WORK/dos.txt" > "$WORK/auto.txt" || fail "convert -f auto from stdin failed"
cmp -s "$WORK/auto.txt" "$WORK/win.txt" || fail "auto DOS -> 1251 differs"
"$R" convert -f auto -t utf-8 "$WORK/bom.txt" > "$WORK/unbom.txt" || fail "convert of UTF-16 failed"
cmp -s "$WORK/unbom.txt" "$WORK/utf8.txt" || fail "UTF-16 with mark -> UTF-8 differs"

# Failures: status 1, one line on standard error, no output file left behind.
expect_failure() {  # what-to-find-in-message command...
  local want=$1; shift
  local err
  err=$("$@" 2>&1 >/dev/null); local rc=$?
  [ "$rc" -eq 1 ] || fail "status $rc for: $*"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "not one line: $err"
  printf '%s' "$err" | grep -q "$want" || fail "message '$err' lacks '$want'"
}
expect_failure "unknown code page 'BOGUS'" "$R" convert -f BOGUS -t 1251 "$WORK/win.txt"
expect_failure "unknown code page '12345'" "$R" convert -f 1251 -t 12345 "$WORK/win.txt"
expect_failure "cannot read '$WORK/missing.txt'" "$R" convert -f 1251 -t 65001 -o "$WORK/new.txt" "$WORK/missing.txt"
[ ! -e "$WORK/new.txt" ] || fail "an output file was left after a failed read"
expect_failure "cannot write" "$R" convert -f 1251 -t 65001 -o "$WORK/no/such/dir/out.txt" "$WORK/win.txt"
expect_failure "cannot read" "$R" detect "$WORK/missing.txt"
expect_failure "unknown locale" "$R" detect --group xx-nonsense "$WORK/win.txt"
cp "$WORK/win.txt" "$WORK/keep.txt"
expect_failure "cannot read" "$R" convert -f 1251 -t 65001 -o "$WORK/keep.txt" "$WORK/missing.txt"
cmp -s "$WORK/keep.txt" "$WORK/win.txt" || fail "a failed convert changed the existing output file"
echo "ok"
