#!/usr/bin/env bash
# The compile-slot launcher: off without a count, fails fast on a bad count, runs without a slot
# when its lock folder is unusable, and waits while every slot is taken. Every case runs under a
# time limit, so a launcher that loops fails the test instead of hanging it.
set -u
script="$(cd "$(dirname "$0")/.." && pwd)/compile-slot.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run <expected status> <expected stdout> <stderr pattern or ""> <env>... -- <launcher args>...
run() {
    local status=$1 out=$2 err=$3
    shift 3
    local env=()
    while [ "$1" != "--" ]; do
        env+=("$1")
        shift
    done
    shift
    local got got_err code
    got=$(env -u ZARVO_COMPILE_SLOTS TMPDIR="$work" "${env[@]}" timeout 10 "$script" "$@" \
        2>"$work/stderr")
    code=$?
    got_err=$(cat "$work/stderr")
    [ "$code" -eq "$status" ] || fail "$* (${env[*]}): status $code, expected $status"
    [ "$got" = "$out" ] || fail "$* (${env[*]}): printed '$got', expected '$out'"
    if [ -n "$err" ]; then
        [[ "$got_err" == *"$err"* ]] || fail "$* (${env[*]}): message '$got_err'"
    fi
}

# Off by default: the command runs as it is, its status passes through.
run 0 "plain" "" -- echo plain
run 3 "" "" -- sh -c 'exit 3'
# A count from the environment or from CMake's --slots.
run 0 "env" "" ZARVO_COMPILE_SLOTS=2 -- echo env
run 0 "option" "" -- --slots=2 echo option
run 0 "auto" "" ZARVO_COMPILE_SLOTS=auto -- echo auto

# Bad counts fail at once, without running the command.
for bad in 0 00 -1 two 1.5 " 3"; do
    run 2 "" "ZARVO_COMPILE_SLOTS is '$bad'" ZARVO_COMPILE_SLOTS="$bad" -- echo ran
    run 2 "" "ZARVO_COMPILE_SLOTS is '$bad'" -- "--slots=$bad" echo ran
done
run 2 "" "no command" ZARVO_COMPILE_SLOTS=2 --

# The lock folder (one per user) is a file, or belongs to someone else: no slot, but the command
# runs.
uid=$(id -u)
rm -rf "$work/zarvo-compile-slots-$uid"
touch "$work/zarvo-compile-slots-$uid"
run 0 "unlocked" "not usable" ZARVO_COMPILE_SLOTS=2 -- echo unlocked
rm "$work/zarvo-compile-slots-$uid"
if [ "$uid" -eq 0 ]; then
    mkdir "$work/zarvo-compile-slots-0"
    chown 65534 "$work/zarvo-compile-slots-0"
    run 0 "foreign" "not usable" ZARVO_COMPILE_SLOTS=2 -- echo foreign
    rm -r "$work/zarvo-compile-slots-0"
else
    mkdir -m 500 "$work/zarvo-compile-slots-$uid"
    run 0 "read-only" "not usable" ZARVO_COMPILE_SLOTS=2 -- echo read-only
    chmod 700 "$work/zarvo-compile-slots-$uid"
    rm -r "$work/zarvo-compile-slots-$uid"
fi

# One slot, held by another build for a second: the command waits for it, then runs.
mkdir -m 700 "$work/zarvo-compile-slots-$uid"
flock "$work/zarvo-compile-slots-$uid/1" sleep 1 &
holder=$!
sleep 0.2
start=$(date +%s%N)
run 0 "waited" "" ZARVO_COMPILE_SLOTS=1 -- echo waited
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
[ "$elapsed_ms" -ge 500 ] || fail "the command ran after ${elapsed_ms} ms, while the slot was held"
wait "$holder"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "compile-slot.sh: all cases pass"
