#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh            install what is missing, configure and build (release)
#   ./build.sh test       the same with sanitizers, then run every test through ctest
#   ./build.sh bench      release build, then run the benchmarks
#   ./build.sh demo       release build, then one exchange run of the service on a demo database
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
job=${1:-build}

install_packages() {
  local missing=()
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=$(echo "$pkg" | xargs)
    [ -n "$pkg" ] || continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$top/tools/debian-packages.txt"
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

configure_and_build() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(nproc)"
}

# The main job: a demo SQLite retail database, a local exchange folder, the
# exchange program as a service against it until its first export, stopped
# with SIGTERM. Everything lives in build/demo; a second run reuses the
# database and the sent state, so it sends only what changed.
run_demo() {
  local bin=$top/build/bin demo=$top/build/demo
  local db=$demo/retail.sqlite exchange=$demo/wymiana log=$top/build/bin/Feldgate_Demo.log
  mkdir -p "$demo"
  export KELVORA_POLACZENIA=$demo/polaczenia.ini
  printf '[Polaczenia]\nDomyslne=Demo\n\n[Demo]\nSilnik=sqlite\nPlik=%s\n' "$db" > "$KELVORA_POLACZENIA"
  chmod 600 "$KELVORA_POLACZENIA"
  if [ ! -f "$db" ]; then
    echo "== creating the demo retail database $db"
    "$bin/klvretail-demo" sqlite "$db" --towary 500 --kontrahenci 100 --zamowienia 20
  fi
  echo "== configuring the local exchange folder $exchange"
  "$bin/feldgate-demo-konfig" Demo "$exchange" 60 70
  local before after start
  before=$(find "$exchange" -maxdepth 1 -name 'exp_wyk_*.xml' | wc -l)
  start=$( [ -f "$log" ] && stat -c %s "$log" || echo 0)
  echo "== starting: feldgate -srv -nazwa=_Demo -BAZA=Demo -IDENT=admin -CZEKAJ=0"
  "$bin/feldgate" -srv -nazwa=_Demo -BAZA=Demo -IDENT=admin -CZEKAJ=0 &
  local pid=$! waited=0
  # The first export ends with one of these lines.
  while [ $waited -lt 1200 ]; do
    if [ -f "$log" ] && tail -c +$((start + 1)) "$log" |
        grep -aqE 'Eksport zakończono|Nie ma nowych danych do eksportu|problem podczas wykonywania eksportu'; then
      break
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.1; waited=$((waited + 1))
  done
  sleep 0.5
  echo "== stopping with SIGTERM"
  kill -TERM $pid 2>/dev/null || true
  wait $pid || true
  echo "== the service log of this run:"
  tail -c +$((start + 1)) "$log" | tr -d '\r'
  after=$(find "$exchange" -maxdepth 1 -name 'exp_wyk_*.xml' | wc -l)
  echo "== what happened"
  if tail -c +$((start + 1)) "$log" | grep -aq 'Nie ma nowych danych do eksportu'; then
    echo "nothing new to send: no data changed since the sent state (no list file written)"
  else
    echo "list files written: $((after - before)) (exp_wyk_*.xml in $exchange, copies in $exchange/archiwum)"
  fi
  echo "orders: the order import is not part of the program yet, so no order file was read"
  echo "sent state: $exchange/stan   service log: $log"
  echo "$exchange"
}

install_packages
case "$job" in
  build)
    configure_and_build "$top/build" -DCMAKE_BUILD_TYPE=Release
    ;;
  test)
    ensure_test_locale
    configure_and_build "$top/build-test" -DCMAKE_BUILD_TYPE=Debug -DBRASSEL_SANITIZE=ON
    cd "$top/build-test"
    ctest --output-on-failure -j "$(nproc)" --timeout 600
    ;;
  bench)
    configure_and_build "$top/build" -DCMAKE_BUILD_TYPE=Release -DBRASSEL_BENCHMARKS=ON
    for b in "$top"/build/bench/*; do
      [ -x "$b" ] && "$b"
    done
    ;;
  demo)
    cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$top/build" -j "$(nproc)" --target feldgate klvretail-demo feldgate-demo-konfig
    run_demo
    ;;
  *)
    echo "usage: $0 [build|test|bench|demo]" >&2
    exit 2
    ;;
esac
