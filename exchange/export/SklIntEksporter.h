#pragma once
#include <functional>
// One web-shop exporter of an exchange session.
//
// It lives from the session's set-up to its end and keeps, between runs, the
// sent state: per dictionary kind the records the shop already has, the shop
// data as last sent, and the ids of the goods sent. A run reads the retail
// data along the list definition, keeps only what differs from the sent
// state, has the XML writer write the list files, merges what was written
// into the sent state and stores it, then hands the files over.
//
// The sent-state file is written whole or not at all, after the list files
// and the last-change times: a run killed at any point leaves the previous
// state or the new one, and the next run sends again whatever the killed one
// had not confirmed.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exchange/app/TOnKomunikat.h"
#include "exchange/export/TKLVPonowieniaEmail.h"
#include "exchange/export/records/DaneAsortymentu.h"
#include "exchange/export/records/DaneGrupy.h"
#include "exchange/export/records/DaneKategorii.h"
#include "exchange/export/records/DaneParametru.h"
#include "exchange/export/records/DanePotwierdzenia.h"
#include "exchange/export/records/DaneSklepu.h"
#include "exchange/export/records/DaneSlownikow.h"
#include "exchange/export/records/StanyWMagazynie.h"
#include "library/foundation/TBrlList.h"
#include "outside/business/TDmKlvMail.h"
#include "platform/Exception.h"

class DefinicjePol;
class SkIntKLVKonfig;
class TDmKLVWDWykazy;
class TDmKLVDokument;
class TDmPdf2Email;
class TKMQuery;
class TStrings;
class TQXmlNode;
class XmlEksport;

// The eleven dictionary kinds of the list file, one index each.
struct TSlownikiEksportu {
    TIndeksWlasny<DaneMagazyn> Magazyny;
    TIndeksWlasny<DaneWaluty> Waluty;
    TIndeksWlasny<DaneStawki> Stawki;
    TIndeksWlasny<DanePlatnosci> Platnosci;
    TIndeksWlasny<DaneJednostki> Jednostki;
    TIndeksWlasny<DaneUzytkownika> Uzytkownicy;
    TIndeksWlasny<DaneAsortymentu> Asortymenty;
    TIndeksWlasny<DaneGrupy> Grupy;
    TIndeksWlasny<DaneParametru> Parametry;
    TIndeksWlasny<DaneKategorii> Kategorie;
    TIndeksWlasny<DaneArtykulu> Artykuly;

    void Zwolnij();
};

class SklIntEksporter {
public:
    SklIntEksporter(TDmKLVWDWykazy* Wykazy, SkIntKLVKonfig* Konfig, TOnKomunikat OnKomunikat,
                    DefinicjePol* DefinicjaWykazow, DefinicjePol* DefinicjaPotwierdzen, TDmPdf2Email* Pdf2Email);
    ~SklIntEksporter();
    SklIntEksporter(const SklIntEksporter&) = delete;
    SklIntEksporter& operator=(const SklIntEksporter&) = delete;

    // One run; true when new data was written or extra or PDF files were
    // handed over. Failures are logged and passed on.
    bool WykonajEksport();

    void Komunikat(const AnsiString& Tekst, int Poziom);
    // Logs the exception (or "Nieznany wyjątek" without one) at level 0,
    // after the context and ": " when there is a context.
    void KomunikatBledu(const Exception* Wyjatek, const AnsiString& Kontekst);

    // --- Change detection and merge ------------------------------------------
    // Leaves in Biezace only the new, changed and removed records (removed:
    // in the sent state, gone from the database, marked do_usuniecia).
    template <class T>
    void PorownajZeStanem(TIndeksWlasny<T>& Biezace, TIndeksWlasny<T>& Wyslane);
    template <class T>
    void AktualizujStan(const TIndeksWlasny<T>& Biezace, TIndeksWlasny<T>& Wyslane);
    static bool CzyZmienioneDaneSklepu(const DaneSklepu& Biezace, const DaneSklepu& Wyslane);
    static void AktualizujStanSklepu(const DaneSklepu& Biezace, DaneSklepu& Wyslane);

