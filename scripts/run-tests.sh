#!/usr/bin/env bash
# Runs every test but the long fuzz runs. Starts a throwaway PostgreSQL server for the
# server-engine tests (a new data folder, a free local port) and stops it at the end, also on
# failure. Arguments after the build folder go to ctest; a label choice of the caller (-L pg,
# -L fuzz-long, -LE forms) takes the place of the default one.
set -euo pipefail

build_dir=${1:-build}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [[ -z "$pg_bin" ]]; then
    echo "PostgreSQL server binaries not found" >&2
    exit 1
fi

pg_dir=$(mktemp -d /tmp/zorvu-pg.XXXXXX)
as_pg=()
if [[ $(id -u) -eq 0 ]]; then
    chown postgres:postgres "$pg_dir"
    as_pg=(runuser -u postgres --)
fi

stop_pg() {
    # A test's own server left running by a test that crashed goes too.
    for own in "$pg_dir"/own-*/data; do
        [[ -d "$own" ]] && { "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$own" -m immediate stop >/dev/null 2>&1 || true; }
    done
    "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pg_dir"
}
trap stop_pg EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"${as_pg[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U zorvu --auth=trust -E UTF8 --locale=C.UTF-8 >"$pg_dir/initdb.log" 2>&1 \
    || { cat "$pg_dir/initdb.log" >&2; exit 1; }
"${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w \
    -o "-p $port -k $pg_dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { cat "$pg_dir/server.log" >&2; exit 1; }

export ZORVU_TEST_PG_HOST=127.0.0.1
export ZORVU_TEST_PG_PORT=$port
export ZORVU_TEST_PG_USER=zorvu
export ZORVU_TEST_PG_PASSWORD=
export ZORVU_TEST_PG_REQUIRED=1
# The tools scripts/setup-packages.sh installs for the tests (xmllint) must be there.
export ZORVU_TEST_TOOLS_REQUIRED=1
# For a test that stops and starts a server of its own (never this shared one): the server
# programs, a folder the server's user may write, and how to run them as that user.
export ZORVU_TEST_PG_BIN=$pg_bin
export ZORVU_TEST_PG_DIR=$pg_dir
export ZORVU_TEST_PG_RUN_AS="${as_pg[*]}"
export QT_QPA_PLATFORM=offscreen

# The form gallery draws pictures and checks nothing of its own: `make gallery` runs it.
labels=(-LE 'fuzz-long|gallery')
parallel=(-j "$(nproc)")
for arg in "$@"; do
    case "$arg" in
        -L | -LE | --label-regex | --label-exclude | --label-regex=* | --label-exclude=*) labels=() ;;
        -j | -j* | --parallel | --parallel=*) parallel=() ;;
    esac
done

cd "$build_dir"
log="$pg_dir/ctest.log"
status=0
ctest --output-on-failure "${parallel[@]}" --timeout 300 "${labels[@]}" "$@" | tee "$log" \
    || status=$?

# The slowest tests, from ctest's own lines ("  12/1800 Test  #34: name ....   Passed    3.21 sec").
echo
echo "Slowest tests:"
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$log" \
    | sort -rn | awk 'NR <= 10 { printf "%8.2f s  %s\n", $1, $2 }'
exit "$status"
