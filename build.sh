#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh            install what is missing, configure and build (release)
#   ./build.sh test       the same with sanitizers, then run every test through ctest
#   ./build.sh bench      release build, then run the benchmarks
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
  *)
    echo "usage: $0 [build|test|bench]" >&2
    exit 2
    ;;
esac
