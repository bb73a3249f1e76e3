#!/usr/bin/env bash
# Compiler launcher: runs the compile or link command while holding one of a fixed number of
# machine-wide slots, so that several builds on one machine (worktrees, CI jobs) together never
# start more heavy compiler processes than memory allows. Sanitizer builds of template-heavy
# sources take up to 1.5 GB each.
set -u
slots=${ZARVO_COMPILE_SLOTS:-}
if [ -z "$slots" ]; then
    mem_kb=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo)
    slots=$(( mem_kb / (1536 * 1024) ))
    cores=$(nproc)
    [ "$slots" -gt "$cores" ] && slots=$cores
    [ "$slots" -lt 1 ] && slots=1
fi
dir=${TMPDIR:-/tmp}/zarvo-compile-slots
mkdir -p "$dir"
while true; do
    for i in $(seq 1 "$slots"); do
        exec 9>"$dir/$i"
        if flock -n 9; then
            exec "$@"
        fi
    done
    sleep 0.2
done
