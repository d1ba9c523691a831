#!/usr/bin/python3
"""The mail tests' SMTP server on 127.0.0.1: aiosmtpd with STARTTLS under
the test's own certificate, AUTH PLAIN/LOGIN for one user, every message
saved to a folder as NNNN.eml. Some recipients play a failing server: "odmowa@example.test"
is refused with 550, the data for "chwilowo@example.test" fails with 451
(each such try leaves an empty NNNN.451 in the folder), "powoli@example.test"
is answered only after a minute, and the message for "pozno@example.test"
is kept (saved as any other) but the end of its data is answered only after
a minute. The connection of a message for an address whose local part begins
with "zerwij" (zerwij@, zerwij2@example.test ...) is reset once 200 bytes of
its data came in; for one that begins with "zamknij" the server reads the
data to its final dot and closes the connection without a word. Neither is
saved. For one that begins with "zachowaj" the server reads the data to its
final dot, saves the message as any other and drops the connection without a
word, as a relay whose filter dies once it queued the message does. Each such
cut leaves an empty NNNN.cut in the folder. With "--cut-data-times N" each of
those addresses is cut only its first N times, then its message is taken as
any other. With "--no-tls" the server offers no
STARTTLS at all.

Usage: smtp_test_server.py FOLDER CERT KEY USER PASSWORD [--no-tls] [--cut-data-times N]
Listens on a port the kernel chooses, bound before anything else so that no
other process can take it between a choice and the bind; prints "READY PORT"
once it answers; runs until its standard input closes."""

import asyncio
import os
import socket
import ssl
import struct
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

folder, cert, key, user, password = sys.argv[1:6]
options = sys.argv[6:]
no_tls = "--no-tls" in options
cut_data_times = None
if "--cut-data-times" in options:
    cut_data_times = int(options[options.index("--cut-data-times") + 1])

# How long the start may take before the server gives up: only a guard
# against a hang. The library's own five seconds are too few on a machine
# whose every core is busy, where starting Python alone can take that long.
START_HANG_GUARD_SECONDS = 300
# Longer than any bound a test sets on a reply (OpoznienieOdpowiedzi of
# SmtpTestServer.h, which the tests measure a stop against).
SLOW_REPLY_SECONDS = 60
# How much of the data a reset lets in: past the headers' start, well short
# of any message the tests send.
BYTES_BEFORE_RESET = 200
# The local parts whose message's data is cut, and how.
CUTS = (("zerwij", "reset"), ("zamknij", "close"), ("zachowaj", "keep"))


class Handler:
    def __init__(self):
        self.count = 0
        self.refused = 0
        self.cuts = 0
        self.cuts_of = {}

    def cut(self, envelope):
        """How the data of this message is cut: "reset", "close", "keep" or None."""
        for address in envelope.rcpt_tos:
            local = address.split("@", 1)[0]
            how = next((how for prefix, how in CUTS if local.startswith(prefix)), None)
            if how is None:
                continue
            if cut_data_times is not None and self.cuts_of.get(address, 0) >= cut_data_times:
                return None
            self.cuts_of[address] = self.cuts_of.get(address, 0) + 1
            self.cuts += 1
            open(os.path.join(folder, "%04d.cut" % self.cuts), "wb").close()
            return how
        return None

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
        self.save(session, envelope)
        if "pozno@example.test" in envelope.rcpt_tos:
            await asyncio.sleep(SLOW_REPLY_SECONDS)
        return "250 Message accepted"

    def save(self, session, envelope):
        self.count += 1
        path = os.path.join(folder, "%04d.eml" % self.count)
        with open(path + ".tmp", "wb") as out:
            out.write(("X-Envelope-From: %s\r\nX-Envelope-To: %s\r\nX-Tls: %s\r\n"
                       % (envelope.mail_from, ",".join(envelope.rcpt_tos),
                          "yes" if session.ssl else "no")).encode())
            out.write(envelope.original_content)
        os.rename(path + ".tmp", path)


class CuttingSMTP(SMTP):
    """Cuts the connection in the data of the messages Handler.cut names."""

    async def smtp_DATA(self, arg):
        how = self.envelope.rcpt_tos and not arg and self.event_handler.cut(self.envelope)
        if not how:
            return await super().smtp_DATA(arg)
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        if how == "close":
            while await self._reader.readuntil(b"\r\n") != b".\r\n":
                pass
            self.transport.close()
            return
        if how == "keep":
            lines = []
            while (line := await self._reader.readuntil(b"\r\n")) != b".\r\n":
                # A leading dot of the text is doubled in the data.
                lines.append(line[1:] if line.startswith(b".") else line)
            self.envelope.original_content = b"".join(lines)
            self.event_handler.save(self.session, self.envelope)
            # As a process that dies: no reply, no close of TLS, only the
            # socket's own end.
            (self._original_transport or self.transport).abort()
            return
        await self._reader.readexactly(BYTES_BEFORE_RESET)
        # A zero linger makes the close a reset; the socket under TLS too.
        raw = self._original_transport or self.transport
        raw.get_extra_info("socket").setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        raw.abort()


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

    def factory(self):
        return CuttingSMTP(self.handler, **self.SMTP_kwargs)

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
