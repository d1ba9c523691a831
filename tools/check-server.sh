#!/usr/bin/env bash
# The README's "Feldgate on a server", followed step by step as an
# administrator would on a headless server, with one engine's database:
#   tools/check-server.sh BUILD_DIR sqlite
#   tools/check-server.sh BUILD_DIR postgresql POSTGRES_PROGRAM
# The commands the README's server section writes out are taken from the
# README and run as written there, its server folders (/opt/kelvora,
# /etc/kelvora, /srv, /var/lib/kelvora, /var/log/kelvora) moved under a
# scratch folder; a command this script runs that the section no longer
# holds fails its step. The connections file is the README's example.
# A fresh prefix from `cmake --install`, the installed programs only, no
# display. systemctl does not run here, so the service is installed into a
# system tree of its own (-root=), its unit is checked with
# `systemd-analyze verify`, and its ExecStart command is run as systemd would
# run it: as a user who owns nothing of the prefix (nobody stands in for
# kelvora), with the unit's state and log folders and the connections file
# handed over as its credential. With postgresql the database server is one
# of the tests' own (POSTGRES_PROGRAM, klvtest-postgres): the README's
# `runuser -u postgres` commands reach it through libpq's environment, its
# superuser's password login standing in for the postgres account's own.
# Needs root and runuser; without them it says so and ends with 77 (ctest's
# "skipped").
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR sqlite|postgresql [POSTGRES_PROGRAM]}" && pwd)
engine=${2:?usage: $0 BUILD_DIR sqlite|postgresql [POSTGRES_PROGRAM]}
top=$(cd "$(dirname "$0")/.." && pwd)
cmake=${CMAKE:-cmake}
failed=0

pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*" >&2; failed=1; }

case $engine in
  sqlite) baza=Sklep2 ;;
  postgresql)
    baza=Centrala
    pg_program=${3:?usage: $0 BUILD_DIR postgresql POSTGRES_PROGRAM}
    ;;
  *)
    echo "usage: $0 BUILD_DIR sqlite|postgresql [POSTGRES_PROGRAM]" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null || ! id nobody >/dev/null 2>&1 ||
  { [ "$engine" = postgresql ] && ! id postgres >/dev/null 2>&1; }; then
  echo "skipped: the server's steps need root, runuser, the user nobody and, for PostgreSQL, the user postgres"
  exit 77
fi

# A sanitized build's programs say nothing of the leak reports they were
# told to leave out, so that what they print is what the programs say.
[ -z "${LSAN_OPTIONS:-}" ] || LSAN_OPTIONS+=:print_suppressions=0

scratch=$(mktemp -d)
service_pid=
pg_pid=
cleanup() {
  [ -z "$service_pid" ] || kill -KILL "$service_pid" 2>/dev/null || true
  if [ -n "$pg_pid" ]; then
    exec 9>&-
    wait "$pg_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
chmod 755 "$scratch"
# The server's folders, under the scratch folder: /opt/kelvora, /etc/kelvora,
# /srv, the unit's /var/lib/kelvora and /var/log/kelvora, the system tree the
# unit is installed into, root's home and the folder root works in.
prefix=$scratch/opt/kelvora etc=$scratch/etc/kelvora srv=$scratch/srv root=$scratch/system
state=$scratch/var/lib/kelvora logs=$scratch/var/log/kelvora work=$scratch/work
mkdir -p "$scratch/root-home" "$root" "$state" "$logs" "$work"
group=$(id -gn nobody)
# libpq's environment for the README's PostgreSQL commands: none for SQLite.
pg_env=()
# Root's shell on the server: no display, nothing of the build's environment.
as_root() {
  env -i PATH=/usr/bin:/bin:/usr/sbin:/sbin HOME="$scratch/root-home" ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    "${pg_env[@]}" "$@"
}

# The README's server section, a command a line: continued lines joined,
# indentation and trailing comments gone.
section=$(awk '/^## Feldgate on a server/ {on = 1; next} /^## / {on = 0} on' "$top/README.md" |
  sed -e ':a' -e '/\\$/N; s/\\\n[[:space:]]*//; ta' | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]\{1,\}#.*$//')
# A text of the README with the server's folders, and the service's user,
# those of this run.
moved() {
  sed -e "s#/opt/kelvora#$prefix#g" -e "s#/etc/kelvora#$etc#g" -e "s#/srv/#$srv/#g" \
    -e "s#/var/lib/kelvora#$state#g" -e "s#/var/log/kelvora#$logs#g" -e "s#kelvora:kelvora#nobody:$group#g" <<<"$1"
}
# Runs a command of the README's server section as root in the work folder,
# as written there but for the folders, with the arguments given after it
# added; without a terminal, so that a prompt reads the standard input.
# 127 when the section does not hold the command.
readme() {
  local command=$1
  shift
  if ! grep -qxF -- "$command" <<<"$section"; then
    fail "the README's server section lacks the command: $command"
    return 127
  fi
  local added=
  [ "$#" -eq 0 ] || added=$(printf ' %q' "$@")
  setsid -w env -i PATH=/usr/bin:/bin:/usr/sbin:/sbin HOME="$scratch/root-home" \
    ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} "${pg_env[@]}" bash -c "cd \"\$0\" && $(moved "$command")$added" "$work"
}

