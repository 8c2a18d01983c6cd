#!/usr/bin/env bash
# The batch tool computes with the database shipped beside it, without being told where it is:
# its default run gives what --db with the checkout's copy gives, and differs from the run of
# the same program where nothing is shipped beside it (the built-in constants).
#   shipped_database_test.sh OSTREVA_CLI EXAMPLE_QZD DATABASE
set -euo pipefail
cli="$1"
example="$2"
database="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/alone"
export OSTREVA_HOME="$work/home"

"$cli" calc "$example" -o "$work/default.tsv" --sep . >/dev/null
"$cli" calc "$example" -o "$work/named.tsv" --sep . --db "$database" >/dev/null
cp "$cli" "$work/alone/ostreva-cli"
"$work/alone/ostreva-cli" calc "$example" -o "$work/built_in.tsv" --sep . >/dev/null

cmp -s "$work/default.tsv" "$work/named.tsv" ||
    { echo "FAIL: the default run did not use the shipped database"; exit 1; }
if cmp -s "$work/default.tsv" "$work/built_in.tsv"; then
    echo "FAIL: the shipped database gives the built-in constants' results"
    exit 1
fi
echo "ok"
