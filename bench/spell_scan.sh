#!/bin/bash
# Spelling scan benchmark: writes a Russian UTF-8 text of about 1 MB (words drawn from the
# ru_RU dictionary with a Zipf-like frequency, one in thirty misspelt), then times the
# program's scan (bench_spell_scan: dictionaries loaded, every word checked, progress steps)
# against `hunspell -i utf-8 -l -d ru_RU` on the same text, and prints the ratio (goal <= 2).
# Usage: bench/spell_scan.sh [build folder] [megabytes]
set -euo pipefail
build=${1:-build}
size=${2:-1}
command -v hunspell >/dev/null || { echo "the hunspell command is missing (package hunspell)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/text.txt" "$size" <<'PY'
import random, sys
out, size = sys.argv[1], float(sys.argv[2])
words = []
with open("/usr/share/hunspell/ru_RU.dic", encoding="utf-8") as f:
    next(f)
    for line in f:
        w = line.split("/")[0].strip()
        if w.isalpha():
            words.append(w)
rng = random.Random(7)
rng.shuffle(words)
letters = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
target = int(size * 1024 * 1024)
written = 0
with open(out, "w", encoding="utf-8") as f:
    while written < target:
        line = []
        for _ in range(rng.randint(5, 12)):
            w = words[min(int(len(words) ** rng.random()) - 1, len(words) - 1)]
            if rng.random() < 1 / 30:
                i = rng.randrange(len(w))
                w = w[:i] + rng.choice(letters) + w[i + 1:]
            line.append(w)
        s = " ".join(line) + ".\n"
        f.write(s)
        written += len(s.encode("utf-8"))
PY
wall() {
  local start end
  start=$(date +%s%N)
  "$@" > "$work/out" 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}
ours=999999 peer=999999
for _ in 1 2 3; do
  t=$(wall "$build/bin/bench_spell_scan" "$work/text.txt"); [ "$t" -lt "$ours" ] && ours=$t
  summary=$(cat "$work/out")
  t=$(wall sh -c "hunspell -i utf-8 -l -d ru_RU < '$work/text.txt'"); [ "$t" -lt "$peer" ] && peer=$t
  peer_errors=$(wc -l < "$work/out")
  peer_distinct=$(sort -u "$work/out" | wc -l)
done
echo "text: $(stat -c %s "$work/text.txt") bytes"
echo "ours:  $ours ms ($summary)"
echo "words: $(wc -w < "$work/text.txt"), distinct: $(tr ' ' '\n' < "$work/text.txt" | tr -d '.' | sort -u | wc -l)"
echo "hunspell -l: $peer ms ($peer_errors misspelled, $peer_distinct distinct)"
awk -v o="$ours" -v p="$peer" 'BEGIN { printf "ratio ours/hunspell: %.2f (goal <= 2)\n", o / p }'
