#!/usr/bin/env bash
# A 10 500-row calc ended by SIGTERM at random moments leaves the previous output as it was and
# no temporary file; one ended by SIGKILL leaves at most a temporary file that the next write to
# the same output removes. A run short of memory ends with status 2 and a message.
#   interrupted_calc_test.sh OSTREVA_CLI EXAMPLE_QZD [TRIES]
set -uo pipefail
cli="$1"
example="$2"
tries="${3:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
temporaries() {
    find "$work" -maxdepth 1 -name '.out.tsv.*' | wc -l
}

# The example's analyses repeated up to 10 500 rows, numbered 1 to 10 500.
"$cli" convert "$example" -o "$work/base.tsv" >/dev/null 2>&1 || { echo "cannot convert the example"; exit 1; }
awk -F'\t' 'NR == 1 { print; next }
    { rows[++n] = $0 }
    END {
        for (i = 1; i <= 10500; i++) {
            count = split(rows[(i - 1) % n + 1], cell, "\t")
            line = i
            for (k = 2; k <= count; k++)
                line = line "\t" cell[k]
            print line
        }
    }' "$work/base.tsv" >"$work/big.tsv"

# The previous output differs from what the interrupted run would write.
"$cli" calc "$work/big.tsv" -o "$work/out.tsv" --model 4 >/dev/null 2>&1 || fail "first calc"
cp "$work/out.tsv" "$work/previous.tsv"
start=$(date +%s%N)
"$cli" calc "$work/big.tsv" -o "$work/complete.tsv" >/dev/null 2>&1 || fail "complete calc"
run_ms=$((($(date +%s%N) - start) / 1000000))
cmp -s "$work/previous.tsv" "$work/complete.tsv" && fail "the two outputs do not differ"

# Each try is killed at a random moment over the whole run and a little after it.
killed=0
killed_after=0
finished=0
for ((try = 1; try <= tries; try++)); do
    delay_ms=$((RANDOM % (run_ms + run_ms / 5 + 1)))
    "$cli" calc "$work/big.tsv" -o "$work/out.tsv" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    if [ "$status" -eq 143 ] && cmp -s "$work/out.tsv" "$work/previous.tsv"; then
        killed=$((killed + 1))
    elif [ "$status" -eq 143 ]; then
        # Killed after its output was in place, on the way out: the output must be whole.
        killed_after=$((killed_after + 1))
        cmp -s "$work/out.tsv" "$work/complete.tsv" || fail "try $try (${delay_ms} ms): the output is neither the previous one nor whole"
        cp "$work/previous.tsv" "$work/out.tsv"
    elif [ "$status" -eq 0 ]; then
        finished=$((finished + 1))
        cmp -s "$work/out.tsv" "$work/complete.tsv" || fail "try $try: the output is not whole"
        cp "$work/previous.tsv" "$work/out.tsv"
    else
        fail "try $try (${delay_ms} ms): status $status"
    fi
    [ "$(temporaries)" -eq 0 ] || fail "try $try (${delay_ms} ms): a temporary file is left"
done

# Signalled in the middle of the write, as soon as its temporary file is there: SIGTERM removes
# it; SIGKILL cannot be handled, so it stays until the next write to the same output.
kill_while_writing() {
    "$cli" calc "$work/big.tsv" -o "$work/out.tsv" >/dev/null 2>&1 &
    local pid=$! polls=0
    while [ "$(temporaries)" -eq 0 ] && [ "$polls" -lt 20000 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.001
        polls=$((polls + 1))
    done
    kill "-$1" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
for ((try = 1; try <= 3; try++)); do
    kill_while_writing TERM
    status=$?
    [ "$(temporaries)" -eq 0 ] || fail "SIGTERM while writing: a temporary file is left"
    cmp -s "$work/out.tsv" "$work/previous.tsv" || cmp -s "$work/out.tsv" "$work/complete.tsv" ||
        fail "SIGTERM while writing (status $status): the output is neither the previous one nor whole"
    cp "$work/previous.tsv" "$work/out.tsv"
done
left=0
for ((try = 1; try <= 3; try++)); do
    kill_while_writing KILL
    left=$((left + $(temporaries)))
done
[ "$left" -gt 0 ] || fail "SIGKILL while writing left no temporary file to remove"
"$cli" convert "$example" -o "$work/out.tsv" >/dev/null 2>&1 || fail "write after SIGKILL"
[ "$(temporaries)" -eq 0 ] || fail "the write after SIGKILL left $(temporaries) temporary files"

# Short of memory: a message and status 2, never an abort.
printf 'n\tNom\tCa\n1\t' >"$work/cell.tsv"
head -c 150000000 /dev/zero | tr '\0' x >>"$work/cell.tsv"
printf '\t3\n' >>"$work/cell.tsv"
# (The address sanitizer reserves more address space than the limit allows.)
if ldd "$cli" 2>/dev/null | grep -q libasan; then
    echo "short of memory: not tried under the address sanitizer"
else
    err="$( (ulimit -v 300000 && "$cli" convert "$work/cell.tsv" -o "$work/cell.qzd") 2>&1)"
    status=$?
    [ "$status" -eq 2 ] || fail "short of memory: status $status"
    grep -q '^ostreva-cli: .*memory' <<<"$err" || fail "short of memory: message \"$err\""
fi

echo "calc of 10 500 rows: ${run_ms} ms; SIGTERM: $killed killed before the output was" \
    "replaced, $killed_after after, $finished finished, of $tries; SIGKILL while writing: $left temporary files left by 3 tries, removed by the" \
    "next write"
echo "$failures failed"
[ "$failures" -eq 0 ]
