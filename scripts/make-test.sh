#!/usr/bin/env bash
# What `make test` runs: set-up, build, format check and tests, each step timed, so the time
# left of CI's limit stays in view. At the end: each step's wall and processor time, the
# compile cache's hits of this build, the slowest tests (from the test runner) and the count.
# Usage: scripts/make-test.sh [build folder] [parallel jobs]
set -euo pipefail

build_dir=${1:-build}
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

summary=$(mktemp)
trap 'rm -f "$summary" "$summary.cpu" "$summary.log"' EXIT
cache_line=""

print_summary() {
    echo
    echo "Time of make test ($(nproc) cores, $jobs jobs, load $(cut -d ' ' -f 1-3 /proc/loadavg)):"
    cat "$summary"
    [[ -z "$cache_line" ]] || echo "$cache_line"
}

# step <name> <command...>: runs the command and notes its wall time and the processor time
# of everything it started. A failing step ends the run with the summary so far.
step() {
    local name=$1 start end status=0 user sys
    shift
    start=$(date +%s.%N)
    /usr/bin/time -f '%U %S' -o "$summary.cpu" "$@" 2>&1 | tee -a "$summary.log" || status=$?
    end=$(date +%s.%N)
    read -r user sys < <(tail -n 1 "$summary.cpu")
    awk -v n="$name" -v s="$start" -v e="$end" -v u="$user" -v y="$sys" 'BEGIN {
        w = e - s; printf "%-10s %4dm %02ds wall  %7.0f s processor\n", n, w / 60, w % 60, u + y }' \
        >>"$summary"
    if [[ $status -ne 0 ]]; then
        print_summary
        exit "$status"
    fi
}

# Hits and misses the compile cache has counted so far: "<hits> <misses>".
cache_counts() {
    if command -v ccache >/dev/null; then
        ccache --print-stats 2>/dev/null | awk '
            $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hit += $2 }
            $1 == "cache_miss" { miss += $2 }
            END { print hit + 0, miss + 0 }'
    else
        echo "0 0"
    fi
}

step set-up scripts/setup-packages.sh
step configure cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORVU_WERROR=ON --log-level=WARNING
read -r hits_before misses_before < <(cache_counts)
step build cmake --build "$build_dir" -j "$jobs"
read -r hits_after misses_after < <(cache_counts)
cache_line=$(awk -v h=$((hits_after - hits_before)) -v m=$((misses_after - misses_before)) 'BEGIN {
    if (h + m == 0) print "Compile cache: nothing was compiled"
    else printf "Compile cache: %d of %d compiles served from the cache (%.1f %%)\n", h, h + m, 100 * h / (h + m) }')
step format scripts/check-format.sh
step tests scripts/run-tests.sh "$build_dir" -j "$jobs"
print_summary
# ctest's count once more as the last line, where a reader of the output looks for it.
sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2 \1/p' "$summary.log" \
    | awk '{ printf "Tests: %d passed, %d failed\n", $1 - $2, $2 }'
