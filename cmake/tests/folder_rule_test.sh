#!/usr/bin/env bash
# The folder rule's check on a small tree of its own: an allowed include passes; a forbidden one
# fails its folder's check, quoted or in angle brackets, naming the file; a README that grants a
# folder built after its own fails the whole-tree check.
#   folder_rule_test.sh CMAKE CHECK_SCRIPT
set -euo pipefail
cmake=$1 check=$2
tmp=$(mktemp -d /tmp/orbhost-folder-rule-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "folder rule test: $*" >&2; exit 1; }

mkdir -p "$tmp/low" "$tmp/high"
echo "May include: nothing of ours" >"$tmp/low/README.md"
echo "May include: low" >"$tmp/high/README.md"
echo '#pragma once' >"$tmp/low/low.h"
echo '#pragma once' >"$tmp/high/high.h"
echo '#include "low/low.h"' >"$tmp/high/uses_low.cpp"
"$cmake" -DROOT="$tmp" -DFOLDER=high -DSTAMP="$tmp/high.stamp" -P "$check" >/dev/null 2>&1 || fail "an allowed include was refused"
[ -f "$tmp/high.stamp" ] || fail "a passing check wrote no stamp"

for form in '"high/high.h"' '<high/high.h>'; do
  echo "#include $form" >"$tmp/low/uses_high.cpp"
  if "$cmake" -DROOT="$tmp" -DFOLDER=low -DSTAMP="$tmp/low.stamp" -P "$check" >"$tmp/out" 2>&1; then
    fail "the include $form of a folder low/ may not use passed"
  fi
  grep -q "low/uses_high.cpp: includes high/high.h of high/" "$tmp/out" || { cat "$tmp/out"; fail "the refusal does not name the file"; }
  [ ! -f "$tmp/low.stamp" ] || fail "a failing check wrote its stamp"
done
rm "$tmp/low/uses_high.cpp"

echo "May include: high" >"$tmp/low/README.md"
if "$cmake" -DROOT="$tmp" "-DORDER=low;high" -P "$check" >"$tmp/out" 2>&1; then fail "a grant against the build order passed"; fi
grep -q "low/README.md grants high/, which is built after low/" "$tmp/out" || { cat "$tmp/out"; fail "the grant's refusal does not say why"; }
echo "folder rule test: passed"
