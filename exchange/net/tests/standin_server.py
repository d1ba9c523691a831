#!/usr/bin/python3
"""Stand-ins for the outside services the network clients talk to, on
127.0.0.1 over HTTPS: the VAT register, VIES, the TIN check and the business
register, plus an echo for the web client. Each stand-in checks what it is
sent (namespaces, element order, absent optional members, the session header)
and answers with a SOAP fault naming the first thing that is wrong.

Usage: standin_server.py CERT KEY WRONG_CERT WRONG_KEY
Prints "PORTS <good> <wrong>" once both servers listen; the second server's
certificate names another host."""

import json
import ssl
import sys
import threading
import urllib.parse
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SOAP11 = "http://schemas.xmlsoap.org/soap/envelope/"
SOAP12 = "http://www.w3.org/2003/05/soap-envelope"
VIES_T = "urn:ec.europa.eu:taxud:vies:services:checkVat:types"
TIN_T = "urn:ec.europa.eu:taxud:tin:services:checkTin:types"
WSA = "http://www.w3.org/2005/08/addressing"
PUBL = "http://CIS/BIR/PUBL/2014/07"
DATA = "http://CIS/BIR/PUBL/2014/07/DataContract"
BIR = "http://CIS/BIR/2014/07"
GUS_KEY = "klucz-testowy&<>"
GUS_SID = "sesja123"


class Bad(Exception):
    pass


def q(ns, name):
    return "{%s}%s" % (ns, name)


def children(el):
    return [c for c in el]


def expect_children(el, ns, names):
    got = [c.tag for c in children(el)]
    want = [q(ns, n) for n in names]
    if got != want:
        raise Bad("elements %s, expected %s" % (got, want))
    return [c.text or "" for c in children(el)]


def soap_body(raw, envelope_ns):
    root = ET.fromstring(raw)
    if root.tag != q(envelope_ns, "Envelope"):
        raise Bad("root " + root.tag)
    body = root.find(q(envelope_ns, "Body"))
    if body is None or len(children(body)) != 1:
        raise Bad("body")
    return root, children(body)[0]


def envelope11(inner):
    return ('<?xml version="1.0" encoding="UTF-8"?><env:Envelope xmlns:env="%s"><env:Body>%s'
            '</env:Body></env:Envelope>' % (SOAP11, inner))


def fault11(text):
    return envelope11("<env:Fault><faultcode>env:Server</faultcode><faultstring>%s</faultstring></env:Fault>"
                      % text.replace("&", "&amp;").replace("<", "&lt;"))


def vies(raw):
    _, op = soap_body(raw, SOAP11)
    if op.tag == q(VIES_T, "checkVatApprox"):
        vals = expect_children(op, VIES_T, ["countryCode", "vatNumber", "traderCity"])
        return 200, envelope11(
            '<ns2:checkVatApproxResponse xmlns:ns2="%s"><ns2:countryCode>%s</ns2:countryCode>'
            '<ns2:vatNumber>%s</ns2:vatNumber><ns2:requestDate>2024-03-01+01:00</ns2:requestDate>'
            '<ns2:valid>true</ns2:valid><ns2:traderCity>%s</ns2:traderCity>'
            '<ns2:traderCityMatch>2</ns2:traderCityMatch><ns2:requestIdentifier>WAPIAAAA</ns2:requestIdentifier>'
            '</ns2:checkVatApproxResponse>' % (VIES_T, escape(vals[0]), escape(vals[1]), escape(vals[2])))
    if op.tag != q(VIES_T, "checkVat"):
        raise Bad("operation " + op.tag)
    country, number = expect_children(op, VIES_T, ["countryCode", "vatNumber"])
    head = ('<ns2:checkVatResponse xmlns:ns2="%s"><ns2:countryCode>%s</ns2:countryCode><ns2:vatNumber>%s'
            '</ns2:vatNumber><ns2:requestDate>2024-03-01+01:00</ns2:requestDate>' % (VIES_T, country, number))
    if number == "123456789":
        return 200, envelope11(head + '<ns2:valid>true</ns2:valid><ns2:name>Firma &amp; Syn GmbH</ns2:name>'
                               '<ns2:address>Hauptstr. 1\n10115 Berlin</ns2:address></ns2:checkVatResponse>')
    if number == "000000000":
        return 200, envelope11(head + '<ns2:valid>false</ns2:valid><ns2:name>Alte Firma</ns2:name>'
                               '<ns2:address>---</ns2:address></ns2:checkVatResponse>')
    if number == "999999999":
        return 200, envelope11(head + '<ns2:valid>true</ns2:valid></ns2:checkVatResponse>')
    if number == "1111111111" and country == "PL":
        return 200, envelope11(head + '<ns2:valid>true</ns2:valid><ns2:name>Polska Sp. z o.o.</ns2:name>'
                               '<ns2:address>ul. Kwiatowa 1</ns2:address></ns2:checkVatResponse>')
    if number == "555555555":
        return 500, fault11("ms_unavailable")
    if number == "666666666":
        return 500, fault11("SOMETHING_ODD")
    if number == "777777777":
        return 200, ""
    return 500, fault11("INVALID_INPUT")


