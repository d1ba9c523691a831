#!/bin/sh
# Starts a print server of its own for tests and manual trials: Debian's
# cupsd in the foreground, with every folder, log and socket in FOLDER
# (a new temporary folder when none is given), listening on 127.0.0.1:PORT
# (a free port when none is given) and on FOLDER/cups.sock. Jobs sent to a
# queue whose device is "capture:FOLDER/capture" land in that folder (see
# tools/cups-test/capture-backend). As root, the server runs as the
# unprivileged user brasseltest (created when missing).
#
#   tools/cups-test-server.sh [FOLDER [PORT]]
#
# It prints the CUPS_SERVER value to use, then runs until it is stopped:
#   CUPS_SERVER=/tmp/x/cups.sock lpadmin -p Biuro -E -v capture:/tmp/x/capture
#   CUPS_SERVER=/tmp/x/cups.sock lp -d Biuro file.pdf
set -eu
here=$(cd "$(dirname "$0")" && pwd)
folder=${1:-$(mktemp -d /tmp/brassel-cups-XXXXXX)}
port=${2:-$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    user=brasseltest
    "$here/make-test-account.sh" "$user"
fi
group=$(id -gn "$user")

for d in etc spool tmp cache state log bin capture; do mkdir -p "$folder/$d"; done
# The server's own programs: Debian's, and the capture backend beside them.
for d in /usr/lib/cups/*; do
    name=$(basename "$d")
    [ "$name" = backend ] && continue
    ln -sfn "$d" "$folder/bin/$name"
done
mkdir -p "$folder/bin/backend"
for b in /usr/lib/cups/backend/*; do ln -sfn "$b" "$folder/bin/backend/$(basename "$b")"; done
cp "$here/cups-test/capture-backend" "$folder/bin/backend/capture"
chmod 755 "$folder/bin/backend/capture"

cat > "$folder/etc/cups-files.conf" <<CONF
ServerRoot $folder/etc
RequestRoot $folder/spool
TempDir $folder/tmp
CacheDir $folder/cache
StateDir $folder/state
ServerBin $folder/bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
Printcap $folder/state/printcap
User $user
Group $group
SystemGroup $group
FileDevice No
CONF
cat > "$folder/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
Listen $folder/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
JobRetryInterval 1
PreserveJobFiles No
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
# A server started again in its folder keeps the queues it saved.
[ -f "$folder/etc/printers.conf" ] || : > "$folder/etc/printers.conf"
if [ "$(id -u)" -eq 0 ]; then chown -R "$user:$group" "$folder"; fi
chmod 755 "$folder"
echo "CUPS_SERVER=$folder/cups.sock"
echo "CUPS_PORT=$port"
echo "CAPTURE=$folder/capture"
if [ "$(id -u)" -eq 0 ]; then
    exec runuser -u "$user" -- /usr/sbin/cupsd -f -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf"
fi
exec /usr/sbin/cupsd -f -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf"
