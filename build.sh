#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh            install what is missing, configure and build (release)
#   ./build.sh test       the same with sanitizers, then run every test through ctest, check the
#                         release deliverables, run the demo and the fuzz targets briefly
#   ./build.sh bench      release build, then run the benchmarks
#   ./build.sh fuzz       the fuzz targets (clang, libFuzzer) run long: FUZZ_SECONDS each, 600 by default
#   ./build.sh demo       release build, then one exchange run of the service on a demo database
#   ./build.sh format     rewrite every C and C++ source in the tree in the one format (.clang-format)
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
job=${1:-build}
# JOBS=N limits every build, ctest and the fuzz runs to N jobs at a time.
jobs=${JOBS:-$(nproc)}

# ccache makes rebuilds cheap. With CCACHE_BASEDIR set it would hand the
# compiler relative paths, and the tests that find their fixtures through
# __FILE__ would look in the wrong folder; so it is never used here.
unset CCACHE_BASEDIR
# The test programs precompile GoogleTest's header; ccache caches such
# compiles only when told that the header's macros and time stamps may differ.
export CCACHE_SLOPPINESS=pch_defines,time_macros
# On a miss ccache first runs the preprocessor, to look the result up by its
# output, and then the compiler. In depend mode it takes the included files
# from the dependency file every compile of these builds writes (-MD) and
# runs the compiler alone: with a cold cache, as in CI, a source of the test
# build cost a third more than without ccache, and with depend mode a sixth.
# A warm cache hits as before.
export CCACHE_DEPEND=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# What the demo runs, built in release form by the demo and the test job.
# Papyrel is loaded by the service at run time, so no link pulls it in: it is
# named here, or the service finds no PDF library and prints no PDF.
demo_targets=(feldgate feldgate-window Papyrel klvretail-demo klvretail-replikacja feldgate-demo-konfig
  feldgate-demo-zamowienia feldgate-demo-wzory)

# The tree has one format; clang-format's output differs between releases, so
# the release the packages list installs is the one used.
clang_format=clang-format-14
command -v "$clang_format" >/dev/null || clang_format=clang-format

format_sources() {
  git -C "$top" ls-files -z -- '*.c' '*.cpp' '*.h' | (cd "$top" && xargs -0 -r -n 50 -P "$jobs" "$clang_format" "$@")
}

check_format() {
  echo "== format check"
  if ! format_sources --dry-run --Werror >"$top/format-check.log" 2>&1; then
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$top/format-check.log" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
    echo "== run ./build.sh format (see format-check.log)" >&2
    exit 1
  fi
  rm -f "$top/format-check.log"
}