def tin(raw):
    _, op = soap_body(raw, SOAP11)
    if op.tag != q(TIN_T, "checkTin"):
        raise Bad("operation " + op.tag)
    country, number = expect_children(op, TIN_T, ["countryCode", "tinNumber"])
    if number == "123456789":
        return 500, fault11("SERVICE_UNAVAILABLE")
    if number == "999999999":
        return 200, ""
    syntax = "<ns2:validSyntax>true</ns2:validSyntax>" if number == "TIN12345" else ""
    return 200, envelope11(
        '<ns2:checkTinResponse xmlns:ns2="%s"><ns2:countryCode>%s</ns2:countryCode><ns2:tinNumber>%s'
        '</ns2:tinNumber><ns2:requestDate>2024-03-01</ns2:requestDate><ns2:validStructure>true'
        '</ns2:validStructure>%s</ns2:checkTinResponse>' % (TIN_T, country, number, syntax))


def gus(raw, headers, service_url):
    if not headers.get("Content-Type", "").startswith("application/soap+xml"):
        raise Bad("content type " + headers.get("Content-Type", ""))
    root, op = soap_body(raw, SOAP12)
    header = root.find(q(SOAP12, "Header"))
    if header is None:
        raise Bad("no header")
    name = op.tag.split("}")[1]
    ns = BIR if name == "GetValue" else PUBL
    if op.tag != q(ns, name):
        raise Bad("operation namespace " + op.tag)
    order = ["To", "Action"] if name == "GetValue" else ["Action", "To"]
    vals = dict(zip(order, expect_children(header, WSA, order)))
    if vals["To"] != service_url:
        raise Bad("To " + vals["To"])
    iface = "http://CIS/BIR/2014/07/IUslugaBIR/" if name == "GetValue" else PUBL + "/IUslugaBIRzewnPubl/"
    if vals["Action"] != iface + name:
        raise Bad("Action " + vals["Action"])
    sid = headers.get_all("sid") or []
    if name != "Zaloguj" and sid != [GUS_SID]:
        raise Bad("sid header %s" % sid)
    if name == "Zaloguj" and sid:
        raise Bad("sid header before login")
    if name == "Zaloguj":
        (key,) = expect_children(op, PUBL, ["pKluczUzytkownika"])
        if key != GUS_KEY:
            raise Bad("user key")
        result = GUS_SID
    elif name == "Wyloguj":
        (s,) = expect_children(op, PUBL, ["pIdentyfikatorSesji"])
        result = "true" if s == GUS_SID else "false"
    elif name == "DaneSzukajPodmioty":
        (params,) = children(op)
        if params.tag != q(PUBL, "pParametryWyszukiwania"):
            raise Bad("parameters")
        (nip,) = expect_children(params, DATA, ["Nip"])
        if nip != "1111111111":
            raise Bad("Nip " + nip)
        result = "&lt;root&gt;&lt;dane&gt;&lt;Nazwa&gt;Zak&#322;ad &amp;amp; Syn&lt;/Nazwa&gt;&lt;/dane&gt;&lt;/root&gt;"
    elif name == "DanePobierzPelnyRaport":
        regon, report = expect_children(op, PUBL, ["pRegon", "pNazwaRaportu"])
        result = "" if regon == "000000000" else "&lt;root&gt;%s %s&lt;/root&gt;" % (regon, report)
    else:
        (param,) = expect_children(op, BIR, ["pNazwaParametru"])
        result = "Wartosc-" + param
    return 200, ('<s:Envelope xmlns:s="%s"><s:Body><%sResponse xmlns="%s"><%sResult>%s</%sResult>'
                 '</%sResponse></s:Body></s:Envelope>' % (SOAP12, name, ns, name, result, name, name))


def fault12(text):
    return ('<s:Envelope xmlns:s="%s"><s:Body><s:Fault><s:Code><s:Value>s:Sender</s:Value></s:Code>'
            '<s:Reason><s:Text xml:lang="en">%s</s:Text></s:Reason></s:Fault></s:Body></s:Envelope>'
            % (SOAP12, text.replace("&", "&amp;").replace("<", "&lt;")))


