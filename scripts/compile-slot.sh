#!/usr/bin/env bash
# Compiler launcher: compile-slot.sh [--slots=N|auto] <command>...
#
# Runs the compile or link command while holding one of a fixed number of machine-wide slots, so
# that several builds on one machine (worktrees, CI jobs) together never start more heavy compiler
# processes than memory allows. Sanitizer builds of template-heavy sources take up to 1.5 GB each.
#
# Opt-in: the number of slots comes from --slots (CMake passes -DZARVO_COMPILE_SLOTS this way) or
# else from the environment variable ZARVO_COMPILE_SLOTS. Without either the command simply runs.
# "auto" gives one slot per 1.5 GB of memory (the cgroup's limit when there is one), at most one
# per core. Zero or anything else that is not a number is an error. The slots are lock files in a
# folder of this user; when that folder cannot be used the command runs without a slot.
set -u

slots=${ZARVO_COMPILE_SLOTS:-}
case "${1:-}" in
--slots=*)
    slots=${1#--slots=}
    shift
    ;;
esac

if [ $# -eq 0 ]; then
    echo "compile-slot.sh: no command given" >&2
    exit 2
fi
if [ -z "$slots" ]; then
    exec "$@"
fi

# Memory this process may use, in kB: the machine's, or the cgroup's limit when that is lower.
memory_kb() {
    local mem limit
    mem=$(awk '/^MemTotal:/ {print $2}' /proc/meminfo 2>/dev/null)
    mem=${mem:-0}
    for f in /sys/fs/cgroup/memory.max /sys/fs/cgroup/memory/memory.limit_in_bytes; do
        if [ -r "$f" ]; then
            limit=$(cat "$f" 2>/dev/null)
            case "$limit" in
            '' | max | *[!0-9]*) ;;
            *)
                limit=$((limit / 1024))
                if [ "$limit" -gt 0 ] && { [ "$mem" -eq 0 ] || [ "$limit" -lt "$mem" ]; }; then
                    mem=$limit
                fi
                ;;
            esac
            break
        fi
    done
    echo "$mem"
}

case "$slots" in
auto)
    slots=$(($(memory_kb) / (1536 * 1024)))
    cores=$(nproc 2>/dev/null || echo 1)
    [ "$slots" -gt "$cores" ] && slots=$cores
    [ "$slots" -lt 1 ] && slots=1
    ;;
'' | *[!0-9]* | 0*)
    echo "compile-slot.sh: ZARVO_COMPILE_SLOTS is '$slots': give a positive number of slots," \
        "auto, or leave it unset to run without slots" >&2
    exit 2
    ;;
esac

dir=${TMPDIR:-/tmp}/zarvo-compile-slots-$(id -u)
if ! mkdir -p -m 700 "$dir" 2>/dev/null || [ ! -d "$dir" ] || [ ! -O "$dir" ] || [ ! -w "$dir" ]; then
    echo "compile-slot.sh: the lock folder $dir is not usable; running without a compile slot" >&2
    exec "$@"
fi

# flock -n exits with 75 when another build holds the slot; any other failure means locks do not
# work here, and waiting for them would never end.
conflict=75
while true; do
    for i in $(seq 1 "$slots"); do
        if ! { exec 9>"$dir/$i"; } 2>/dev/null; then
            echo "compile-slot.sh: cannot open the lock file $dir/$i; running without a compile" \
                "slot" >&2
            exec 9>&-
            exec "$@"
        fi
        flock -n -E "$conflict" 9
        status=$?
        if [ "$status" -eq 0 ]; then
            exec "$@"
        elif [ "$status" -ne "$conflict" ]; then
            echo "compile-slot.sh: cannot lock $dir/$i; running without a compile slot" >&2
            exec 9>&-
            exec "$@"
        fi
    done
    sleep 0.2
done
