#!/bin/bash
# File-list benchmark: makes sure the ru_RU.UTF-8 locale exists, then runs bench_file_list,
# which lists a folder of 100,000 files with a filter and sort against find | sort -f.
# Usage: bench/file_list.sh [build folder] [files]
set -euo pipefail
build=${1:-build}
files=${2:-100000}
. "$(dirname "$0")/russian_locale.inc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_file_list" "$files" "$work"
