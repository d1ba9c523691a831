#!/usr/bin/env bash
# The README's "Feldgate on a server", followed step by step as an
# administrator would on a headless server with a SQLite database:
#   tools/check-server.sh BUILD_DIR
# A fresh prefix from `cmake --install`, the installed programs only, no
# display. systemctl does not run here, so the service is installed into a
# system tree of its own (-root=), its unit is checked with
# `systemd-analyze verify`, and its ExecStart command is run as systemd would
# run it: as a user who owns nothing of the prefix (nobody stands in for
# kelvora), with the unit's state and log folders and the connections file
# handed over as its credential. Needs root and runuser; without them it says
# so and ends with 77 (ctest's "skipped").
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
cmake=${CMAKE:-cmake}
failed=0

pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*" >&2; failed=1; }

if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "skipped: the server's steps need root, runuser and the user nobody"
  exit 77
fi

scratch=$(mktemp -d)
service_pid=
cleanup() {
  [ -z "$service_pid" ] || kill -KILL "$service_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
chmod 755 "$scratch"
# The server's folders, under the scratch folder: /opt/kelvora, /etc/kelvora,
# /srv, the unit's /var/lib/kelvora and /var/log/kelvora, the system tree the
# unit is installed into, and root's home.
prefix=$scratch/opt/kelvora etc=$scratch/etc/kelvora srv=$scratch/srv root=$scratch/system
state=$scratch/var/lib/kelvora logs=$scratch/var/log/kelvora
mkdir -p "$scratch/root-home" "$root" "$state" "$logs"
# Root's shell on the server: no display, nothing of the build's environment.
as_root() {
  env -i PATH=/usr/bin:/bin:/usr/sbin:/sbin HOME="$scratch/root-home" ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} "$@"
}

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

# Step 3: the connections file, root's, 0600. Its connection names the
# retail user, so -IDENT= may be left out.
mkdir -p "$etc" "$srv/kelvora"
printf '[Polaczenia]\nDomyslne=Sklep2\n\n[Sklep2]\nSilnik=sqlite\nPlik=%s\nUzytkownik=admin\n' \
  "$srv/kelvora/sklep2.sqlite" >"$scratch/polaczenia.ini"
install -m 0600 "$scratch/polaczenia.ini" "$etc/polaczenia.ini"
pass "step 3: the connections file $etc/polaczenia.ini, mode $(stat -c %a "$etc/polaczenia.ini")"

# Step 4: the demo database.
if as_root "$folder/klvretail-demo" sqlite "$srv/kelvora/sklep2.sqlite" --towary 40 --kontrahenci 10 --zamowienia 2 \
  >"$scratch/demo.out" 2>&1; then
  pass "step 4: klvretail-demo made the SQLite database"
else
  fail "step 4: klvretail-demo: $(tail -3 "$scratch/demo.out" | tr '\n' ' ')"
  exit 1
fi

# Step 5: the configuration. The window program needs a display, which this
# server has not: it says so. The demo's shell tool stands in for the window
# on a desktop, saving an exchange folder's configuration into the database
# and the printer setting of the mailed PDFs.
status=0
as_root KELVORA_POLACZENIA="$etc/polaczenia.ini" "$prefix/bin/feldgate" BAZA=Sklep2 >"$scratch/window.out" 2>&1 ||
  status=$?
if [ "$status" -eq 1 ] && grep -q 'needs a display' "$scratch/window.out"; then
  pass "step 5: without a display the window program says it needs one"
else
  fail "step 5: the window program without a display ended with $status: $(head -2 "$scratch/window.out")"
fi
if as_root KELVORA_POLACZENIA="$etc/polaczenia.ini" "$folder/feldgate-demo-konfig" Sklep2 "$srv/sklep" 60 70 \
  >"$scratch/konfig.out" 2>&1; then
  pass "step 5: the exchange configuration is in the database"
