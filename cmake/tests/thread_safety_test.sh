#!/usr/bin/env bash
# The clang build's lock check on a small file: every right use of engine::Mutex compiles with the
# analysis's flags, and each wrong one fails with the analysis's own message.
#   thread_safety_test.sh CLANGXX ROOT
set -euo pipefail
clangxx=$1 root=$2
src=$root/engine/tests/thread_safety/cases.cpp
flags=(-std=c++20 -fsyntax-only -Wthread-safety -Wthread-safety-beta -Werror=thread-safety -I"$root")
out=$(mktemp /tmp/orbhost-thread-safety-XXXXXX)
trap 'rm -f "$out"' EXIT
fail() { echo "thread safety test: $*" >&2; exit 1; }

"$clangxx" "${flags[@]}" "$src" >"$out" 2>&1 || { cat "$out"; fail "the right uses were refused"; }
[ ! -s "$out" ] || { cat "$out"; fail "the right uses gave warnings"; }

# case | the analysis's message
while IFS='|' read -r case message; do
  if "$clangxx" "${flags[@]}" -D"$case" "$src" >"$out" 2>&1; then
    fail "$case compiled"
  fi
  grep -q -- "$message" "$out" || { cat "$out"; fail "$case failed without '$message'"; }
  grep -q -- "-Werror.*thread-safety" "$out" || { cat "$out"; fail "$case failed for another reason"; }
done <<'CASES'
WRONG_UNGUARDED_READ|reading variable 'balance_' requires holding mutex 'mutex_'
WRONG_REQUIRES_NOT_HELD|calling function 'AddLocked' requires holding mutex 'mutex_' exclusively
WRONG_ORDER|mutex 'mutex_' must be acquired before 'log_'
WRONG_EXCLUDED_HELD|cannot call function 'Deposit' while mutex 'mutex_' is held
WRONG_HELD_AT_RETURN|mutex 'mutex_' is still held at the end of function
WRONG_PREDICATE_UNMARKED|reading variable 'balance_' requires holding mutex 'mutex_'
WRONG_WRITE_AFTER_UNLOCK|writing variable 'balance_' requires holding mutex 'mutex_' exclusively
CASES
echo "thread safety test: passed"