# The tests' own PostgreSQL server, stopped when its input closes.
if [ "$engine" = postgresql ]; then
  mkfifo "$scratch/postgres.in"
  "$pg_program" <"$scratch/postgres.in" >"$scratch/postgres.env" 2>"$scratch/postgres.err" &
  pg_pid=$!
  exec 9>"$scratch/postgres.in"
  until grep -qx ready "$scratch/postgres.env" 2>/dev/null || ! kill -0 "$pg_pid" 2>/dev/null; do sleep 0.1; done
  if ! grep -qx ready "$scratch/postgres.env"; then
    fail "the tests' PostgreSQL server did not start: $(cat "$scratch/postgres.err")"
    exit 1
  fi
  mapfile -t pg_env < <(grep '^PG' "$scratch/postgres.env")
  pg_port=$(sed -n 's/^PGPORT=//p' "$scratch/postgres.env")
fi

# Step 1: the run-time packages the README names cover every library the
# service's programs load, the ODBC drivers and the packer.
packages=$(awk '/^1\. \*The packages/ {on = 1} /^2\. \*The programs/ {on = 0} on' "$top/README.md" |
  sed 's/[[:space:]\\]\+/\n/g' | grep -E '^[a-z0-9][a-z0-9.+-]+$' | sort -u)
owner() { dpkg -S "$1" 2>/dev/null | head -1 | cut -d: -f1; }

# Step 2: the programs, into a fresh prefix.
if as_root "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  pass "step 2: cmake --install into a fresh prefix"
else
  fail "step 2: cmake --install: $(tail -5 "$scratch/install.log")"
  exit 1
fi
folder=$prefix/lib/kelvora
needed=$(for f in "$folder/feldgate" "$folder/libbrassel.so" "$folder/KLVPdf/Papyrel.so"; do
  readelf -d "$f" | awk '/NEEDED/ {gsub(/[][]/, "", $5); print $5}'
done | sort -u | grep -vE '^(libc|libm|libstdc\+\+|libgcc_s|ld-linux-x86-64|libbrassel)\.so')
# A package the named ones depend on, or one every Debian system has, needs
# no name of its own.
# shellcheck disable=SC2086  # one word a package
covered=$( (echo "$packages"
  dpkg-query -W -f '${Depends},${Pre-Depends}\n' $packages 2>/dev/null | tr ',|' '\n' | awk '{print $1}' | cut -d: -f1
  dpkg-query -W -f '${Package} ${Priority}\n' | awk '$2 == "required" {print $1}') | sort -u)
missing=
for lib in $needed /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so /usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so \
  "$(command -v 7zz || echo /usr/bin/7zz)"; do
  package=$(owner "*/${lib##*/}")
  if [ -z "$package" ] || ! grep -qx "$package" <<<"$covered"; then missing+=" ${lib##*/}(${package:-?})"; fi
