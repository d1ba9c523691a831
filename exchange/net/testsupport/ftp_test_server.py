#!/usr/bin/python3
# An FTP server for the exchange tests, on 127.0.0.1 only: plain, explicit
# TLS (offered or required), implicit TLS, and a few scripted faults.
# Prints "PORT <n>" on its first line once it listens, then serves until
# killed. Every command it receives goes to the log file, one per line, so a
# test can tell which commands the client sent.
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", default="sklep")
    p.add_argument("--password", default="haslo")
    p.add_argument("--tls", choices=["none", "explicit", "required", "implicit"], default="none")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--log")
    p.add_argument("--fault", action="append", default=[],
                   help="refuse-rename, refuse-size, drop-retr, drop-stor, drop-stor-once, slow-<ms>, refuse-nlst-found, "
                        "refuse-retr-cr")
    a = p.parse_args()

    auth = DummyAuthorizer()
    auth.add_user(a.user, a.password, a.root, perm="elradfmwMT")
    base = FTPHandler if a.tls == "none" else TLS_FTPHandler
    log = open(a.log, "a", buffering=1) if a.log else None
    faults = set(a.fault)
    delay = 0.0
    for f in faults:
        if f.startswith("slow-"):
            delay = int(f[5:]) / 1000.0

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            if log:
                log.write((cmd + " " + arg if cmd != "PASS" else "PASS ***").strip() + "\n")
            if delay:
                import time
                time.sleep(delay)
            if cmd == "RNTO" and "refuse-rename" in faults:
                self.respond("553 Rename refused.")
                return
            if cmd == "SIZE" and "refuse-size" in faults:
                self.respond("550 SIZE not allowed in ASCII mode.")
                return
            if cmd == "RETR" and "refuse-retr-cr" in faults:
                # A reply whose text holds a bare CR and what follows it
                # looks like a line of the client's log.
                self.respond("550 Brak pliku\r2026-12-24 23:00:00|SEVERE |podrobiona linia")
                return
            if cmd == "NLST" and "refuse-nlst-found" in faults:
                self.respond("550 No files found.")
                return
            if cmd == "STOR" and "drop-stor-once" in faults:
                # Cut the first upload's connection only, as a server that
                # drops an idle or broken session would.
                faults.discard("drop-stor-once")
                self.close()
                return
            if cmd in ("RETR", "STOR") and ("drop-" + cmd.lower()) in faults:
                # Cut the control connection before any data moves.
                self.close()
                return
            return super().pre_process_command(line, cmd, arg)

        if a.tls == "implicit":
            def handle(self):
                # TLS from the first byte: secure the socket before the banner.
                self.secure_connection(self.ssl_context)
                self._pbsz = True
                self._prot = True
                super().handle()

            def ftp_PROT(self, line):
                self._prot = line.upper() == "P"
                self.respond("200 Protection set to %s" % ("Private" if self._prot else "Clear"))

            def ftp_PBSZ(self, line):
                self._pbsz = True
                self.respond("200 PBSZ=0 successful.")

    if a.tls != "none":
        Handler.certfile = a.cert
        Handler.keyfile = a.key
        if a.tls == "required":
            Handler.tls_control_required = True
            Handler.tls_data_required = True
    Handler.authorizer = auth
    # A refused login answers at once; the tests try wrong passwords.
    Handler.auth_failed_timeout = 0
    Handler.passive_ports = None
    Handler.banner = "Sklep FTP gotowy."
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    sys.stdout.flush()
    import logging
    logging.basicConfig(level=logging.DEBUG if a.log == "debug" else logging.CRITICAL)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
