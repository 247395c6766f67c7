#!/usr/bin/env bash
# Large Russian CP1251 .txt files with line wrapping on and off: the real program against Kate,
# both started the same way under one Xvfb and measured from outside by measure_response.py
# (start until shown and idle, CPU time, peak memory; Ctrl+End, a jump of the scroll bar to its
# end, go to line and one typed character, each 3 s after the window shows). Prints the ratios
# ours/Kate first (medians of RUNS alternating runs). Not part of ctest: minutes, 100 MB files.
# Usage: bench/wrap_vs_kate.sh BUILD_BIN [SIZES_MB...]   (default 10 100; 1024 for 1 GB)
# Environment: RUNS (default 3), TESSARON_BENCH_DIR (files, default /tmp/tessaron-bench),
# WRAP_MODES (default "on off"), ACTIONS (default "open key:ctrl+End jump goto type:z ctrl+w").
set -u
BIN=$(cd "${1:?usage: wrap_vs_kate.sh BUILD_BIN [SIZES_MB...]}" && pwd)
shift
SIZES=${*:-10 100}
RUNS=${RUNS:-3}
HERE=$(cd "$(dirname "$0")" && pwd)
SRC=$(cd "$HERE/.." && pwd)
WORK=${TESSARON_BENCH_DIR:-/tmp/tessaron-bench}
mkdir -p "$WORK"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8

if ! command -v kate >/dev/null; then
    apt-get install -y --no-install-recommends kate >/dev/null 2>&1 || echo "kate could not be installed; its figures are missing"
fi
if [ -z "${DISPLAY:-}" ]; then
    disp=$((300 + RANDOM % 500))
    Xvfb ":$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB=$!
    trap 'kill $XVFB 2>/dev/null' EXIT
    export DISPLAY=":$disp"
    sleep 1
fi

# Settings of each editor for wrapping on (the program's defaults: .txt files wrap) or off.
prepare_homes() {  # prepare_homes on|off
    rm -rf "$WORK/home-ours" "$WORK/home-kate"
    mkdir -p "$WORK/home-ours" "$WORK/home-kate/.config"
    cp "$SRC/data/Tessaron.ini" "$WORK/home-ours/Tessaron.ini"
    if [ "$1" = off ]; then
        sed -i 's/^WrapTextMode=.*/WrapTextMode=1/' "$WORK/home-ours/Tessaron.ini"
    fi
    cp "$WORK/home-ours/Tessaron.ini" "$WORK/Tessaron.ini.start"
    if [ "$1" = off ]; then
        printf '[KTextEditor View]\nDynamic Word Wrap=false\n' > "$WORK/home-kate/.config/katerc"
    else
        printf '[KTextEditor View]\nDynamic Word Wrap=true\n' > "$WORK/home-kate/.config/katerc"
    fi
}

# Every run of ours starts from the same settings (Ctrl+W writes "WrapMode" or "WrapTextMode").
ours() { cp "$WORK/Tessaron.ini.start" "$WORK/home-ours/Tessaron.ini"; GOTO_KEY=alt+shift+3 TESSARON_HOME="$WORK/home-ours" python3 "$HERE/measure_response.py" ours "$@" ${WAIT_OPTION:-} -- "$BIN/tessaron" "$FILE"; }
kate_() { HOME="$WORK/home-kate" python3 "$HERE/measure_response.py" kate "$@" -- kate -n -e windows-1251 "$FILE"; }

field() { tr ' ' '\n' | awk -F= -v k="$1" '$1==k {print $2}'; }
median() { sort -g | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "n/a"}'; }
ratio() { python3 -c "import sys
try: print(f'{float(sys.argv[1])/float(sys.argv[2]):.2f}')
except Exception: print('n/a')" "$1" "$2"; }

# measure WHO ACTION KEYS... → for each editor (WHO: both, ours or kate) the median of each
# key over RUNS runs, the editors alternating
measure() {
    local who="$1" action="$2"; shift 2
    local o k i
    : > "$WORK/o.txt"; : > "$WORK/k.txt"
    for i in $(seq "$RUNS"); do
        [ "$who" = kate ] || ours "$action" >> "$WORK/o.txt"
        [ "$who" = ours ] || kate_ "$action" >> "$WORK/k.txt"
    done
    for key in "$@"; do
        o=$(field "$key" < "$WORK/o.txt" | median)
        k=$(field "$key" < "$WORK/k.txt" | median)
        printf '%s|%s|%s|%s\n' "$key" "${o:--}" "${k:--}" "$(ratio "$o" "$k")"
    done
    printf 'busy|%s|%s\n' "$(field busy_before < "$WORK/o.txt" | sort | uniq -c | tr -s ' \n' ' ')" \
        "$(field busy_before < "$WORK/k.txt" | sort | uniq -c | tr -s ' \n' ' ')"
}

ACTIONS=${ACTIONS:-open key:ctrl+End jump goto type:z ctrl+w}
for mb in $SIZES; do
    FILE="$WORK/ru$mb.txt"
    [ -s "$FILE" ] || python3 "$HERE/make_russian_text.py" "$FILE" "$mb"
    lines=$(wc -l < "$FILE")
    goto_line=$(( lines > 2000000 ? 2000000 : lines * 4 / 5 ))
    for wrap in ${WRAP_MODES:-on off}; do
        prepare_homes "$wrap"
        echo "== $mb MB CP1251, $lines lines, wrapping $wrap (ours as the program's settings set it), medians of $RUNS"
        for action in $ACTIONS; do
            case "$action" in
            open)
                measure both open idle_s cpu_s peak_mb shown_s | while IFS='|' read -r key o k r; do
                    [ "$key" = busy ] && continue
                    printf 'ratio %-6s open: %-8s ours %-8s kate %s\n' "$r" "$key" "$o" "$k"
                done ;;
            goto)
                # Go to line: Alt+Shift+3 in ours, Ctrl+G in Kate; timed from Enter.
                measure both "goto:$goto_line" response_s cpu_s | while IFS='|' read -r key o k r; do
                    [ "$key" = busy ] && { echo "       (busy when pressed: ours $o; kate $k)"; continue; }
                    printf 'ratio %-6s go to line %s: %-10s ours %-6s kate %s\n' "$r" "$goto_line" "$key" "$o" "$k"
                done ;;
            ctrl+w)
                # Once the file is loaded: Ctrl+W switches wrapping (on, with progress, for a file
                # that opened unwrapped for its size).
                WAIT_OPTION="--wait idle" measure ours key:ctrl+w response_s cpu_s | while IFS='|' read -r key o k r; do
                    [ "$key" = busy ] && continue
                    printf '       Ctrl+W once loaded (wrapping switched), ours: %-10s %s\n' "$key" "$o"
                done ;;
            *)
                measure both "$action" response_s cpu_s | while IFS='|' read -r key o k r; do
                    [ "$key" = busy ] && { echo "       (busy when pressed: ours $o; kate $k)"; continue; }
                    printf 'ratio %-6s %s: %-10s ours %-6s kate %s\n' "$r" "$action" "$key" "$o" "$k"
                done ;;
            esac
        done
    done
done