done
if [ -z "$missing" ] && grep -qx logrotate <<<"$packages"; then
  pass "step 1: the README's packages hold every library, driver and program the service needs"
else
  fail "step 1: the README's apt-get line lacks:$missing"
fi
(cd "$prefix" && find . -printf '%p %y %m %s %T@\n' | sort) >"$scratch/prefix.before"

# Step 3: the connections file, the README's example, root's, 0600; its
# PostgreSQL server is the tests' own.
awk '/^    \[Polaczenia\]$/ {on = 1} on && /^$/ && ++blank == 3 {exit} on {sub(/^    /, ""); print}' \
  "$top/README.md" | sed -e "s/^Serwer=.*/Serwer=127.0.0.1/" -e "s/^Port=.*/Port=${pg_port:-5432}/" >"$work/polaczenia.ini"
moved "$(cat "$work/polaczenia.ini")" >"$work/polaczenia.ini.moved" && mv "$work/polaczenia.ini.moved" "$work/polaczenia.ini"
if grep -qx "\[$baza\]" "$work/polaczenia.ini" && readme 'install -d -m 0755 /etc/kelvora' &&
  readme 'install -m 0600 polaczenia.ini /etc/kelvora/polaczenia.ini'; then
  pass "step 3: the README's connections file $etc/polaczenia.ini, mode $(stat -c %a "$etc/polaczenia.ini")"
else
  fail "step 3: the connections file: $(head -3 "$work/polaczenia.ini" | tr '\n' ' ')"
  exit 1
fi
polaczenia=KELVORA_POLACZENIA=$etc/polaczenia.ini

# Step 4: the demo database, its PostgreSQL role and database first, or its
# SQLite folder. The role's password is the connection's, typed twice.
haslo=$(awk -v s="[$baza]" '$0 == s {on = 1; next} /^\[/ {on = 0} on && sub(/^Haslo=/, "")' "$work/polaczenia.ini")
if [ "$engine" = postgresql ]; then
  if printf '%s\n%s\n' "$haslo" "$haslo" | readme 'runuser -u postgres -- createuser --pwprompt feldgate' \
    >"$scratch/role.out" 2>&1 &&
    readme 'runuser -u postgres -- createdb --owner=feldgate --encoding=WIN1250 --locale=C --template=template0 kelvora' \
      >>"$scratch/role.out" 2>&1; then
    pass "step 4: the PostgreSQL role feldgate and its database kelvora"
  else
    fail "step 4: the role and the database: $(tail -3 "$scratch/role.out" | tr '\n' ' ')"
    exit 1
  fi
  demo='KELVORA_POLACZENIA=/etc/kelvora/polaczenia.ini /opt/kelvora/lib/kelvora/klvretail-demo postgresql Centrala --towary 500 --kontrahenci 100'
else
  if readme 'install -d -m 0755 /srv/kelvora' >"$scratch/demo.out" 2>&1; then
    pass "step 4: the SQLite database's folder $srv/kelvora"
  else
    fail "step 4: the SQLite database's folder: $(cat "$scratch/demo.out")"
  fi
  demo='/opt/kelvora/lib/kelvora/klvretail-demo sqlite /srv/kelvora/sklep2.sqlite'
fi
if readme "$demo" >"$scratch/demo.out" 2>&1; then
  pass "step 4: klvretail-demo made the $engine database"
else
  fail "step 4: klvretail-demo: $(tail -3 "$scratch/demo.out" | tr '\n' ' ')"
  exit 1
fi

# Before step 5 the database's exchange was never configured: the service
# could write nowhere, and its installation says what to set, writing nothing.
ident=()
[ "$engine" = sqlite ] || ident=(-IDENT=admin)
status=0
as_root "$polaczenia" "$prefix/bin/feldgate" -instaluj -BAZA=$baza "${ident[@]}" -root="$root" \
  >"$scratch/nieskonfigurowana.out" 2>"$scratch/nieskonfigurowana.err" || status=$?
