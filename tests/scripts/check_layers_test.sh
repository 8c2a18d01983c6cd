#!/usr/bin/env bash
# The layer check passes on the tree and fails on each kind of include the rule forbids,
# planted in a copy of the sources.
#   check_layers_test.sh SOURCE_ROOT
set -uo pipefail
root="$1"
check="$root/scripts/check-layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

if ! out="$("$check" "$root")"; then
    echo "FAIL: the tree itself breaks the rule:"
    echo "$out"
    failures=$((failures + 1))
fi

# file to plant in | line planted | what the report must name
cases=(
    'core/text.h|#include "ui/main_window.h"|core may not include "ui/main_window.h"'
    'chem/carbonate.cpp|#include "tools/groups.h"|chem may not include "tools/groups.h"'
    'io/tsv_table.cpp|#include "store/settings_store.h"|io may not include "store/settings_store.h"'
    'diagrams/piper/geometry.cpp|#include "diagrams/framework/painting.h"|diagrams_geometry may not include "diagrams/framework/painting.h"'
    'tools/groups.cpp|#include <QString>|tools may not include <QString>'
    'cli/calc.cpp|#include "ui/kit/message_dialog.h"|cli may not include "ui/kit/message_dialog.h"'
)
for c in "${cases[@]}"; do
    IFS='|' read -r file line expected <<<"$c"
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    cp -r "$root/src" "$work/tree/src"
    printf '%s\n' "$line" >>"$work/tree/src/$file"
    out="$("$check" "$work/tree")"
    status=$?
    if [ "$status" -ne 1 ] || ! grep -qF "src/$file:" <<<"$out" || ! grep -qF "$expected" <<<"$out"; then
        echo "FAIL: $line in $file: status $status, report:"
        echo "$out"
        failures=$((failures + 1))
    fi
done

total=$((${#cases[@]} + 1))
echo "$((total - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
