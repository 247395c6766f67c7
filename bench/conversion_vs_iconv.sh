#!/usr/bin/env bash
# Conversion speed of tessaron-recode against iconv on the same 100 MB Russian CP1251 file
# (and back from UTF-8), best of three runs each; and the time detect takes on a 1 GB file.
# Usage: bench/conversion_vs_iconv.sh build/bin/tessaron-recode [size-in-MB]
set -euo pipefail
recode=$(readlink -f "${1:?usage: $0 path/to/tessaron-recode [MB]}")
megabytes=${2:-100}
work=$(mktemp -d /tmp/tessaron-conv-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Russian text: the fortunes if installed, else a built-in paragraph.
seed="$work/seed.txt"
if ls /usr/share/games/fortunes/ru/*.u8 >/dev/null 2>&1; then
  cat /usr/share/games/fortunes/ru/*.u8 | iconv -c -f UTF-8 -t CP1251 > "$seed"
else
  printf 'Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.\r\n%.0s' $(seq 1 2000) | iconv -f UTF-8 -t CP1251 > "$seed"
fi
input="$work/in1251.txt"
target=$((megabytes * 1024 * 1024))
: > "$input"
while [ "$(stat -c %s "$input")" -lt "$target" ]; do cat "$seed" >> "$input"; done
truncate -s "$target" "$input"
iconv -c -f CP1251 -t UTF-8 "$input" > "$work/in-utf8.txt"

# Seconds of the best of three runs of a command whose output goes to $work/out.
best_of_three() {
  local best=""
  for _ in 1 2 3; do
    local start end t
    start=$(date +%s.%N)
    "$@" > "$work/out"
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

report() {  # name ours theirs
  printf '%-34s ratio %.3f   tessaron-recode %.3f s   iconv %.3f s\n' "$1" "$(echo "$2 / $3" | bc -l)" "$2" "$3"
}

echo "Conversion of ${megabytes} MB, best of 3 (ratio = tessaron-recode / iconv; goal <= 1.0)"
ours=$(best_of_three "$recode" convert -f 1251 -t 65001 "$input")
cmp -s "$work/out" "$work/in-utf8.txt" || { echo "output differs from iconv's" >&2; exit 1; }
theirs=$(best_of_three iconv -f CP1251 -t UTF-8 "$input")
report "CP1251 -> UTF-8" "$ours" "$theirs"

ours=$(best_of_three "$recode" convert -f 65001 -t 1251 "$work/in-utf8.txt")
cmp -s "$work/out" "$input" || { echo "output differs from the original" >&2; exit 1; }
theirs=$(best_of_three iconv -f UTF-8 -t CP1251 "$work/in-utf8.txt")
report "UTF-8 -> CP1251" "$ours" "$theirs"

# Not every character of the text exists in KOI8-R: we write '?', iconv -c drops it.
ours=$(best_of_three "$recode" convert -f 1251 -t 20866 "$input" 2>/dev/null)
theirs=$(best_of_three iconv -c -f CP1251 -t KOI8-R "$input" 2>/dev/null)
report "CP1251 -> KOI8-R" "$ours" "$theirs"

# Detection reads only the first block: a 1 GB file (sparse after its first megabyte).
big="$work/big.txt"
head -c 1048576 "$input" > "$big"
truncate -s 1G "$big"
start=$(date +%s.%N)
"$recode" detect --group ru "$big" > /dev/null
end=$(date +%s.%N)
printf '%-34s %.3f s (goal: well under 1 s)\n' "detect of a 1 GB file" "$(echo "$end - $start" | bc -l)"