if [ "$status" -eq 1 ] && [ "$(wc -l <"$scratch/nieskonfigurowana.err")" -eq 1 ] &&
  grep -q 'nie wskazuje: "Katalog wymiany danych", "Katalog pliku stanów aktualnych"' \
    "$scratch/nieskonfigurowana.err" && [ ! -s "$scratch/nieskonfigurowana.out" ] && [ ! -e "$root/etc" ]; then
  pass "an unconfigured database's service is refused in one line: $(cat "$scratch/nieskonfigurowana.err")"
else
  fail "an unconfigured database's installation ended with $status: $(cat "$scratch/nieskonfigurowana.err")"
  rm -rf "${root:?}/etc"
fi

# Step 5: the configuration. The window program needs a display, which this
# server has not: it says so.
cp "$etc/polaczenia.ini" "$scratch/root-home/polaczenia.ini"
status=0
# shellcheck disable=SC2016  # $HOME is root's, in the README's command
readme 'KELVORA_POLACZENIA=$HOME/polaczenia.ini /opt/kelvora/bin/feldgate' >"$scratch/window.out" 2>&1 || status=$?
if [ "$status" -eq 1 ] && grep -q 'needs a display' "$scratch/window.out"; then
  pass "step 5: without a display the window program says it needs one"
else
  fail "step 5: the window program without a display ended with $status: $(head -2 "$scratch/window.out")"
fi
# The demo's shell tool stands in for the window on a desktop: it stores the
# demo's exchange configuration (and a printer setting of the mailed PDFs,
# which this configuration does not mail), into a folder of its own; then
# the folders are set as the README has them set in the window, which saves
# its one exchange folder as both directions' (the shop's realisation PDFs
# go there too).
if as_root "$polaczenia" "$folder/feldgate-demo-konfig" $baza "$scratch/demo-konfig" 60 70 \
  >"$scratch/konfig.out" 2>&1; then
  pass "step 5: the demo's exchange configuration is in the database"
else
  fail "step 5: feldgate-demo-konfig: $(tail -3 "$scratch/konfig.out" | tr '\n' ' ')"
  exit 1
fi
wymiana=$(moved /srv/sklep/wymiana) archiwum=$(moved /srv/sklep/archiwum) stan=$(moved /srv/sklep/stan)
okno="update KonfigParametr set Wartosc = case Nazwa when 'KatArchiwum' then '$archiwum' when 'KatStanow' then '$stan'
  else '$wymiana' end where Sekcja = 'SklepInternetowy'
  and Nazwa in ('KatImportu', 'KatExportu', 'KatArchiwum', 'KatStanow', 'KatLokalnyPotwPdf')"
if [ "$engine" = postgresql ]; then
  zapis=(env PGUSER=feldgate PGPASSWORD="$haslo" PGDATABASE=kelvora psql -X -q -v ON_ERROR_STOP=1 -c "$okno")
else
  zapis=(sqlite3 "$srv/kelvora/sklep2.sqlite" "$okno")
fi
if as_root "${zapis[@]}" >"$scratch/okno.out" 2>&1; then
  pass "step 5: the window's folders: $wymiana, $archiwum, $stan"
else
  fail "step 5: the window's folders: $(cat "$scratch/okno.out")"
  exit 1
fi

# Step 6: the exchange folders, and the service installed; this system has
# no logrotate folder. The PostgreSQL database's service is installed with
# the README's own command, the SQLite one without -IDENT= (its connection
# names the retail user) and with no delay.
unit=$root/etc/systemd/system/FeldgateSrv_$baza.service
status=0
readme 'mkdir -p /srv/sklep/wymiana /srv/sklep/archiwum /srv/sklep/stan' || status=$?
if [ "$engine" = postgresql ]; then
  readme 'KELVORA_POLACZENIA=/etc/kelvora/polaczenia.ini /opt/kelvora/bin/feldgate -instaluj -BAZA=Centrala -IDENT=admin -CZEKAJ=30' \
    -root="$root" >"$scratch/instaluj.out" 2>"$scratch/instaluj.err" || status=$?
  execstart=$(moved "$(grep -x 'ExecStart=.*' <<<"$section")")
