#!/usr/bin/python3
"""The mail tests' SMTP server on 127.0.0.1: aiosmtpd with STARTTLS under
the test's own certificate, AUTH PLAIN/LOGIN for one user, every message
saved to a folder as NNNN.eml. Some recipients play a failing server: "odmowa@example.test"
is refused with 550, the data for "chwilowo@example.test" fails with 451
(each such try leaves an empty NNNN.451 in the folder), "powoli@example.test"
is answered only after a minute, and the message for "pozno@example.test"
is kept (saved as any other) but the end of its data is answered only after
a minute. With "--no-tls" the server offers no STARTTLS at all.

Usage: smtp_test_server.py FOLDER CERT KEY USER PASSWORD [--no-tls]
Listens on a port the kernel chooses, bound before anything else so that no
other process can take it between a choice and the bind; prints "READY PORT"
once it answers; runs until its standard input closes."""

import asyncio
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, cert, key, user, password = sys.argv[1:6]
no_tls = "--no-tls" in sys.argv[6:]

# How long the start may take before the server gives up: only a guard
# against a hang. The library's own five seconds are too few on a machine
# whose every core is busy, where starting Python alone can take that long.
START_HANG_GUARD_SECONDS = 300
# Longer than any bound a test sets on a reply (OpoznienieOdpowiedzi of
# SmtpTestServer.h, which the tests measure a stop against).
SLOW_REPLY_SECONDS = 60


class Handler:
    def __init__(self):
        self.count = 0
        self.refused = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address == "odmowa@example.test":
            return "550 mailbox unavailable"
        if address == "powoli@example.test":
            await asyncio.sleep(SLOW_REPLY_SECONDS)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if "chwilowo@example.test" in envelope.rcpt_tos:
            self.refused += 1
            open(os.path.join(folder, "%04d.451" % self.refused), "wb").close()
            return "451 4.3.0 local error in processing, try again later"
        self.count += 1
        path = os.path.join(folder, "%04d.eml" % self.count)
        with open(path + ".tmp", "wb") as out:
            out.write(("X-Envelope-From: %s\r\nX-Envelope-To: %s\r\nX-Tls: %s\r\n"
                       % (envelope.mail_from, ",".join(envelope.rcpt_tos),
                          "yes" if session.ssl else "no")).encode())
            out.write(envelope.original_content)
        os.rename(path + ".tmp", path)
        if "pozno@example.test" in envelope.rcpt_tos:
            await asyncio.sleep(SLOW_REPLY_SECONDS)
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
            and auth_data.password.decode() == password:
        return AuthResult(success=True)
    return AuthResult(success=False, handled=False)


context = None
if not no_tls:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)

class BoundController(Controller):
    """Serves on a socket bound already, instead of binding its port anew."""

    def __init__(self, listening, *args, **kwargs):
        super().__init__(*args, port=listening.getsockname()[1], **kwargs)
        self.listening = listening

    def _create_server(self):
        return self.loop.create_server(self._factory_invoker, sock=self.listening, ssl=self.ssl_context)


listening = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listening.bind(("127.0.0.1", 0))
listening.listen(16)
controller = BoundController(listening, Handler(), hostname="127.0.0.1", tls_context=context,
                             require_starttls=not no_tls, authenticator=authenticator,
                             auth_required=not no_tls, auth_require_tls=not no_tls,
                             ready_timeout=START_HANG_GUARD_SECONDS)
controller.start()
print("READY %d" % controller.port, flush=True)
sys.stdin.read()
controller.stop()
