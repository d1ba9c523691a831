#!/usr/bin/env python3
"""The web shop's side of the exchange, as the whole-cycle test drives it:
it takes the list files and the confirmation files from the exchange's FTP
folder, as the shop does, and leaves its order files there.

  sklep_internetowy.py HOST PORT USER listy
      takes every exp_wyk_* file; prints "towary=1,2,3" and "kontrahenci=2,3"
  sklep_internetowy.py HOST PORT USER zamow SHOP SERIAL DOK_ID CUSTOMER GOODS:QTY:PRICE...
      leaves imp_dok_<shop>_<dok_id>.xml with one order
  sklep_internetowy.py HOST PORT USER potwierdzenia
      takes every exp_dok_* file; prints one line a confirmation:
      "dok_id=.. status=.. zgodnosc=.. pozycje=goods:qty,...", and " pdf=NAME"
      when the confirmation names a PDF file
  sklep_internetowy.py HOST PORT USER katalog FOLDER
      makes the folder the exchange leaves the shop's PDF files in
  sklep_internetowy.py HOST PORT USER pdf FOLDER
      takes every PDF file of FOLDER, checks it with qpdf and prints
      "pdf=NAME qpdf=OK|FAILED" and then its text as pdftotext reads it

Every file taken is deleted on the server, so that the next call sees only
what came after. An order file is uploaded under a temporary name and
renamed, so that the exchange never fetches half a file. The password comes
in the environment variable SKLEP_FTP_HASLO, never on the command line.
"""
import ftplib
import io
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def connect(host, port, user, password):
    ftp = ftplib.FTP()
    ftp.connect(host, int(port), timeout=20)
    ftp.login(user, password)
    ftp.set_pasv(True)
    return ftp


def take(ftp, prefix, suffix=".xml"):
    """The files of the prefix, oldest name first, read and deleted."""
    names = sorted(n for n in ftp.nlst() if n.startswith(prefix) and n.endswith(suffix))
    return [content for _, content in take_named(ftp, names)]


def take_named(ftp, names):
    contents = []
    for name in names:
        buffer = io.BytesIO()
        ftp.retrbinary("RETR " + name, buffer.write)
        ftp.delete(name)
        contents.append((name, buffer.getvalue()))
    return contents


def values(root, tag):
    return [e.text or "" for e in root.iter(tag)]


def lists(ftp):
    goods, customers = [], []
    for content in take(ftp, "exp_wyk_"):
        root = ET.fromstring(content)
        goods += values(root, "towar_id")
        customers += values(root, "kontrahent_id")
    print("towary=" + ",".join(sorted(set(goods), key=int)))
    print("kontrahenci=" + ",".join(sorted(set(customers), key=int)))


def order(ftp, shop, serial, dok_id, customer, lines):
    positions = ""
    for line in lines:
        goods, quantity, price = line.split(":")
        positions += ("<pozycja_zamowienia><towar_id>%s</towar_id><ilosc>%s</ilosc>"
                      "<cena_po_rabacie>%s</cena_po_rabacie></pozycja_zamowienia>" % (goods, quantity, price))
    document = (
        '<?xml version="1.0" encoding="UTF-8" ?>\r\n<dane><transmisja_id>%s</transmisja_id><dokumenty_zamowien>'
        "<dokument_zamowienia><dok_id>%s</dok_id><numer_dokumentu>WWW/%s</numer_dokumentu>"
        "<nr_seryjny_sklepu>%s</nr_seryjny_sklepu><nr_sklepu>%s</nr_sklepu>"
        "<data_zamowienia>2026-12-01</data_zamowienia><data_realizacji_zamowienia>2026-12-05"
        "</data_realizacji_zamowienia><magazyn_id>1</magazyn_id><uzytkownik_id>1</uzytkownik_id>"
        "<poziom_cen>1</poziom_cen><platnosc_id>1</platnosc_id><dokument_finansowy>Paragon</dokument_finansowy>"
        "<czy_nowy_kontrahent>N</czy_nowy_kontrahent><kontrahent_id>%s</kontrahent_id>"
        "<opis_zamowienia><komentarz>Zamówienie ze sklepu</komentarz></opis_zamowienia>"
        "<pozycje_zamowienia>%s</pozycje_zamowienia></dokument_zamowienia></dokumenty_zamowien></dane>\r\n"
        % (dok_id, dok_id, dok_id, serial, shop, customer, positions))
    name = "imp_dok_%04d_%s.xml" % (int(shop), dok_id)
    ftp.storbinary("STOR " + name + ".part", io.BytesIO(document.encode("utf-8")))
    ftp.rename(name + ".part", name)
    print("zamowienie=" + name)


def confirmations(ftp):
    for content in take(ftp, "exp_dok_"):
        root = ET.fromstring(content)
        for c in root.iter("potwierdzenie"):
            positions = ",".join("%s:%s" % (p.findtext("tow_id"), p.findtext("ilosc"))
                                 for p in c.iter("zrealizowana_pozycja"))
            pdf = c.findtext("nazwa_pliku_pdf") or ""
            print("dok_id=%s status=%s zgodnosc=%s pozycje=%s%s" % (
                c.findtext("dok_id"), c.findtext("status_zamowienia"), c.findtext("zgodnosc_zamowienia"),
                positions, " pdf=" + pdf if pdf else ""))


def pdfs(ftp, folder):
    """The shop's check of each realising document it receives."""
    ftp.cwd(folder)
    names = sorted(n for n in ftp.nlst() if n.endswith(".pdf"))
    for name, content in take_named(ftp, names):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "dokument.pdf")
            with open(path, "wb") as f:
                f.write(content)
            check = subprocess.run(["qpdf", "--check", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            text = subprocess.run(["pdftotext", "-layout", path, "-"], stdout=subprocess.PIPE, check=True)
        print("pdf=%s qpdf=%s" % (name, "OK" if check.returncode == 0 else "FAILED"))
        sys.stdout.write(text.stdout.decode("utf-8"))


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    ftp = connect(argv[1], argv[2], argv[3], os.environ.get("SKLEP_FTP_HASLO", ""))
    command = argv[4]
    if command == "listy":
        lists(ftp)
    elif command == "zamow" and len(argv) >= 10:
        order(ftp, argv[5], argv[6], argv[7], argv[8], argv[9:])
    elif command == "potwierdzenia":
        confirmations(ftp)
    elif command == "katalog" and len(argv) >= 6:
        ftp.mkd(argv[5])
    elif command == "pdf" and len(argv) >= 6:
        pdfs(ftp, argv[5])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    ftp.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