install_packages() {
  local wanted=() missing=() line pkg status
  while read -r line; do
    line=${line%%#*}
    read -r pkg _ <<<"$line"
    if [ -n "$pkg" ]; then wanted+=("$pkg"); fi
  done < "$top/tools/debian-packages.txt"
  # One query for the whole list (the test job runs this three times): what
  # dpkg does not list as installed, or does not know, is missing.
  [ ${#wanted[@]} -gt 0 ] || return 0
  declare -A installed=()
  while IFS=$'\t' read -r pkg status; do
    if [ "$status" = "install ok installed" ]; then installed[$pkg]=1; fi
  done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
  for pkg in "${wanted[@]}"; do
    [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Some tests prove that results do not follow the process locale; they need a
# locale with a decimal comma to switch to.
ensure_test_locale() {
  locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$' && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i pl_PL -f UTF-8 pl_PL.UTF-8 || echo "note: no pl_PL.UTF-8 locale; locale tests will skip"
}

# The test build and the fuzz build use clang and lld. With the sanitizers
# clang compiles the tree in about 60% of g++'s time and lld links a test
# program in half of ld's; on a machine of two cores that is a quarter of the
# test job. The release deliverables stay with the system's compiler, as a
# user builds them. Both precompile the common standard headers per target
# (cmake/StdPrecompiledHeaders.cmake), which saves about a third of a source's
# compile time.
clang_build=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
  -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld -DBRASSEL_STD_PCH=ON)

# The test build carries line tables only, as the fuzz build does: a
# sanitizer's report and a debugger's backtrace name every function, file and
# line from them. The full debug information of every type and variable made
# the test build's objects a quarter larger and cost about a twentieth of its
# compile time and an eighth of its link time. For a debugger that shows
# variables, configure build-test with -DCMAKE_CXX_FLAGS_DEBUG=-g.
test_debug_info=(-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only)

# A build folder keeps the options of its last configuration in its cache, so
# every command states each option it depends on: the defaults of a user's
# release build first, then the command's own. Otherwise `./build.sh bench`
# followed by `./build.sh demo` in the same build/ would keep the benchmarks on
# with the tests off.
configure() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "${launcher[@]}" -DBRASSEL_SANITIZE=OFF -DBRASSEL_TSAN=OFF \
    -DBRASSEL_TESTS=OFF -DBRASSEL_BENCHMARKS=OFF -DBRASSEL_STD_PCH=OFF "$@"
}

configure_and_build() {
  local dir=$1; shift
  configure "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
}

# The release deliverables as a user builds them (the program with what the
# demo needs, Papyrel, the plug-ins, the command-line host), checked by
# tools/check-deliverables.sh: exported symbols, an install into a prefix
# that is then moved, the run paths.
build_deliverables() {
  configure "$top/build" -DCMAKE_BUILD_TYPE=Release -DBRASSEL_TESTS=OFF
  cmake --build "$top/build" -j "$jobs" --target deliverables "${demo_targets[@]}"
}

# The test job's two other builds (the release deliverables, the clang fuzz
# targets) run at the lowest priority while ctest runs: many tests wait on
# pseudo-terminals, servers and time-outs, and on a machine of two cores the
# builds fill that idle time instead of adding their own half hour. Nice 19
# leaves the tests their processors whenever they want them. The builds' output
# goes to a log, each build's time with it. They run in a process group of
# their own, so that they can be stopped as one.
start_background_builds() {
  local log=$top/build-test/background-builds.log
  setsid nice -n 19 "$top/build.sh" _background_builds >"$log" 2>&1 &
  BACKGROUND_BUILDS=$!
  trap 'kill -TERM -- -"$BACKGROUND_BUILDS" 2>/dev/null || true' EXIT
}

# Once ctest has finished, whatever the builds have left runs at the normal
# priority, in the foreground. At nice 19 it got almost nothing of a machine
# whose other work reaches these processors too: in one run the builds took
# 1,254 s after ctest, most of it waiting for processors other work held. An
# unprivileged user cannot lower a process's niceness again, so the builds are
# stopped (ninja keeps every object it finished; at most the compiles running
# are lost) and the job's own steps below build the rest.
stop_background_builds() {
  kill -TERM -- -"$BACKGROUND_BUILDS" 2>/dev/null || true
  wait "$BACKGROUND_BUILDS" 2>/dev/null || true
  trap - EXIT
  echo "== the background builds stopped (their output is in $top/build-test/background-builds.log)"
}

# Two thirds of the tests' time is spent waiting (on servers they start, on
# pseudo-terminals, on a service's next pass), not computing: over the suite
# the tests' durations add up to about three times the processor time they
# use. One test per processor left the processors idle much of the time: on a
# busy machine of two cores, four tests at once took 0.68 of the time of two
# (561 s against 830 s for the whole suite). JOBS still limits it, as it
# limits the builds.
ctest_jobs() {
  if [ -n "${JOBS:-}" ]; then echo "$JOBS"; return; fi
  if [ "$jobs" -le 4 ]; then echo $((jobs * 2)); else echo $((jobs + jobs / 2)); fi
}

# ctest starts the tests it knows to be long first, when it has their costs
# from a run before; a fresh build folder has none, and the service, kill and
# window tests of half a minute each came last, each one the job's tail. The
# costs of the longest tests, kept in the tree, stand in until the folder has
# costs of its own (ctest rewrites the file after every run). Their order is
# what counts, not their seconds. ctest reads a name up to its first blank, so
# the tests whose names carry their parameter after a blank cannot be named
# there.
seed_test_costs() {
  local costs=$top/build-test/Testing/Temporary/CTestCostData.txt
  [ -f "$costs" ] && return 0
  mkdir -p "${costs%/*}"
  cp "$top/tools/test-costs.txt" "$costs"
}

# The README's first command, run as a user runs it: its last line must be
# a folder holding list files that are well-formed XML.
check_demo() {
  local log=$top/build/demo-check.log folder lists
  if ! "$top/build.sh" demo >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "== ./build.sh demo failed; its output is in $log" >&2
    return 1
  fi
  folder=$(tail -n 1 "$log")
  lists=()
  [ -d "$folder" ] && mapfile -t lists < <(find "$folder" -maxdepth 1 -name 'exp_wyk_*.xml' | sort)
  if [ ${#lists[@]} -eq 0 ]; then
    tail -n 40 "$log" >&2
    echo "== ./build.sh demo: its last line ('$folder') is no folder holding list files" >&2
    return 1
  fi
  # Every exchange file the demo left: list and confirmation files, reject
  # files and the archive's copies. The sent state in stan/ is the program's
  # own file, read by its loader alone.
  local files=()
  mapfile -t files < <(find "$folder" "$folder/zamowienia" "$folder/archiwum" -maxdepth 1 -type f ! -name '.*' | sort)
  xmllint --noout "${files[@]}"
  echo "== ./build.sh demo: ${#lists[@]} list files in $folder; ${#files[@]} exchange files, each well-formed"
}

# One exchange of the service: started on the demo database, stopped with
# SIGTERM once its first export and import are done; its log lines printed.
service_run() {
  local bin=$1 log=$2 start pid waited=0
  start=$( [ -f "$log" ] && stat -c %s "$log" || echo 0)
  echo "== starting: feldgate -srv -nazwa=_Demo -BAZA=Demo -IDENT=admin -CZEKAJ=0"
  "$bin/feldgate" -srv -nazwa=_Demo -BAZA=Demo -IDENT=admin -CZEKAJ=0 9>&- &
  pid=$!
  # The worker logs its memory use after each exchange (export, then import).
  # A service that finds the exchange locked by another process says so and
  # stays idle: the demo then stops rather than wait for an exchange that
  # will not come.
  local refused=""
  while [ $waited -lt 1200 ]; do
    [ -f "$log" ] && tail -c +$((start + 1)) "$log" | grep -aq 'po wymianie danych' && break
    if [ -f "$log" ] && tail -c +$((start + 1)) "$log" | grep -aq 'wykonuje inny proces'; then
      refused=yes; break
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.1; waited=$((waited + 1))
  done
  echo "== stopping with SIGTERM"
  kill -TERM $pid 2>/dev/null || true
  wait $pid || true
  echo "== the service log of this run:"
  tail -c +$((start + 1)) "$log" | tr -d '\r' | grep -av 'Użycie pamięci\|Stan pamięci'
  RUN_LOG=$(tail -c +$((start + 1)) "$log" | tr -d '\r')
  if [ -n "$refused" ]; then
    echo "== another process runs the exchange on this database or folder; the demo stops" >&2
    exit 1
  fi
}

# The demo refuses to run beside another exchange on its database or its
# folders: the two would take each other's orders and files. A second demo
# is kept out by a lock of the demo's own, held for the whole run (between
# the service's runs nobody holds the exchange's locks); any other service
# holds the locks the service takes beside the database and in each exchange
# folder. Other services elsewhere are only named.
demo_guard() {
  local demo=$1 db=$2 exchange=$3 lock others
  exec 9>"$demo/.demo.lock"
  if ! flock -n 9; then
    echo "== another ./build.sh demo is running on $demo; try again when it has finished" >&2
    exit 1
  fi
  for lock in "$(realpath -m "$db").feldgate.lock" "$(realpath -m "$exchange")/.feldgate.lock" \
              "$(realpath -m "$exchange/zamowienia")/.feldgate.lock"; do
    [ -f "$lock" ] || continue
    if ! flock -n "$lock" true; then
      echo "== a running feldgate service holds $lock: it exchanges data on the demo's database or folder." >&2
      echo "   Stop it first (its processes: $(pgrep -d' ' -f 'feldgate.*-srv' || echo unknown))." >&2
      exit 1
    fi
  done
  others=$(pgrep -af 'feldgate.*-srv' || true)
  if [ -n "$others" ]; then
    echo "== note: other feldgate services are running (not on the demo's database or folder):"
    echo "$others" | sed 's/^/   /'
  fi
}

# The confirmations one file holds, as "order id: state".
confirmations_in() {
  sed -n 's:.*<dok_id>\([^<]*\)</dok_id>.*:\1:p; s:.*<status_zamowienia>\([^<]*\)</status_zamowienia>.*:\1:p' "$1" |
    paste -d' ' - - | sed 's/ /: /'
}

# The main job: a demo SQLite retail database, a local exchange folder, and
# the exchange's whole cycle in three runs of the service: the lists go out
# and the web shop's orders come in; the retail network carries the orders
# to the shop, the service realises them and confirms them as new; the
# shop's realisations come back and the service confirms them as realised.
# Everything lives in build/demo; a second run reuses the database and the
# sent state, so it sends only what changed, with new orders.
run_demo() {
  local bin=$top/build/bin demo=$top/build/demo
  local db=$demo/retail.sqlite exchange=$demo/wymiana
  mkdir -p "$demo"
  demo_guard "$demo" "$db" "$exchange"
  # The demo's service writes its log into a folder of the demo's own, so
  # that the lines it waits for and prints are its own process's, whatever
  # else runs from the same program folder.
  export LOGS_DIRECTORY=$demo/log
  mkdir -p "$LOGS_DIRECTORY"
  local log=$LOGS_DIRECTORY/Feldgate_Demo.log
  export KELVORA_POLACZENIA=$demo/polaczenia.ini
  # The demo's settings in the registry store (the printer's PDF folder)
  # stay in a store of its own, not in the user's.
  export BRASSEL_REGISTRY_ROOT=$demo/registry
  printf '[Polaczenia]\nDomyslne=Demo\n\n[Demo]\nSilnik=sqlite\nPlik=%s\n' "$db" > "$KELVORA_POLACZENIA"
  chmod 600 "$KELVORA_POLACZENIA"
  # A database made by an older generator may lack tables or columns the
  # programs now use: it is made anew, and the sent state with it, so that
  # the lists go out again.
  if [ -f "$db" ] && [ "$bin/klvretail-demo" -nt "$db" ]; then
    echo "== the demo data generator is newer than $db: making the database anew"
    rm -f "$db"
    rm -rf "$exchange/stan"
  fi
  if [ ! -f "$db" ]; then
    echo "== creating the demo retail database $db"
    "$bin/klvretail-demo" sqlite "$db" --towary 500 --kontrahenci 100 --zamowienia 20
  fi
  echo "== configuring the local exchange folder $exchange"
  "$bin/feldgate-demo-konfig" Demo "$exchange" 60 70
  echo "== print templates for the realising documents' PDFs"
  "$bin/feldgate-demo-wzory"
  echo "== the web shop leaves an order file in $exchange/zamowienia"
  "$bin/feldgate-demo-zamowienia" Demo
  # The demo's shop has written its file whole before the service starts, so
  # the service need not wait the settle time of a file still being uploaded.
  export FELDGATE_CZAS_USTALENIA_PLIKU_S=0
  local before after written refused
  before=$(find "$exchange" -maxdepth 1 -name 'exp_wyk_*.xml' | wc -l)
  local confirmations_before
  confirmations_before=$(find "$exchange" -maxdepth 1 -name 'exp_dok_*.xml' | sort)
  local pdfs_before
  pdfs_before=$(find "$exchange/pdf" -maxdepth 1 -name '*.pdf' | sort)

  echo; echo "==== run 1: the lists go out, the orders come in"
  service_run "$bin" "$log"
  local run1=$RUN_LOG
  echo; echo "==== the retail network carries the new orders to shop 1"
  "$bin/klvretail-replikacja" Demo 1
  echo; echo "==== run 2: the orders are realised and confirmed as new"
  service_run "$bin" "$log"
  echo; echo "==== shop 1's realisations come back"
  "$bin/klvretail-replikacja" Demo 1
  echo; echo "==== run 3: the orders are confirmed as realised"
  service_run "$bin" "$log"

  echo; echo "== what happened"
  after=$(find "$exchange" -maxdepth 1 -name 'exp_wyk_*.xml' | wc -l)
  if echo "$run1" | grep -aq 'Nie ma nowych danych do eksportu'; then
    echo "no list file written: nothing changed since the last export (sent state in $exchange/stan)"
  else
    echo "list files written: $((after - before)) (exp_wyk_*.xml in $exchange, copies in $exchange/archiwum)"
  fi
  written=$(echo "$run1" | grep -ac 'Zapisano dokument zamówienia: ' || true)
  refused=$(find "$exchange/zamowienia" -maxdepth 1 -name 'err_imp_dok_*.xml' -newer "$KELVORA_POLACZENIA" | wc -l)
  echo "orders imported: $written written into the retail database (type 49 documents);" \
    "reject files: $refused (err_imp_dok_*.xml in $exchange/zamowienia)"
  local file
  for file in $(find "$exchange" -maxdepth 1 -name 'exp_dok_*.xml' | sort); do
    echo "$confirmations_before" | grep -qxF "$file" && continue
    echo "confirmation file ${file##*/}:"
    confirmations_in "$file" | sed 's/^/  order /'
  done
  local pdf pdfs=0
  for pdf in $(find "$exchange/pdf" -maxdepth 1 -name '*.pdf' | sort); do
    echo "$pdfs_before" | grep -qxF "$pdf" && continue
    pdfs=$((pdfs + 1))
    echo "realising document printed to PDF for the shop: $pdf"
  done
  [ "$pdfs" -gt 0 ] || echo "no realising document printed to PDF in this run (PDFs of earlier runs in $exchange/pdf)"
  echo "sent state: $exchange/stan   service log: $log"
  echo "$exchange"
}

# The fuzz targets of fuzz/ in a clang build of their own.
fuzz_build() {
  cmake -S "$top/fuzz" -B "$top/build-fuzz" -G Ninja "${clang_build[@]}" "${launcher[@]}" "$@"
  cmake --build "$top/build-fuzz" -j "$jobs"
}

fuzz_slots() {
  local slots
  slots=$jobs
  [ "$slots" -ge 2 ] || slots=2
  echo "$slots"
}

# The short runs of the test job share one budget of wall time, FUZZ_BUDGET
# seconds: the targets run in waves of as many as there are processors, and
# each gets the budget divided by the number of waves, so that a new target
# shortens each run instead of lengthening the job. By default the budget is
# 90 s per processor, at most 480 s: a machine of two processors, whose whole
# job must still fit CI's time, fuzzes for three minutes instead of eight.
fuzz_budget() {
  local budget=$(( 90 * $(fuzz_slots) ))
  [ "$budget" -le 480 ] || budget=480
  echo "${FUZZ_BUDGET:-$budget}"
}

fuzz_share() {
  local budget=$1 targets waves
  targets=$(find "$top/build-fuzz" -maxdepth 1 -name 'fuzz_*' -type f -executable | wc -l)
  [ "$targets" -gt 0 ] || { echo "$budget"; return; }
  waves=$(( (targets + $(fuzz_slots) - 1) / $(fuzz_slots) ))
  local share=$(( budget / waves ))
  [ "$share" -ge 1 ] || share=1
  echo "$share"
}

# Runs every target for $1 seconds, as many at once as there are processors,
# from its seed corpus (read only) and a working corpus in build-fuzz/corpus.
# Fails when any target finds a crash, a leak, a time-out or a broken
# property; the input that did it is kept in build-fuzz/artifacts/<name>/.
# A second argument fixes libFuzzer's seed, so that the short runs of the test
# job walk the same inputs every time and a pass here is a pass in CI; the
# long runs of the fuzz job explore with a fresh seed each time.
fuzz_run() {
  local seconds=$1 seed=${2:-0} failed=() running=0 slots
  slots=$(fuzz_slots)
  mkdir -p "$top/build-fuzz/logs"
  # A target that wait -n reaps has its status taken there, by its pid:
  # bash forgets a status once wait -n has returned it, and a later wait on
  # that pid would report "not a child" as a failure.
  declare -A pids=() ended=()
  local pid rc
  for bin in "$top"/build-fuzz/fuzz_*; do
    [ -x "$bin" ] || continue
    local target=${bin##*/} name=${bin##*/fuzz_}
    local work="$top/build-fuzz/corpus/$name" artifacts="$top/build-fuzz/artifacts/$name/"
    mkdir -p "$work" "$artifacts"
    local seeds=()
    [ -d "$top/fuzz/corpus/$name" ] && seeds=("$top/fuzz/corpus/$name")
    if [ "$running" -ge "$slots" ]; then
      pid="" rc=0
      wait -n -p pid || rc=$?
      [ -z "$pid" ] || ended[$pid]=$rc
      running=$((running - 1))
    fi
    "$bin" -max_total_time="$seconds" -seed="$seed" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "${seeds[@]}" >"$top/build-fuzz/logs/$name.log" 2>&1 &
    pids[$target]=$!
    running=$((running + 1))
  done
  for target in "${!pids[@]}"; do
    pid=${pids[$target]} rc=0
    if [ -n "${ended[$pid]+taken}" ]; then
      rc=${ended[$pid]}
    else
      wait "$pid" || rc=$?
    fi
    [ "$rc" -eq 0 ] || failed+=("$target")
  done
  for target in "${!pids[@]}"; do
    local log="$top/build-fuzz/logs/${target#fuzz_}.log"
    echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs"
  done
  if [ ${#failed[@]} -gt 0 ]; then
    for target in "${failed[@]}"; do
      echo "== $target failed; its log (build-fuzz/logs/${target#fuzz_}.log) ends:" >&2
      tail -n 40 "$top/build-fuzz/logs/${target#fuzz_}.log" >&2
    done
    return 1
  fi
}

# The test job names each phase's time, so that a slow CI run shows where
# its time went.
phase_start=$SECONDS
phase_done() {
  echo "== phase $1: $((SECONDS - phase_start)) s (job at $SECONDS s)"
  phase_start=$SECONDS
}

install_packages
case "$job" in
  build)
    # What a user builds: the deliverables and the demo's programs, no tests.
    configure_and_build "$top/build" -DCMAKE_BUILD_TYPE=Release -DBRASSEL_TESTS=OFF
    ;;
  test)
    check_format
    ensure_test_locale
    phase_done "format check"
    configure_and_build "$top/build-test" -DCMAKE_BUILD_TYPE=Debug -DBRASSEL_SANITIZE=ON -DBRASSEL_TESTS=ON "${clang_build[@]}" \
      "${test_debug_info[@]}"
    phase_done "sanitizer build"
    start_background_builds
    seed_test_costs
    tests_ok=1
    (cd "$top/build-test" && ctest --output-on-failure -j "$(ctest_jobs)" --timeout 600) || tests_ok=0
    stop_background_builds
    phase_done "ctest, the release and fuzz builds beside it"
    [ "$tests_ok" -eq 1 ] || { echo "== ctest failed" >&2; exit 1; }
    build_deliverables
    phase_done "the rest of the release build"
    "$top/tools/check-deliverables.sh" "$top/build"
    check_demo
    phase_done "deliverables check and demo"
    fuzz_build -DFUZZ_QUICK_BUILD=ON
    phase_done "the rest of the fuzz build"
    seconds=${FUZZ_SECONDS:-$(fuzz_share "$(fuzz_budget)")}
    echo "== fuzzing: $seconds s per target"
    fuzz_run "$seconds" "${FUZZ_SEED:-1}"
    phase_done "fuzz runs"
    echo "== the test job took $SECONDS s"
    ;;
  _background_builds)
    # Internal: the test job's builds that run beside ctest.
    build_deliverables
    phase_done "release build"
    fuzz_build -DFUZZ_QUICK_BUILD=ON
    phase_done "fuzz build"
    ;;
  fuzz)
    fuzz_build -DFUZZ_QUICK_BUILD=OFF
    fuzz_run "${FUZZ_SECONDS:-600}"
    ;;
  bench)
    configure_and_build "$top/build" -DCMAKE_BUILD_TYPE=Release -DBRASSEL_TESTS=ON -DBRASSEL_BENCHMARKS=ON
    for b in "$top"/build/bench/*; do
      [ -x "$b" ] && "$b"
    done
    ;;
  demo)
    configure "$top/build" -DCMAKE_BUILD_TYPE=Release -DBRASSEL_TESTS=OFF
    cmake --build "$top/build" -j "$jobs" --target "${demo_targets[@]}"
    run_demo
    ;;
  format)
    format_sources -i
    ;;
  *)
    echo "usage: $0 [build|test|bench|fuzz|demo|format]" >&2
    exit 2
    ;;
esac
