#!/usr/bin/env bash
# The installation as a user makes it, from one build folder:
#   tools/check-install.sh BUILD_DIR [layout|options|unprivileged]
# layout        `cmake --install` into an empty prefix puts there exactly the
#               files README.md lists (the block after "<!-- installed-files -->"),
#               each file once, with a plug-in for every driver the build made.
# options       every installed program answers --help and --version and
#               refuses an unknown option, writing no file.
# unprivileged  the prefix made read-only (chmod -R a-w), the installed programs
#               run as a user who owns nothing of it (nobody, through runuser):
#               the demo database and its exchange configuration, then the
#               service once with the folders systemd gives a unit
#               ($STATE_DIRECTORY, $LOGS_DIRECTORY) and once with only a home
#               (~/.local/state/kelvora); then as root, who may write the
#               prefix, the service, the window program without a display and
#               the demo's print templates.
#               Each run exchanges, its log is in its data folder, and nothing
#               under the prefix changes.
# Without a mode it checks both. The unprivileged check needs root and
# runuser; without them it says so and ends with 77 (ctest's "skipped") when
# asked for alone, and is left out when both were asked for.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [layout|options|unprivileged]}" && pwd)
mode=${2:-all}
top=$(cd "$(dirname "$0")/.." && pwd)
cmake=${CMAKE:-cmake}
failed=0

pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*" >&2; failed=1; }

scratch=$(mktemp -d)
service_pid=
cleanup() {
  [ -z "$service_pid" ] || kill -KILL "$service_pid" 2>/dev/null || true
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# The unprivileged user must reach the prefix and its own folders.
chmod 755 "$scratch"
prefix=$scratch/prefix

install_prefix() {
  if "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    pass "cmake --install into $prefix"
  else
    fail "cmake --install: $(tail -5 "$scratch/install.log")"
    exit 1
  fi
}

# The README's list: one path a line, `path -> target` for a link, `*` in a
# file name standing for any text.
readme_list() {
  awk '/^<!-- installed-files -->$/ {found = 1; next}
       found == 1 && /^```$/ {found = 2; next}
       found == 2 && /^```$/ {exit}
       found == 2 {print}' "$top/README.md"
}

# What the prefix holds, in the README's form.
installed_list() {
  (cd "$prefix" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \)) | sort
}

check_layout() {
  local wanted installed entry pattern matched
  wanted=$(readme_list)
  [ -n "$wanted" ] || { fail "README.md has no list after <!-- installed-files -->"; return; }
  installed=$(installed_list)
  # Every installed file is one the README names...
  while IFS= read -r entry; do
    matched=0
    while IFS= read -r pattern; do
      # shellcheck disable=SC2053  # the README's entry is a pattern on purpose
      [[ $entry == $pattern ]] && { matched=1; break; }
    done <<<"$wanted"
    [ "$matched" -eq 1 ] || fail "installed but not in the README: $entry"
  done <<<"$installed"
  # ...and every file the README names is installed.
  while IFS= read -r pattern; do
    matched=0
    while IFS= read -r entry; do
      # shellcheck disable=SC2053
      [[ $entry == $pattern ]] && { matched=1; break; }
    done <<<"$installed"
    [ "$matched" -eq 1 ] || fail "in the README but not installed: $pattern"
  done <<<"$wanted"
  [ "$failed" -eq 0 ] && pass "the installed files are the README's list ($(wc -l <<<"$installed") entries)"

  # One copy of each file, wherever it went (a link is no copy).
  local twice
  twice=$(grep -v ' -> ' <<<"$installed" | sed 's:.*/::' | sort | uniq -d)
  if [ -z "$twice" ]; then pass "each file is installed once"; else fail "installed more than once: $twice"; fi

  # The driver plug-ins installed are the ones the build made.
  local built got
  built=$(sed -n 's:^.*/\(drv[^/=]*\.so\)=.*$:\1:p' "$build/plugin-exports.txt" | sort)
  got=$(sed -n 's:^lib/kelvora/\(drv[^/]*\.so\)$:\1:p' <<<"$installed" | sort)
  if [ -n "$built" ] && [ "$built" = "$got" ]; then
    pass "every driver the build made is installed ($(wc -l <<<"$built") plug-ins)"
  else
    fail "driver plug-ins built and installed differ: $(diff <(echo "$built") <(echo "$got") | grep '^[<>]' | tr '\n' ' ')"
  fi

  # The link on the program path runs the program of the program folder.
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u LD_LIBRARY_PATH "$prefix/bin/feldgate" --help >"$scratch/help.txt" 2>&1 || status=$?
  if [ "$status" -eq 0 ] && grep -q -- '-srv' "$scratch/help.txt"; then
    pass "bin/feldgate runs the installed program"
  else
    fail "bin/feldgate --help ended with $status: $(head -3 "$scratch/help.txt")"
  fi
}