    // --- Sent-state file -----------------------------------------------------
    void ZapiszAktualnyStan();
    // False (and a full send due) without a file.
    bool WczytajStan();
    bool ParsujStan(AnsiString Tekst);
    static bool CzyPoprawnyStan(const AnsiString& Tekst);

    // --- Hand-over of the files and archive copies ---------------------------
    int SpiszPlikiEksportu(TStrings* Lista, bool PlikiBledow, const AnsiString& Rozszerzenie);
    int SpiszPlikiDodKat(TStrings* Lista, const AnsiString& Rozszerzenie);
    int SpiszPlikiPotwPdf(TStrings* Lista, const AnsiString& Rozszerzenie);
    bool WyslijPlikiEksportu();
    // The export folder's list files still waiting after a failed upload,
    // sent when the FTP server is configured.
    void WyslijCzekajacePliki();
    // The files a run wrote (Pliki): the export folder goes to the FTP server,
    // or, without one, the files get archive copies (packed first when asked).
    void PrzekazPliki(TStrings* Pliki);
    bool WyslijPlikiNaFTP(TStrings* Lista, bool KopiaArchiwum, bool DoKataloguDodatkowego, bool DoKataloguPdf);
    bool SpakujPliki(TStrings* Lista);
    void UsunPlik(const AnsiString& Sciezka);
    void UsunPliki(TStrings* Lista);
    void KopiujDoArchiwum(TStrings* Lista);
    void KopiujPlikDoArchiwum(const AnsiString& Sciezka);
    int SpiszPlikiArchiwum(TStrings* Lista, const AnsiString& Prefiks);
    void OgraniczArchiwum(int Limit, const AnsiString& Prefiks);

    // --- Order confirmations -------------------------------------------------
    // Binds new shop copies of the web-shop orders to their central orders,
    // then fills the map with one confirmation per order whose shop status
    // differs from the status last confirmed, and hands it to the writer.
    // False when nothing is to be confirmed (or PDF printing is needed and
    // unavailable); failures are reported and passed on.
    bool PrzygotujPotwierdzenia(MapaPotwierdzen& Potwierdzenia);
    AnsiString SqlZamowieniaDoPotwierdzenia() const;
    AnsiString SqlReplikiDoPowiazania() const;
    // Runs the binding on Query (bound to the session) and leaves it closed.
    void PowiazReplikiZamowien(TKMQuery* Query);
    // The positions of a document (a shop copy of SklepIdDok when it is 1
    // or more): in order mode as stored, in realised mode what the realising
    // document DokId realised of each position of the order ZamDokId. Ilosci
    // gets the total per goods id; both outputs are emptied first.
    void WczytajPozycjeDokumentu(int DokId, int SklepIdDok, int ZamSklepId, int ZamDokId, bool Zrealizowane,
                                 std::map<int, double>& Ilosci, std::vector<TPozycja>& Pozycje);
    // The ordered quantity of one position; 0 when there is none.
    double IloscPozycjiDokumentu(int DokId, int Kolejnosc, int SklepIdDok);
    // Prints the realising document of a realised order into KatLokalnyPotwPdf
    // and names the file in the confirmation; never raises.
    void EksportujDokumentRealizujacyDoPdf(DanePotwierdzenia& Potwierdzenie);
    // The PDF file's name: shop, document, its number made safe, the time.
    static AnsiString NazwaPlikuPdfRealizacji(int SklepId, int DokId, const AnsiString& NrDok, TDateTime Czas);
    // After the file went out: stores each confirmed status on its central
    // order and, when so configured, notes the realising document of each
    // realised order for mailing (TKLVPonowieniaEmail.h) before its status
    // is stored, so that no mail is lost to a failure or a kill.
    void ZapiszStatusyPotwierdzen(const MapaPotwierdzen& Potwierdzenia);
    // Mails the noted documents that are due, the oldest orders first. A
    // sent one leaves the list. Each try is counted, and its message noted
    // under its Message-ID, in one write of the list before the send starts;
    // a send that never reached the server (it could not be reached, its
    // connection broke before it answered the message, the account cannot
    // work, a stop before the message went out) gives its try back, and
    // nothing more is tried in this run. One the server refused for good
    // stays for the next run, up to MaksProbWysylkiEmail tries; one it
    // refused for now (4xx) waits PrzerwaPonowieniaEmail and is tried for
    // the configured DniPonawianiaEmail from its first refusal (a first
    // refusal noted ahead of now counts from now); one whose whole text went
    // out without the server's answer (or whose connection the server closed
    // once it had the whole message) goes once more, at the next run, with
    // its Message-ID. Each of these lets the documents after it go, and each
    // is given up with a SEVERE line naming the document's number. A
    // message that may have reached the server counts as a copy of it: a
    // second copy that may have reached it, or one the run found noted and
    // never answered (a kill in it), gives the document up, so that at most
    // NajwiecejKopiiEmail go whatever kills come between. A stop ends it at
    // once; where the list cannot be written nothing goes. A next try set
    // further ahead than the longest wait (a clock that was set ahead) is
    // brought back to that wait from now.
    void WyslijDokumentyNaEmail();
    static constexpr int MaksProbWysylkiEmail = 10;
    // Messages under one Message-ID that may reach the customer.
    static constexpr int NajwiecejKopiiEmail = TKLVPonowienieEmail::NajwiecejKopii;
    // The wait after the first refusal for now, doubled after each next one
    // up to the longest (minutes).
    static constexpr int PierwszaPrzerwaPonowieniaEmailMin = 15;
    static constexpr int NajdluzszaPrzerwaPonowieniaEmailMin = 4 * 60;
    static TDateTime PrzerwaPonowieniaEmail(int AProby);
    // The list's file: beside the export's state file, else in the
    // program's state folder.
    AnsiString PlikDokumentowDoWysylkiEmail() const;
    void UstalTematITrescEmail(AnsiString& Temat, AnsiString& Tresc);
    bool TekstyZKonfiguracjiEmail(AnsiString& Temat, AnsiString& Tresc);
    void TekstyZPodpisuEmail(int PodpisId, AnsiString& Temat, AnsiString& Tresc);
    // The order states that count as realised: 4, 5 and 7.
    static bool CzyStatusZrealizowany(int Status) { return Status == 4 || Status == 5 || Status == 7; }