else
  as_root "$polaczenia" "$prefix/bin/feldgate" -instaluj -BAZA=Sklep2 -CZEKAJ=0 -root="$root" \
    >"$scratch/instaluj.out" 2>"$scratch/instaluj.err" || status=$?
  execstart="ExecStart=$folder/feldgate -nazwa=_Sklep2 -BAZA=Sklep2 -IDENT=admin -srv -CZEKAJ=0"
fi
if [ "$status" -eq 0 ] && grep -qx "Zainstalowano usługę: FeldgateSrv_$baza" "$scratch/instaluj.out" && [ -f "$unit" ]; then
  pass "step 6: feldgate -instaluj wrote $(basename "$unit")"
else
  fail "step 6: feldgate -instaluj ended with $status: $(cat "$scratch/instaluj.out" "$scratch/instaluj.err" | head -3)"
  exit 1
fi
if grep -q 'nie będą rotowane' "$scratch/instaluj.err"; then
  pass "step 6: without logrotate the installation says the logs will not be rotated"
else
  fail "step 6: nothing said of the logs' rotation: $(cat "$scratch/instaluj.err")"
fi
for line in "$execstart" "RestartPreventExitStatus=78" "LoadCredential=polaczenia.ini:$etc/polaczenia.ini"; do
  grep -qxF -- "$line" "$unit" || fail "step 6: the unit lacks the line $line"
done
# The folders it may write are the README's unit's (and a SQLite database's
# folder), none of those the stand-in's tool stored for itself.
expected=$(moved "$(grep -x 'ReadWritePaths=.*' <<<"$section")")
[ "$engine" = postgresql ] || expected+=$'\n'"ReadWritePaths=-$srv/kelvora"
if [ "$(grep '^ReadWritePaths=' "$unit" | sort)" = "$(sort <<<"$expected")" ]; then
  pass "step 6: the unit writes the exchange folders only: $(grep '^ReadWritePaths=' "$unit" | tr '\n' ' ')"
else
  fail "step 6: the unit's folders: $(grep '^ReadWritePaths=' "$unit" | tr '\n' ' '), not $(tr '\n' ' ' <<<"$expected")"
fi
if [ "$engine" = sqlite ]; then
  grep -qxF "RequiresMountsFor=$srv/kelvora" "$unit" || fail "step 6: the unit lacks RequiresMountsFor=$srv/kelvora"
fi
if systemd-analyze verify "$unit" >"$scratch/verify.out" 2>&1 && ! grep -q "FeldgateSrv_$baza.service:" "$scratch/verify.out"; then
  pass "step 6: systemd-analyze verify accepts the unit"
else
  fail "step 6: systemd-analyze verify: $(head -3 "$scratch/verify.out")"
fi

# Step 7: the folders given to the service's user (nobody here), and the
# unit's own state and log folders, which systemd would make its.
readme 'chown -R kelvora:kelvora /srv/sklep' || fail "step 7: chown of the exchange folders"
if [ "$engine" = sqlite ]; then
  readme 'chown -R kelvora:kelvora /srv/kelvora' || fail "step 7: chown of the database's folder"
fi
chown -R nobody "$state" "$logs"

# Step 8: the demo's print templates into the service's data folder.
if as_root "$folder/feldgate-demo-wzory" "$state/Dokumenty" >"$scratch/wzory.out" 2>&1 &&
  [ -f "$state/Dokumenty/DokDruki.def" ]; then
  chown -R nobody "$state"
  pass "step 8: the print templates are in $state/Dokumenty"
else
  fail "step 8: feldgate-demo-wzory: $(head -2 "$scratch/wzory.out")"
fi

