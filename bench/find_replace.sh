#!/bin/bash
# Find and replace benchmark: makes sure the ru_RU.UTF-8 locale exists (sed and grep compare
# Cyrillic letter case in it), then runs bench_find_replace_gui, which prints our times against
# sed and grep on the same text.
# Usage: bench/find_replace.sh [build folder] [megabytes of CP1251 text, default 100]
set -euo pipefail
build=${1:-build}
size=${2:-100}
. "$(dirname "$0")/russian_locale.inc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bin/bench_find_replace_gui" "$size" "$work" 2>/dev/null