# Waits until the file holds the text; false when the service ended first
# or after two minutes.
wait_for_log() {
  local file=$1 text=$2 pid=$3 waited=0
  while [ "$waited" -lt 1200 ]; do
    [ -f "$file" ] && grep -aq "$text" "$file" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
  return 1
}

# Runs a command as the unprivileged user with only the environment given
# (NAME=VALUE words before the command add to it).
as_user() {
  runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$home" KELVORA_POLACZENIA="$work/polaczenia.ini" "$@"
}

# The same as root, who may write anywhere, the prefix too, with a home of
# its own and no runtime folder.
as_root() {
  env -i PATH=/usr/bin:/bin HOME="$work/root-home" KELVORA_POLACZENIA="$work/polaczenia.ini" "$@"
}

# One exchange of the installed service as the unprivileged user: started,
# stopped with SIGTERM once its first exchange is logged. $1 names the run,
# $2 is the log file it must write, the rest are NAME=VALUE for its environment.
service_run() {
  local name=$1 log=$2; shift 2
  local pidfile=$work/service.pid runner
  rm -f "$pidfile"
  # shellcheck disable=SC2016  # $$ is the shell of the unprivileged user
  "${RUN_AS:-as_user}" "$@" sh -c 'echo $$ > "$0"; exec "$1" -srv -nazwa=_Instalacja -BAZA=Demo -IDENT=admin -CZEKAJ=0' \
    "$pidfile" "$prefix/bin/feldgate" >"$work/service-$name.out" 2>&1 &
  runner=$!
  local waited=0
  while [ ! -s "$pidfile" ] && [ "$waited" -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  service_pid=$(cat "$pidfile" 2>/dev/null || true)
  if [ -n "$service_pid" ] && wait_for_log "$log" 'po wymianie danych' "$service_pid"; then
    pass "$name: the service exchanged and logged into ${log#"$work"/}"
  else
    fail "$name: no exchange logged in $log: $(tail -5 "$work/service-$name.out" "$log" 2>/dev/null | tr '\n' ' ')"
  fi
  [ -z "$service_pid" ] || kill -TERM "$service_pid" 2>/dev/null || true
  wait "$runner" || true
  service_pid=
  if [ -f "$log" ] && [ "$(stat -c %U "$log")" = "${LOG_OWNER:-nobody}" ]; then
    pass "$name: the log belongs to the service's user"
  else
    fail "$name: the log $log is missing or not the service user's"
  fi
}

check_unprivileged() {
  work=$scratch/work
  home=$work/home
  mkdir -p "$work" "$home" "$work/state" "$work/logs"
  chown -R nobody "$work"
  chmod -R a-w "$prefix"
  # What the prefix holds, to the second: it must not change.
  (cd "$prefix" && find . -printf '%p %y %m %s %T@\n' | sort) >"$scratch/prefix.before"

  local folder=$prefix/lib/kelvora exchange=$work/wymiana
  printf '[Polaczenia]\nDomyslne=Demo\n\n[Demo]\nSilnik=sqlite\nPlik=%s\n' "$work/retail.sqlite" >"$work/polaczenia.ini"
  chown nobody "$work/polaczenia.ini"
  chmod 600 "$work/polaczenia.ini"
  if as_user "$folder/klvretail-demo" sqlite "$work/retail.sqlite" --towary 50 --kontrahenci 10 --zamowienia 3 \
       >"$work/demo.out" 2>&1 &&
     as_user "$folder/feldgate-demo-konfig" Demo "$exchange" 60 70 >>"$work/demo.out" 2>&1 &&
     as_user "$folder/feldgate-demo-zamowienia" Demo >>"$work/demo.out" 2>&1; then
    pass "the installed demo programs made a database and its exchange configuration as nobody"
  else
    fail "the installed demo programs: $(tail -5 "$work/demo.out" | tr '\n' ' ')"
    return
  fi

  service_run systemd "$work/logs/Feldgate_Instalacja.log" \
    STATE_DIRECTORY="$work/state" LOGS_DIRECTORY="$work/logs"
  if compgen -G "$exchange/exp_wyk_*.xml" >/dev/null; then
    pass "the service wrote its list files into the exchange folder"
  else
    fail "no list file in $exchange"
  fi
  local fallback=$home/.local/state/kelvora
  service_run home "$fallback/Feldgate_Instalacja.log"
  if [ "$(stat -c %a "$fallback" 2>/dev/null)" = 700 ]; then
    pass "the home's state folder is private (0700)"
  else
    fail "$fallback is missing or not 0700"
  fi

  # Root writes only into its data folders as well: the service, and the
  # window program without a display (its instance lock and its log).
  mkdir -p "$work/root-home"
  local status=0
  as_root "$prefix/bin/feldgate" >"$work/root-window.out" 2>&1 || status=$?
  if [ "$status" -eq 1 ] && grep -q 'needs a display' "$work/root-window.out"; then
    pass "as root without a display the window program says why and fails"
  else
    fail "as root the window program ended with $status: $(head -3 "$work/root-window.out")"
  fi
  RUN_AS=as_root LOG_OWNER=root service_run root "$work/root-home/.local/state/kelvora/Feldgate_Instalacja.log"
  # A shop's print templates go to the data folders too, where an upgrade or
  # a removal of the prefix leaves them.
  if as_root "$folder/feldgate-demo-wzory" >"$work/root-wzory.out" 2>&1 &&
     [ -f "$work/root-home/.local/state/kelvora/Dokumenty/DokDruki.def" ]; then
    pass "as root feldgate-demo-wzory wrote the templates into the data folder for state"
  else
    fail "as root feldgate-demo-wzory: $(head -3 "$work/root-wzory.out" | tr '\n' ' ')"
  fi

  (cd "$prefix" && find . -printf '%p %y %m %s %T@\n' | sort) >"$scratch/prefix.after"
  if cmp -s "$scratch/prefix.before" "$scratch/prefix.after"; then
    pass "nothing under the prefix changed"
  else
    fail "the prefix changed: $(diff "$scratch/prefix.before" "$scratch/prefix.after" | grep '^[<>]' | head -5 | tr '\n' ' ')"
  fi
}

# Every installed program answers --help (the usage on the standard output)
# and --version (one line), and refuses an unknown option with 2 and the
# usage on the standard error; none of them writes a file for any of it,
# neither in its working folder nor in the home nor under the prefix.
check_options() {
  local work=$scratch/options program name status
  mkdir -p "$work/cwd" "$work/home"
  (cd "$prefix" && find . -printf '%p %y %m %s %T@\n' | sort) >"$scratch/options.before"
  local programs=("$prefix/bin/feldgate")
  while IFS= read -r -d '' program; do
    head -c 4 "$program" | grep -q 'ELF' && programs+=("$program")
  done < <(find "$prefix/lib/kelvora" -maxdepth 1 -type f -perm -u+x ! -name '*.so' -print0 | sort -z)
  [ "${#programs[@]}" -gt 10 ] || fail "only ${#programs[@]} programs found under $prefix"
  ask() {
    (cd "$work/cwd" && env -i PATH=/usr/bin:/bin HOME="$work/home" ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
      "$program" "$@" >"$work/out" 2>"$work/err")
  }
  for program in "${programs[@]}"; do
    name=${program#"$prefix"/}
    status=0; ask --help || status=$?
    if [ "$status" -eq 0 ] && grep -qi '^usage' "$work/out" && [ ! -s "$work/err" ]; then
      pass "$name --help"
    else
      fail "$name --help ended with $status: $(head -2 "$work/out" "$work/err" | tr '\n' ' ')"
    fi
    status=0; ask --version || status=$?
    if [ "$status" -eq 0 ] && [ "$(wc -l <"$work/out")" -eq 1 ] && grep -q "^${name##*/} " "$work/out" &&
       [ ! -s "$work/err" ]; then
      pass "$name --version: $(cat "$work/out")"
    else
      fail "$name --version ended with $status: $(head -2 "$work/out" "$work/err" | tr '\n' ' ')"
    fi
    status=0; ask --no-such-option || status=$?
    if [ "$status" -eq 2 ] && [ ! -s "$work/out" ] && grep -qi 'usage' "$work/err"; then
      pass "$name refuses an unknown option"
    else
      fail "$name --no-such-option ended with $status: $(head -2 "$work/out" "$work/err" | tr '\n' ' ')"
    fi
  done
  local written
  written=$(find "$work/cwd" "$work/home" -mindepth 1 | head -5)
  [ -z "$written" ] || fail "the programs wrote: $written"
  (cd "$prefix" && find . -printf '%p %y %m %s %T@\n' | sort) >"$scratch/options.after"
  if cmp -s "$scratch/options.before" "$scratch/options.after"; then
    pass "no program wrote anything under the prefix"
  else
    fail "the prefix changed: $(diff "$scratch/options.before" "$scratch/options.after" | grep '^[<>]' | head -5 | tr '\n' ' ')"
  fi
}

unprivileged_possible() {
  if [ "$(id -u)" -ne 0 ]; then echo "not root"; return 1; fi
  if ! command -v runuser >/dev/null; then echo "no runuser"; return 1; fi
  if ! id nobody >/dev/null 2>&1; then echo "no user nobody"; return 1; fi
}

case "$mode" in
  layout) install_prefix; check_layout ;;
  options) install_prefix; check_options ;;
  unprivileged)
    if ! why=$(unprivileged_possible); then
      echo "skipped: the unprivileged run needs root and runuser ($why)"
      exit 77
    fi
    install_prefix
    check_unprivileged
    ;;
  all)
    install_prefix
    check_layout
    check_options
    if why=$(unprivileged_possible); then
      check_unprivileged
    else
      echo "skipped: the unprivileged run needs root and runuser ($why)"
    fi
    ;;
  *) echo "usage: $0 BUILD_DIR [layout|options|unprivileged]" >&2; exit 2 ;;
esac

[ "$failed" -eq 0 ] || { echo "install checks failed" >&2; exit 1; }
echo "install checks passed"
