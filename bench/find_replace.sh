#!/bin/bash
# Find and replace benchmark: makes sure the ru_RU.UTF-8 locale exists (sed and grep compare
# Cyrillic letter case in it), then runs bench_find_replace_gui, which prints our times against
# sed and grep on the same text.
# Usage: bench/find_replace.sh [build folder] [megabytes of CP1251 text, default 100]
set -euo pipefail
build=${1:-build}
size=${2:-100}
if ! locale -a 2>/dev/null | grep -qiE '^ru_RU\.utf-?8$'; then
    if ! command -v localedef >/dev/null; then
        apt-get install -y locales >/dev/null
    fi
    echo "generating the ru_RU.UTF-8 locale"
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bin/bench_find_replace_gui" "$size" "$work" 2>/dev/null