# Step 9: the unit's command as systemd runs it: the credential is a copy
# only the service may read, the state and log folders are the unit's. The
# delay the README's unit waits before it connects is left out here.
credentials=$scratch/run/credentials
mkdir -p "$credentials"
install -o nobody -m 0400 "$etc/polaczenia.ini" "$credentials/polaczenia.ini"
read -r -a command <<<"$(sed -n 's/^ExecStart=//p' "$unit" | sed -e 's/%%/%/g' -e 's/ -CZEKAJ=[0-9]*$/ -CZEKAJ=0/')"
run_unit() {
  runuser -u nobody -- env -i PATH=/usr/bin:/bin INVOCATION_ID=check-server KELVORA_POLACZENIA="$credentials/polaczenia.ini" \
    STATE_DIRECTORY="$state" LOGS_DIRECTORY="$logs" ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} "$@"
}
pidfile=$scratch/run/service/pid
mkdir -p "${pidfile%/*}"
chown nobody "${pidfile%/*}"
# shellcheck disable=SC2016  # $$ is the shell that becomes the service
run_unit sh -c 'echo $$ > "$0"; exec "$@"' "$pidfile" "${command[@]}" >"$scratch/service.out" 2>&1 &
runner=$!
waited=0
while [ ! -s "$pidfile" ] && [ "$waited" -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
service_pid=$(cat "$pidfile")
log=$logs/Feldgate_$baza.log
waited=0
until grep -q 'po wymianie danych' "$log" 2>/dev/null || [ "$waited" -ge 600 ] || ! kill -0 "$service_pid" 2>/dev/null; do
  sleep 0.1
  waited=$((waited + 1))
done
if grep -q 'po wymianie danych' "$log" 2>/dev/null && compgen -G "$wymiana/exp_wyk_*.xml" >/dev/null; then
  pass "step 9: the unit's command exchanged: list files in $wymiana, its log in $log"
else
  fail "step 9: no exchange: $(tail -5 "$scratch/service.out" "$log" 2>/dev/null | tr '\n' ' ')"
fi
kill -TERM "$service_pid" 2>/dev/null || true
status=0
wait "$runner" || status=$?
service_pid=
[ "$status" -eq 0 ] || fail "step 9: the service ended with $status after SIGTERM"

# A setting that can never work: the database file gone. The service ends
# at once with 78, which the unit does not restart, and one line.
if [ "$engine" = sqlite ]; then
  mv "$srv/kelvora/sklep2.sqlite" "$srv/kelvora/sklep2.sqlite.obok"
  status=0
  run_unit "${command[@]}" >/dev/null 2>"$scratch/service.err" || status=$?
  mv "$srv/kelvora/sklep2.sqlite.obok" "$srv/kelvora/sklep2.sqlite"
  if [ "$status" -eq 78 ] && [ "$(grep -c '^feldgate: ' "$scratch/service.err")" -eq 1 ] &&
    grep -q 'popraw Plik=' "$scratch/service.err"; then
    pass "a missing database file ends the service with 78 and one line naming Plik="
  else
    fail "a missing database file: status $status: $(head -3 "$scratch/service.err")"
  fi
fi

# Removal, the name in other letters.
upper=$(tr '[:lower:]' '[:upper:]' <<<"$baza")
if as_root "$prefix/bin/feldgate" -usun -BAZA="$upper" -root="$root" >"$scratch/usun.out" 2>&1 &&
  grep -qx "Usunięto usługę: FeldgateSrv_$baza" "$scratch/usun.out" && [ ! -e "$unit" ]; then
  pass "feldgate -usun -BAZA=$upper removed the unit"
else
  fail "feldgate -usun: $(head -2 "$scratch/usun.out")"
fi

(cd "$prefix" && find . -printf '%p %y %m %s %T@\n' | sort) >"$scratch/prefix.after"
if cmp -s "$scratch/prefix.before" "$scratch/prefix.after"; then
  pass "nothing under the prefix changed"
else
  fail "the prefix changed: $(diff "$scratch/prefix.before" "$scratch/prefix.after" | grep '^[<>]' | head -5 | tr '\n' ' ')"
fi

[ "$failed" -eq 0 ] || { echo "server steps failed" >&2; exit 1; }
echo "server steps passed"
