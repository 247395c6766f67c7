#!/bin/bash
# Opening, typing and saving large Russian CP1251 texts: our editor against Kate (opened the
# same way under Xvfb, measured from outside by measure_open.py) and against iconv for the
# conversions. Prints the ratios first. Not part of ctest (minutes, and 100 MB files).
# Usage: bench/editor_vs_kate.sh BUILD_BIN [SIZES_MB...]   (default sizes: 10 100; add 1024 for 1 GB)
set -u
BIN=${1:?usage: editor_vs_kate.sh BUILD_BIN [SIZES_MB...]}
shift
SIZES=${*:-10 100}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=${TESSARON_BENCH_DIR:-/tmp/tessaron-bench}
mkdir -p "$WORK"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8

if ! command -v kate >/dev/null; then
    apt-get install -y --no-install-recommends kate >/dev/null 2>&1 || echo "kate could not be installed; its figures are missing"
fi

Xvfb :57 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null' EXIT
export DISPLAY=:57
sleep 1

secs() { /usr/bin/env python3 -c 'import sys,time,subprocess; t=time.monotonic(); subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL); print(f"{time.monotonic()-t:.2f}")' "$@"; }
ratio() { python3 -c "import sys; a,b=float(sys.argv[1]),float(sys.argv[2]); print(f'{a/b:.2f}' if b>0 else 'n/a')" "$1" "$2"; }

for mb in $SIZES; do
    f="$WORK/ru$mb.txt"
    [ -s "$f" ] || python3 "$HERE/make_russian_text.py" "$f" "$mb"
    size_mb=$(python3 -c "import os; print(f'{os.path.getsize(\"$f\")/1048576:.0f}')")
    # Conversion peers: the best of three runs each, alternating with our load, so that other
    # work on the machine hits both alike.
    iconv -f CP1251 -t UTF-8 "$f" > "$WORK/ru$mb.utf8"
    iconv_fwd=999; iconv_back=999; load_best=999
    for i in 1 2 3; do
        t=$(secs iconv -f CP1251 -t UTF-8 "$f"); iconv_fwd=$(python3 -c "print(min($iconv_fwd,$t))")
        t=$("$BIN/bench_editor_open" "$f" --quit 2>/dev/null | awk '$1=="load_seconds"{print $2}' | tr , .)
        load_best=$(python3 -c "print(min($load_best,${t:-999}))")
        t=$(secs iconv -f UTF-8 -t CP1251 "$WORK/ru$mb.utf8"); iconv_back=$(python3 -c "print(min($iconv_back,$t))")
    done
    rm -f "$WORK/ru$mb.utf8"
    read -r _ ours_t ours_m ours_s < <(python3 "$HERE/measure_open.py" ours -- "$BIN/bench_editor_open" "$f" --stay)
    read -r _ wrap_t wrap_m wrap_s < <(python3 "$HERE/measure_open.py" ours-wrap -- "$BIN/bench_editor_open" "$f" --wrap --stay)
    if command -v kate >/dev/null; then
        read -r _ kate_t kate_m kate_s < <(python3 "$HERE/measure_open.py" kate -- kate -n "$f")
    else
        kate_t=0; kate_m=0; kate_s=0
    fi
    inproc=$("$BIN/bench_editor_open" "$f" --save "$WORK/ru$mb.out" 2>/dev/null)
    same=$(cmp -s "$f" "$WORK/ru$mb.out" && echo identical || echo DIFFERENT)
    rm -f "$WORK/ru$mb.out"
    get() { echo "$inproc" | awk -v k="$1" '$1==k {print $2}' | tr , .; }
    echo "== ${size_mb} MB CP1251, $(get line_count) lines"
    echo "ratio open time ours/kate (wrap off)      $(ratio "$ours_t" "$kate_t")   ($ours_t s vs $kate_t s)"
    echo "ratio peak memory ours/kate (wrap off)    $(ratio "$ours_m" "$kate_m")   ($ours_m MB vs $kate_m MB)"
    echo "ratio window shown ours/kate              $(ratio "$ours_s" "$kate_s")   ($ours_s s vs $kate_s s)"
    echo "ratio until idle ours(wrap on)/kate       $(ratio "$wrap_t" "$kate_t")   ($wrap_t s, $wrap_m MB; window shown after $wrap_s s, the rest is wrapping in idle time)"
    echo "ratio load ours/iconv CP1251->UTF-8       $(ratio "$load_best" "$iconv_fwd")   ($load_best s vs $iconv_fwd s, best of 3)"
    echo "ratio peak memory / file size             $(ratio "$ours_m" "$size_mb")"
    echo "ratio save ours/iconv UTF-8->CP1251       $(ratio "$(get save_seconds)" "$iconv_back")   ($(get save_seconds) s vs $iconv_back s, bytes $same)"
    echo "typed character at the end, median ms     $(get type_end_median_ms)"
    echo "typed character at the start, median ms   $(get type_start_median_ms)"
    echo "SetSelection(middle)+LineIndex, median ms $(get select_middle_lineindex_median_ms)"
done