else
  fail "step 5: feldgate-demo-konfig: $(tail -3 "$scratch/konfig.out" | tr '\n' ' ')"
  exit 1
fi

# Step 6: the exchange folders, and the service installed (without -IDENT=,
# with no delay); this system has no logrotate folder.
mkdir -p "$srv/sklep/eksport" "$srv/sklep/import" "$srv/sklep/archiwum"
unit=$root/etc/systemd/system/FeldgateSrv_Sklep2.service
status=0
as_root KELVORA_POLACZENIA="$etc/polaczenia.ini" "$prefix/bin/feldgate" -instaluj -BAZA=Sklep2 -CZEKAJ=0 \
  -root="$root" >"$scratch/instaluj.out" 2>"$scratch/instaluj.err" || status=$?
if [ "$status" -eq 0 ] && grep -qx 'Zainstalowano usługę: FeldgateSrv_Sklep2' "$scratch/instaluj.out" && [ -f "$unit" ]; then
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
for line in "ExecStart=$folder/feldgate -nazwa=_Sklep2 -BAZA=Sklep2 -IDENT=admin -srv -CZEKAJ=0" \
  "RestartPreventExitStatus=78" "RequiresMountsFor=$srv/kelvora" "ReadWritePaths=-$srv/kelvora" \
  "ReadWritePaths=-$srv/sklep/pdf-email" "LoadCredential=polaczenia.ini:$etc/polaczenia.ini"; do
  grep -qxF -- "$line" "$unit" || fail "step 6: the unit lacks the line $line"
done
if systemd-analyze verify "$unit" >"$scratch/verify.out" 2>&1 && ! grep -q "FeldgateSrv_Sklep2.service:" "$scratch/verify.out"; then
  pass "step 6: systemd-analyze verify accepts the unit"
else
  fail "step 6: systemd-analyze verify: $(head -3 "$scratch/verify.out")"
fi

# Step 7: the folders given to the service's user (nobody here).
chown -R nobody "$srv/sklep" "$srv/kelvora" "$state" "$logs"

# Step 8: the demo's print templates into the service's data folder.
if as_root "$folder/feldgate-demo-wzory" "$state/Dokumenty" >"$scratch/wzory.out" 2>&1 &&
  [ -f "$state/Dokumenty/DokDruki.def" ]; then
  chown -R nobody "$state"
  pass "step 8: the print templates are in $state/Dokumenty"
else
  fail "step 8: feldgate-demo-wzory: $(head -2 "$scratch/wzory.out")"
fi

# Step 9: the unit's command as systemd runs it: the credential is a copy
# only the service may read, the state and log folders are the unit's.
credentials=$scratch/run/credentials
mkdir -p "$credentials"
install -o nobody -m 0400 "$etc/polaczenia.ini" "$credentials/polaczenia.ini"
read -r -a command <<<"$(sed -n 's/^ExecStart=//p' "$unit" | sed 's/%%/%/g')"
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
log=$logs/Feldgate_Sklep2.log
waited=0
until grep -q 'po wymianie danych' "$log" 2>/dev/null || [ "$waited" -ge 600 ] || ! kill -0 "$service_pid" 2>/dev/null; do
  sleep 0.1
  waited=$((waited + 1))
done
if grep -q 'po wymianie danych' "$log" 2>/dev/null && compgen -G "$srv/sklep/exp_wyk_*.xml" >/dev/null; then
  pass "step 9: the unit's command exchanged: list files in $srv/sklep, its log in $log"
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

# Removal, the name in other letters.
if as_root "$prefix/bin/feldgate" -usun -BAZA=SKLEP2 -root="$root" >"$scratch/usun.out" 2>&1 &&
  grep -qx 'Usunięto usługę: FeldgateSrv_Sklep2' "$scratch/usun.out" && [ ! -e "$unit" ]; then
  pass "feldgate -usun -BAZA=SKLEP2 removed the unit"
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