SUBJECT = {
    "name": "FIRMA HANDLOWA SPÓŁKA Z O.O.", "nip": "1111111111", "statusVat": "Czynny",
    "workingAddress": "UL. KWIATOWA 12/3, 00-950 WARSZAWA", "residenceAddress": None,
    "removalDate": None, "accountNumbers": ["11112222333344445555666677", "99990000111122223333444455",
                                            "11112222333344445555666677"],
}


def register(path, query):
    digits = path.rsplit("/", 1)[1]
    dates = query.get("date", [])
    if len(dates) != 1 or len(dates[0]) != 10 or dates[0][4] != "-" or dates[0][7] != "-":
        return 400, json.dumps({"code": "WL-100", "message": "bad date %s" % dates})
    if digits in ("1111111111", "11111111111"):
        return 200, json.dumps({"result": {"subject": SUBJECT, "requestId": "x"}})
    if digits == "9999999999":
        s = dict(SUBJECT, statusVat="zwolniony", workingAddress=None, removalDate="2023-05-17",
                 residenceAddress="ul. 3-go Maja 5, 00-950 Warszawa", nip="9999999999")
        return 200, json.dumps({"result": {"subjects": [s, SUBJECT]}})
    if digits == "7777777777":
        return 200, json.dumps({"result": {"subjects": []}})
    if digits == "8888888888":
        return 200, json.dumps({"result": {"subject": None}})
    if digits == "5260250274":
        return 400, json.dumps({"code": "WL-113", "message": "Niepoprawny NIP"})
    if digits == "2222222222":
        return 200, "  \r\n"
    if digits == "3333333333":
        return 200, "<html>not json</html>"
    if digits == "4444444444":
        return 404, "Nie ma takiej strony"
    if digits == "6666666666":
        return 200, json.dumps({"result": {"subject": dict(SUBJECT, removalDate="wczoraj")}})
    return 200, json.dumps({"result": {"subject": dict(SUBJECT, statusVat="Niepodatnik", nip=digits)}})


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, ctype="application/json; charset=utf-8"):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def body(self):
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def echo(self, raw):
        url = urllib.parse.urlsplit(self.path)
        self.answer(200, json.dumps({
            "method": self.command, "path": url.path, "query": url.query,
            "args": urllib.parse.parse_qs(url.query, keep_blank_values=True),
            "accept": self.headers.get("Accept"), "contentType": self.headers.get("Content-Type", ""),
            "authorization": self.headers.get("Authorization", ""), "body": raw.decode("utf-8", "replace"),
        }))

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/api/search/nip/"):
            status, body = register(url.path, urllib.parse.parse_qs(url.query))
            return self.answer(status, body)
        if url.path == "/status/404":
            return self.answer(404, "brak zasobu", "text/plain")
        # /redirect/N/rest answers 302 N times, then leads to /rest;
        # /redirect-http leads to the same server over plain HTTP.
        if url.path.startswith("/redirect/"):
            _, _, hops, rest = url.path.split("/", 3)
            target = "/redirect/%d/%s" % (int(hops) - 1, rest) if int(hops) > 1 else "/" + rest
            return self.redirect(target)
        if url.path == "/redirect-http":
            return self.redirect("http://127.0.0.1:%d/echo" % self.server.server_address[1])
        if url.path == "/vies.wsdl":
            port = self.server.server_address[1]
            return self.answer(200, '<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" '
                               'xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"><service name="checkVatService">'
                               '<port name="checkVatPort"><soap:address location="https://127.0.0.1:%d/vies"/>'
                               '</port></service></definitions>' % port, "text/xml")
        return self.echo(b"")

    def do_POST(self):
        raw = self.body()
        url = urllib.parse.urlsplit(self.path)
        try:
            if url.path == "/vies":
                status, body = vies(raw)
            elif url.path == "/tin":
                status, body = tin(raw)
            elif url.path == "/wsBIR/UslugaBIRzewnPubl.svc":
                port = self.server.server_address[1]
                status, body = gus(raw, self.headers, "https://127.0.0.1:%d/wsBIR/UslugaBIRzewnPubl.svc" % port)
            elif url.path == "/status/404":
                return self.answer(404, "brak zasobu", "text/plain")
            else:
                return self.echo(raw)
        except (Bad, ET.ParseError, ValueError) as e:
            soap12 = url.path.startswith("/wsBIR")
            status, body = 500, (fault12 if soap12 else fault11)("STANDIN: %s" % e)
        self.answer(status, body, "text/xml; charset=utf-8")


def serve(cert, key):
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def main():
    good = serve(sys.argv[1], sys.argv[2])
    wrong = serve(sys.argv[3], sys.argv[4])
    print("PORTS %d %d" % (good, wrong), flush=True)
    sys.stdin.read()  # ends when the test program closes the pipe or ends


if __name__ == "__main__":
    main()
