#!/bin/bash
# Sorting benchmark: makes sure the ru_RU.UTF-8 locale exists (generating it with the locales
# package when missing), then runs bench_sort_lines, which prints our times against GNU sort.
# Usage: bench/sort_lines.sh [build folder] [lines]
set -euo pipefail
build=${1:-build}
lines=${2:-1000000}
. "$(dirname "$0")/russian_locale.inc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_sort_lines" "$lines" "$work"
if [ -x "$build/bin/bench_undo_sort_gui" ]; then
    QT_QPA_PLATFORM=offscreen "$build/bin/bench_undo_sort_gui" "$lines" 2>/dev/null
fi
