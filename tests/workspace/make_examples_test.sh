#!/bin/sh
# The build's examples are written again over a Work folder in which a user has welded one of them:
# the data and mesh files are replaced, the results and the job's lock file beside them stay.
set -eu
tool=$1
program=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cp "$program"/Work/*.dat "$program"/Work/*.msh "$out"
job="$out/Task1_Steel_2x1.0mm"
echo results > "$job.lst"
: > "$job.lck"
echo stale > "$job.msh"
"$tool" "$program" "$out"
test "$(cat "$job.lst")" = results
test -e "$job.lck"
test "$(head -c 5 "$job.msh")" != stale
test -z "$(ls "$out" | grep '\.new$' || true)"
