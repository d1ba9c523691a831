#!/usr/bin/env bash
# Runs the whole test suite of the sanitizer build while stress-ng keeps every
# processor busy with four workers each, as on a developer's machine that is
# building and benchmarking beside the tests. A green run here shows that no
# test depends on how busy the machine is.
#
#   tools/test-under-load.sh [BUILD_DIR]     (build-test by default)
#
# The build folder is the one `./build.sh test` makes; build it first.
# WORKERS_PER_CORE=N changes the load (4 by default), JOBS=N the number of
# tests at a time (all processors by default). The exit status is ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
jobs=${JOBS:-$(nproc)}
per_core=${WORKERS_PER_CORE:-4}

if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "test-under-load: $build holds no test build; run ./build.sh test first" >&2
  exit 2
fi
if ! command -v stress-ng >/dev/null; then
  echo "test-under-load: stress-ng is not installed (Debian package stress-ng)" >&2
  exit 2
fi

workers=$((per_core * $(nproc)))
# Its own process group, so that every worker ends with the script however
# the script ends.
setsid stress-ng --cpu "$workers" --cpu-method all --quiet &
stress=$!
trap 'kill -TERM -- -"$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true' EXIT
echo "== stress-ng: $workers processor workers on $(nproc) processors; ctest with $jobs jobs"

start=$(date +%s)
status=0
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=$?
echo "== the suite under load took $(( $(date +%s) - start )) s; ctest's status: $status"
exit "$status"