    // The sent state, between runs.
    TSlownikiEksportu Wyslane;
    DaneSklepu WyslaneDaneSklepu;
    TBrlSetOfIntegers WyslaneTowary;
    // What the running run read.
    TSlownikiEksportu Biezace;
    DaneSklepu BiezaceDaneSklepu;
    int LicznikRund = 0;
    // No sent-state file was found: the customers and goods go from the
    // beginning of time.
    bool PelnaWysylka = false;
    // The service's stop request, asked between the phases of a run and
    // between the files it hands over: a run stopped there leaves the files
    // and the sent state as a finished phase does, and the next run goes on.
    std::function<bool()> CzyZatrzymac;
    // A selection of more goods than this is read for its shop stocks in
    // windows of this many goods ids; 0 reads it in one statement, and -1
    // in windows of 10,000 on a connection that holds a statement's whole
    // result, in one statement on one that reads through a cursor.
    int OknoStanow = -1;

private:
    bool Zatrzymano();
    // One noted document's mail; what kept it from going (Brak: sent, or
    // nothing to send), when it failed why, in ANazwa the realising
    // document's and the order's numbers as the log names them, and in
    // AMoglaDotrzec whether the server may hold the message all the same.
    // APrzedTrescia is asked once the server has taken the envelope, before
    // the message's text goes (TDmKlvMail::PrzedTrescia).
    TKLVBladPoczty WyslijDokumentNaEmail(const TKLVPonowienieEmail& AWpis, AnsiString& APowod, AnsiString& ANazwa,
                                         bool& AMoglaDotrzec, std::function<bool()> APrzedTrescia);
    // After a failed try, counted already, and its message too where its
    // text went: sets when the next may go; the reason to give the document
    // up, or empty.
    // AMoglaDotrzec: the server may hold the message of this try.
    AnsiString OcenNieudanaProbe(TKLVPonowienieEmail& AWpis, TKLVBladPoczty ABlad, bool AMoglaDotrzec) const;
    // Takes off the list each document whose last copy went and whose end
    // the list never learnt (the program was killed in that send); for each
    // its name and the reason for the log.
    std::vector<std::pair<AnsiString, AnsiString>> PorzucOstatnieKopieBezOdpowiedzi(TKLVPonowieniaEmail& ALista);
    // The noted document's realising document and order as the log names
    // them, or the order's id where they cannot be read.
    AnsiString NazwaDokumentuEmail(const TKLVPonowienieEmail& AWpis);
    void OdczytajDokumentyEmail(const TKLVPonowienieEmail& AWpis, TDmKLVDokument& AZamowienie,
                                TDmKLVDokument& ARealizujacy);
    // The list read, each of its lines that is no document's warned of once
    // in the exporter's life, quoting the line's start.
    void WczytajListeEmail(TKLVPonowieniaEmail& ALista);
    // Writes the list; false, said in one SEVERE line a run, when it cannot.
    bool ZapiszListeEmail(const TKLVPonowieniaEmail& ALista);
    // Brings each next try set further ahead than the longest wait back to
    // that wait from ATeraz; true when one was.
    bool OgraniczOdlegleProby(TKLVPonowieniaEmail& ALista, TDateTime ATeraz);
    // The mail account's sender, whose domain the Message-IDs take; empty
    // where the account cannot be read.
    AnsiString NadawcaEmail();
    // The list could not be written in this run: nothing more is noted or
    // mailed until the next.
    bool FListaEmailNiezapisana = false;
    // The lines of the list that are no documents' and were warned of, by
    // the hash of their bytes and their length.
    std::set<std::pair<size_t, size_t>> FOstrzezoneWierszeEmail;
    // The readers, one per list element the run meets.
    void EksportujDaneSklepu();
    void EksportujJednostki();
    void EksportujStawkiVat();
    void EksportujFormyPlatnosci();
    void EksportujWaluty();
    void EksportujMagazyny();
    void EksportujUzytkownikow();
    void EksportujAsortymenty();
    void EksportujGrupyTowarowe();
    void EksportujParametry();
    void EksportujKategorie();
    void EksportujArtykuly();
    void EksportujKontrahentow();
    void EksportujTowary();
    // The steps of a run: the lists the definition names are read (the
    // dictionaries only on a dictionary round); the files are written, the
    // sent state saved and the files handed over; the error files, the
    // additional folder and the confirmations' PDF files go to the FTP
    // server; the order confirmations are written and handed over; the
    // archive is kept to its limits.
    struct TCzytaneListy {
        bool Sklep = false, Kontrahenci = false, Towary = false;
    };
    TCzytaneListy CzytajListy(bool Slowniki);
    bool ZapiszIPrzekazDane(const TCzytaneListy& Listy);
    bool WyslijPlikiBledowNaFTP();
    void WyslijPotwierdzenia();
    void OgraniczArchiwa();
    // The goods' stocks in the shops of the network, summed per shop number:
    // for the selected goods (with no goods sent yet) or for the goods to
    // send and those whose shop rows changed since the goods were last
    // sent. A selected goods item the query returns is added to Wysylane.
    void CzytajStanySklepow(const TBrlSetOfIntegers& Wybrane, TBrlSetOfIntegers& Wysylane, StanyWMagazynie& Stany);

    void ScalStan();
    void PozycjeZapytaniem(int DokId, int SklepIdDok, std::map<int, double>& Ilosci, std::vector<TPozycja>& Pozycje);
    void PozycjeZrealizowane(int DokId, int SklepIdDok, int ZamSklepId, int ZamDokId, std::map<int, double>& Ilosci,
                             std::vector<TPozycja>& Pozycje);
    AnsiString KodTowaru(int TowId);
    AnsiString WartoscElementu(const TQXmlNode& Wezel, int Numer) const;
    void WczytajSlowniki(const TQXmlNode& Wykazy);
    int SpiszPliki(TStrings* Lista, AnsiString Katalog, const std::vector<AnsiString>& Wzorce);

    TDmPdf2Email* FPdf2Email;
    std::unique_ptr<XmlEksport> Formater;
    TDmKLVWDWykazy* FWykazy;
    SkIntKLVKonfig* FKonfig;
    TOnKomunikat FOnKomunikat;
    DefinicjePol* FDefinicja;
    DefinicjePol* FDefinicjaPotwierdzen;
};
