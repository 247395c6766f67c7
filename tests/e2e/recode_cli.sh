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

# DOS control bytes stay what they are (a 0x1A end-of-file mark must survive recoding), and
# code pages that ICU knows under other names are there.
printf 'a\x1ab\x7fc\x1c' > "$WORK/ctl.txt"
"$R" convert -f 866 -t 65001 "$WORK/ctl.txt" > "$WORK/ctl.out" || fail "866 -> UTF-8 failed"
cmp -s "$WORK/ctl.out" "$WORK/ctl.txt" || fail "control bytes changed: $(xxd -p "$WORK/ctl.out")"
for cp in 28591 860 863 864 865; do
  "$R" convert -f "$cp" -t 65001 "$WORK/ctl.txt" > /dev/null || fail "code page $cp is missing"
done
[ "$(printf '\xe9' | "$R" convert -f 28591 -t 65001)" = "é" ] || fail "28591 does not decode"

# A UTF-8 byte-order mark is not text: no "?" and no warning; written again only into UTF-8.
{ printf '\xef\xbb\xbf'; cat "$WORK/utf8.txt"; } > "$WORK/mark8.txt"
err=$("$R" convert -f auto -t 1251 -o "$WORK/mark8.win" "$WORK/mark8.txt" 2>&1) || fail "convert of UTF-8 with mark failed"
[ -z "$err" ] || fail "warning for a UTF-8 mark: $err"
cmp -s "$WORK/mark8.win" "$WORK/win.txt" || fail "UTF-8 with mark -> 1251 differs: $(head -c 8 "$WORK/mark8.win" | xxd -p)"
"$R" convert -f auto -t 65001 -o "$WORK/mark8.utf8" "$WORK/mark8.txt" || fail "UTF-8 with mark -> UTF-8 failed"
cmp -s "$WORK/mark8.utf8" "$WORK/mark8.txt" || fail "UTF-8 with mark -> UTF-8 lost the mark"

# Detection examines the same first block as the editor's load: bytes past it never count,
# even with a larger ScanLen.
printf '[1049]\nScanLen=65536\n1251=1;224;238;232\n' > "$WORK/long.ini"
{ head -c 5000 /dev/zero | tr '\0' 'a'; cat "$WORK/win.txt"; } > "$WORK/late.txt"
line=$("$R" detect --group ru --multicode "$WORK/long.ini" "$WORK/late.txt") || fail "detect of late.txt failed"
case "$(printf '%s' "$line" | cut -f2)" in System*) ;; *) fail "bytes past the first block counted: $line" ;; esac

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

# fix: garbled text comes back in one step; the chain undone goes to standard error, "clean" when
# there is nothing to repair, and the status is 0 either way.
printf 'Привет, мир!\nДокументы читаются и сохраняются в любой кодировке.\n' > "$WORK/plain.txt"
iconv -f CP1251 -t UTF-8 "$WORK/plain.txt" > "$WORK/moji.txt"
err=$("$R" fix --group ru -o "$WORK/fixed.txt" "$WORK/moji.txt" 2>&1) || fail "fix failed: $err"
cmp -s "$WORK/fixed.txt" "$WORK/plain.txt" || fail "fix did not restore: $(cat "$WORK/fixed.txt")"
[ "$err" = "UTF-8 read as CP1251" ] || fail "fix reported '$err'"
err=$("$R" fix --group ru < "$WORK/plain.txt" 2>&1 > "$WORK/same.txt") || fail "fix of clean text failed: $err"
[ "$err" = "clean" ] || fail "clean text reported as '$err'"
cmp -s "$WORK/same.txt" "$WORK/plain.txt" || fail "fix changed clean text"
iconv -f UTF-8 -t KOI8-R "$WORK/plain.txt" | iconv -f CP1251 -t UTF-8 > "$WORK/koimoji.txt"
"$R" fix --group ru -f 65001 -t 1251 "$WORK/koimoji.txt" 2>/dev/null > "$WORK/fixed.win" || fail "fix -t 1251 failed"
iconv -f UTF-8 -t CP1251 "$WORK/plain.txt" | cmp -s - "$WORK/fixed.win" || fail "fix -t 1251 differs"
{ printf '\xef\xbb\xbf'; cat "$WORK/moji.txt"; } > "$WORK/mojimark.txt"
"$R" fix --group ru "$WORK/mojimark.txt" 2>/dev/null > "$WORK/fixedmark.txt" || fail "fix of a file with a mark failed"
{ printf '\xef\xbb\xbf'; cat "$WORK/plain.txt"; } | cmp -s - "$WORK/fixedmark.txt" || fail "fix lost the UTF-8 mark"
expect_failure "cannot read" "$R" fix --group ru "$WORK/missing.txt"
expect_failure "cannot write" "$R" fix --group ru -o "$WORK/no/such/dir/out.txt" "$WORK/moji.txt"
echo "ok"
