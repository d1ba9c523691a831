// The import object, its caches and log, and the reading of one order file.
#include <dirent.h>
#include <errno.h>
#include <fnmatch.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TMFile.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVEDI.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/business/TKLVReplPoleKth.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"
#include "platform/FileSystem.h"

using namespace klv_import;

namespace {

// Whether nothing but blanks, comments and processing instructions follows
// the first element: a second element or stray text after it would be
// dropped unseen, and the file then archived as if all of it were done.
bool TylkoZnacznikiPoboczne(const AnsiString& Reszta) {
    size_t i = 0;
    for (;;) {
        i = Reszta.find_first_not_of(" \t\r\n", i);
        if (i == AnsiString::npos) return true;
        const char* koniec = nullptr;
        if (Reszta.compare(i, 4, "<!--") == 0) {
            koniec = "-->";
        } else if (Reszta.compare(i, 2, "<?") == 0) {
            koniec = "?>";
        } else {
            return false;
        }
        const size_t k = Reszta.find(koniec, i + 2);
        if (k == AnsiString::npos) return false;
        i = k + std::char_traits<char>::length(koniec);
    }
}

// An order or a list of orders where the file's format has no place for it
// (in an element the format does not know, in another order's field, in the
// transmission's identity) would be read by nobody: the file would count as
// imported with the order stored nowhere. The first such element, with the
// element it stands in; none: an empty text. Walked with a stack of its
// own: the depth is the shop's.
AnsiString ZamowieniePozaMiejscem(const TQXmlNode& Dane) {
    struct TWpis {
        const TQXmlNode* Wezel;
        const TQXmlNode* Rodzic;
        int Glebokosc;  // 1: a child of the top-level element
    };
    std::vector<TWpis> stos;
    for (int i = Dane.getCount() - 1; i >= 0; --i) stos.push_back({&Dane.getNode(i), &Dane, 1});
    while (!stos.empty()) {
        const TWpis w = stos.back();
        stos.pop_back();
        const AnsiString& nazwa = w.Wezel->getName();
        const bool lista = nazwa == "dokumenty_zamowien";
        const bool zamowienie = nazwa == "dokument_zamowienia";
        const bool naMiejscu = (lista && w.Glebokosc == 1) ||
                               (zamowienie && w.Glebokosc == 2 && w.Rodzic->getName() == "dokumenty_zamowien");
        if ((lista || zamowienie) && !naMiejscu) return nazwa + Ansi(" w elemencie ") + w.Rodzic->getName();
        for (int i = w.Wezel->getCount() - 1; i >= 0; --i)
            stos.push_back({&w.Wezel->getNode(i), w.Wezel, w.Glebokosc + 1});
    }
    return AnsiString();
}

// A file is read whole or not at all: its one top-level element must hold
// the list of orders, and no order may stand where it would not be read.
void SprawdzBudowePliku(const TQXmlNode& Dane, const AnsiString& Reszta) {
    if (!TylkoZnacznikiPoboczne(Reszta)) throw EConvertError(Ansi("po pierwszym elemencie pliku są dalsze dane"));
    bool jestLista = false;
    for (int i = 0; i < Dane.getCount() && !jestLista; ++i)
        jestLista = Dane.getNode(i).getName() == "dokumenty_zamowien";
    if (!jestLista) throw EConvertError(Ansi("brak elementu dokumenty_zamowien w elemencie ") + Dane.getName());
    const AnsiString poza = ZamowieniePozaMiejscem(Dane);
    if (!poza.empty())
        throw EConvertError(Ansi("element ") + poza +
                            Ansi(" stoi poza miejscem, które format pliku przewiduje dla "
                                 "zamówień; takie zamówienie nie zostałoby zaimportowane"));
}

}  // namespace

XmlImport::XmlImport(SkIntKLVKonfig* AKonfig, TDmKLVWDWykazy* AWykazy, TOnKomunikat AOnKomunikat)
    : Konfig(AKonfig), Wykazy(AWykazy), OnKomunikat(std::move(AOnKomunikat)) {
    WczytajMagazyny();
    WczytajKontrahentow();
    WczytajUzytkownikow();
    ReplikowanePolaKth = SpiszUstawieniaReplPolaKth(Wykazy);
    int nieuzywana1 = 0, nieuzywana2 = 0;
    SklepWSieci = Wykazy->CzySklepWSieci(nieuzywana1, nieuzywana2, false);
}

XmlImport::~XmlImport() { WyczyscKontrahentow(); }

void XmlImport::Loguj(const AnsiString& Tekst, int Poziom) {
    if (OnKomunikat) OnKomunikat(Tekst, Poziom, true);
}

void XmlImport::LogujWyjatek(const Exception* Wyjatek, const AnsiString& Tekst) {
    Loguj(KLVTekstWyjatku(Wyjatek, Tekst), plSevere);
}

void XmlImport::WczytajMagazyny() {
    Magazyny.Clear();
    try {
        TKMQuery q(nullptr);
        Wykazy->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select MagId from Magazyn");
        q.Open();
        for (; !q.GetEof(); q.Next()) Magazyny.Add(q.FieldByName("MagId")->GetAsInteger());
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("UWAGA: Błąd podczas wyszukiwania wszystkich magazynów "));
        throw;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("UWAGA: Nieznany błąd podczas wyszukiwania wszystkich magazynów. "));
        throw;
    }
}

void XmlImport::WyczyscKontrahentow() {
    KolejnoscKontrahentow.clear();
    FKontrahenciPoEMail.reset();
    FKontrahenciPoExId.reset();
    Kontrahenci.clear();
}

const XmlImport::TIndeksKontrahentow& XmlImport::KontrahenciPoEMail() const {
    if (!FKontrahenciPoEMail) {
        auto indeks = std::make_unique<TIndeksKontrahentow>();
        for (const auto& k : KolejnoscKontrahentow)
            if (!k->second.EMail.empty()) (*indeks)[AnsiLowerCase(k->second.EMail)].push_back(k->first);
        FKontrahenciPoEMail = std::move(indeks);
    }
    return *FKontrahenciPoEMail;
}

const XmlImport::TIndeksKontrahentow& XmlImport::KontrahenciPoExId() const {
    if (!FKontrahenciPoExId) {
        auto indeks = std::make_unique<TIndeksKontrahentow>();
        for (const auto& k : KolejnoscKontrahentow)
            if (!k->second.ExId.empty()) (*indeks)[k->second.ExId].push_back(k->first);
        FKontrahenciPoExId = std::move(indeks);
    }
    return *FKontrahenciPoExId;
}

void XmlImport::WczytajKontrahentow() {
    WyczyscKontrahentow();
    try {
        TKMQuery q(nullptr);
        Wykazy->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        // A join, not a subquery per customer: PostgreSQL's estimate of the
        // subquery grew with the customers and, past some 70,000 of them,
        // crossed its bound for compiling the statement to machine code,
        // which cost every import run half a second before its first
        // order. The join's plan (an ordered merge of the two tables) stays
        // far below it. In id order, on both engines: the matching takes the
        // last of several customers of one code or address in this order.
        q.GetSQL()->SetText(
            "select K.KontrId, K.NIP, K.EMail, K.Nazwa, K.Miasto, K.Aktywny, O.Tekst as ExId "
            "from Kontrahent K left join KontrOpis O on O.KontrId = K.KontrId and O.Znaczenie = 78 "
            "order by K.KontrId");
        q.Open();
        // Every customer of the database, once a run: the fields are found
        // once for all the rows, and a row goes in at the end of the map
        // with no search, as the rows come in id order.
        const TMField* kontrId = q.FieldByName("KontrId");
        const TMField* nip = q.FieldByName("NIP");
        const TMField* email = q.FieldByName("EMail");
        const TMField* nazwa = q.FieldByName("Nazwa");
        const TMField* miasto = q.FieldByName("Miasto");
        const TMField* aktywny = q.FieldByName("Aktywny");
        const TMField* exId = q.FieldByName("ExId");
        for (; !q.GetEof(); q.Next()) {
            const int id = kontrId->GetAsInteger();
            XmlKontrahent kontrahent;
            kontrahent.NIP = nip->GetAsString();
            kontrahent.EMail = email->GetAsString();
            kontrahent.Nazwa = nazwa->GetAsString();
            kontrahent.Miasto = miasto->GetAsString();
            kontrahent.Aktywny = aktywny->GetAsInteger() != 0;
            // A code that is null or empty is never searched for.
            if (!exId->GetIsNull()) kontrahent.ExId = exId->GetAsString();
            const std::size_t przed = Kontrahenci.size();
            const auto wpis = Kontrahenci.emplace_hint(Kontrahenci.end(), id, std::move(kontrahent));
            // A second code of one customer: which of them the shop means
            // cannot be told, so the run ends, as the subquery of one value
            // failed on it.
            if (Kontrahenci.size() == przed)
                throw Exception(Ansi("Kontrahent KontrId ") + IntToStr(id) +
                                Ansi(" ma więcej niż jeden kod kontrahenta sklepu (opis 78)"));
            KolejnoscKontrahentow.push_back(wpis);
        }
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("UWAGA: Błąd podczas wyszukiwania wszystkich kontrahentów "));
        throw;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("UWAGA: Błąd podczas wyszukiwania wszystkich kontrahentów."));
        throw;
    }
}

void XmlImport::WczytajUzytkownikow() {
    Uzytkownicy.Clear();
    try {
        TKMQuery q(nullptr);
        Wykazy->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select UzId from Uzytkownik");
        q.Open();
        for (; !q.GetEof(); q.Next()) Uzytkownicy.Add(q.FieldByName("UzId")->GetAsInteger());
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("UWAGA: Błąd podczas wyszukiwania wszystkich użytkowników "));
        throw;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("UWAGA: Błąd podczas wyszukiwania wszystkich użytkowników."));
        throw;
    }
}

void XmlImport::InicjujDane() {
    MaxFormaPlat = 4;
    try {
        TKMQuery q(nullptr);
        Wykazy->BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.SetBoundedResult(true);
        q.GetSQL()->SetText("select max(FormaPlat) as FormaPlat from FormaPlatnosci");
        q.Open();
        if (!q.GetEof() && !q.FieldByName("FormaPlat")->GetIsNull())
            MaxFormaPlat = q.FieldByName("FormaPlat")->GetAsInteger();
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Błąd podczas inicjacji danych"));
        throw;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("Błąd podczas inicjacji danych"));
        throw;
    }
    if (MaxFormaPlat < 4) MaxFormaPlat = 4;
    TKLVFormyPlatnosci formy(Wykazy);
    formy.OdczytajZBazy();
    formy.WypelnijListeNazwami(&NazwyFormPlatnosci);
}

namespace {

// The name with every byte that the system's 8-bit text cannot hold as it
// stands (one of no well-formed UTF-8 character, or of a character outside
// the code page) written as "_xHH".
std::string NazwaZapisywalna(const std::string& Nazwa) {
    static const char cyfry[] = "0123456789ABCDEF";
    std::string wynik;
    for (size_t i = 0; i < Nazwa.size();) {
        const int dlugosc = DlugoscZnakuUtf8(Nazwa, i);
        const std::string znak = Nazwa.substr(i, dlugosc > 0 ? static_cast<size_t>(dlugosc) : 1);
        if (dlugosc > 0 && AnsiToUtf8(Utf8ToAnsi(znak)) == znak) {
            wynik += znak;
        } else {
            for (unsigned char bajt : znak) wynik += std::string("_x") + cyfry[bajt >> 4] + cyfry[bajt & 15];
        }
        i += znak.size();
    }
    return wynik;
}

}  // namespace

// A name whose bytes are not UTF-8 (a Windows client's code page) or hold a
// character the system's text lacks cannot be reached through the paths the
// run works with: the file would be listed at every run and never taken.
// It is renamed in its folder, never over another file, to the name with
// those bytes written out, and is then taken as any other file.
bool XmlImport::PrzemianujNaZapisywalna(const std::string& Folder, const std::string& Nazwa, AnsiString& NowaNazwa) {
    const std::string nowa = NazwaZapisywalna(Nazwa);
    if (!RenameWithoutReplacing(Folder + "/" + Nazwa, Folder + "/" + nowa)) {
        const int blad = errno;
        if (FNieprzemianowane.insert(Nazwa).second)
            Loguj(Ansi("UWAGA: Nazwa pliku zamówień ") + NazwaDoLoguZBajtow(Nazwa) +
                      Ansi(" nie jest tekstem UTF-8 i nie udało się zmienić jej na ") + NazwaDoLoguZBajtow(nowa) +
                      ": " + AnsiString(strerror(blad)),
                  plSevere);
        return false;
    }
    NowaNazwa = Utf8ToAnsi(nowa);
    Loguj(Ansi("UWAGA: Nazwa pliku zamówień ") + NazwaDoLoguZBajtow(Nazwa) +
              Ansi(" nie jest tekstem UTF-8; plik przemianowano na ") + NazwaDoLogu(NowaNazwa),
          plWarning);
    return true;
}

int XmlImport::SpiszPliki(TStrings* Lista, const AnsiString& Rozszerzenie) {
    Lista->Clear();
    AnsiString katalog = Trim(Konfig->KatImportu);
    if (!katalog.empty() && katalog.back() != '\\') katalog += "\\";
    const AnsiString maska = Konfig->PrefiksImportu() + NumerSklepu(Konfig->NrSklepu) + "_*." + Rozszerzenie;
    const std::string folder = SystemPath(katalog.empty() ? AnsiString(".") : katalog);
    DIR* kat = opendir(folder.c_str());
    if (!kat) return 0;
    const std::string maskaUtf8 = AnsiToUtf8(maska);
    while (dirent* wpis = readdir(kat)) {
        const std::string nazwa = wpis->d_name;
        // Hidden files (temporaries of a writer among them) are not listed.
        // The shop's side may write the prefix or the extension in capitals
        // ("imp_dok_0001_7.XML"), which a Windows folder listing matches.
        if (nazwa.empty() || nazwa[0] == '.' || fnmatch(maskaUtf8.c_str(), nazwa.c_str(), FNM_CASEFOLD) != 0) continue;
        // A link is listed, not followed: the run refuses it by name.
        struct stat s;
        if (lstat((folder + "/" + nazwa).c_str(), &s) != 0 || !(S_ISREG(s.st_mode) || S_ISLNK(s.st_mode))) continue;
        AnsiString nazwaSystemu = Utf8ToAnsi(nazwa);
        if (AnsiToUtf8(nazwaSystemu) != nazwa && !PrzemianujNaZapisywalna(folder, nazwa, nazwaSystemu)) continue;
        Lista->Add(katalog + nazwaSystemu);
    }
    closedir(kat);
    // The enumeration's order is the folder's; sorted, the shop's files are
    // taken oldest name first on every file system.
    if (auto* lista = dynamic_cast<TStringList*>(Lista)) lista->Sort();
    return Lista->Count();
}

bool XmlImport::ImportujPlik(TMFile* Plik, bool& AOdrzucone) {
    Odrzucone.Clear();
    AOdrzucone = false;
    if (!Plik) return false;
    std::string bajty;
    bajty.reserve(static_cast<size_t>(Plik->GetSize()));
    char blok[65536];
    for (int n; (n = Plik->Read(blok, sizeof blok)) > 0;) bajty.append(blok, static_cast<size_t>(n));
    return ImportujBajty(std::move(bajty), AOdrzucone);
}

namespace {

// Where a text cut short ends: its last tag, as far as it got.
AnsiString OstatniZnacznik(const AnsiString& Tekst) {
    const size_t poczatek = Tekst.rfind('<');
    if (poczatek == AnsiString::npos) return AnsiString();
    const size_t koniec = Tekst.find('>', poczatek);
    AnsiString znacznik =
        Tekst.substr(poczatek, koniec == AnsiString::npos ? 60 : std::min<size_t>(koniec - poczatek + 1, 60));
    for (char& znak : znacznik)
        if (static_cast<unsigned char>(znak) < 0x20 || znak == 0x7F) znak = ' ';
    return znacznik;
}

}  // namespace

bool XmlImport::ImportujTekst(AnsiString Tekst, bool& AOdrzucone) {
    Odrzucone.Clear();
    AOdrzucone = false;
    PrzyczynaBleduPliku.clear();
    PlikDomkniety = false;
    // A UTF-16 file is in none of the exchange files' code sets; read byte
    // by byte (its zero bytes end lines) it would look like an order file
    // and store its letters as control characters.
    if (Tekst.rfind("\xFF\xFE", 0) == 0 || Tekst.rfind("\xFE\xFF", 0) == 0) {
        Loguj(Ansi("Plik importu jest zapisany w UTF-16, a nie w kodowaniu ustawionym w konfiguracji, odrzucam taki "
                   "plik."),
              plSevere);
        PrzyczynaBleduPliku = Ansi("plik zapisany w UTF-16");
        return false;
    }
    AnsiString tekst = std::move(Tekst);
    KonwertujPolskieZnaki(tekst, Konfig->PolskieZnaki, KLV_ZNAKI_WINDOWS);
    // A file of blanks or no bytes holds no order yet: it is what the
    // shop's uploader leaves before it writes, never something done.
    if (std::all_of(tekst.begin(), tekst.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
        Loguj(Ansi("Plik importu jest pusty, odrzucam taki plik."), plSevere);
        PrzyczynaBleduPliku = Ansi("plik pusty");
        return false;
    }
    if (!SprawdzZnacznikDane(tekst)) {
        const AnsiString ostatni = OstatniZnacznik(tekst);
        PrzyczynaBleduPliku = Ansi("plik niekompletny: tekst XML kończy się bez znacznika </dane>") +
                              (ostatni.empty() ? AnsiString() : Ansi(", ostatni znacznik: ") + ostatni);
        return false;
    }
    // The text is parsed as it stands: declarations, comments and
    // processing instructions are the parser's, and references are decoded
    // in the values only (see the header).
    TQXmlNode dane;
    try {
        dane.QXmlParseOddajac(tekst);
        // Its first element parsed whole: what the uploader writes later
        // cannot mend what is wrong inside it.
        PlikDomkniety = true;
        SprawdzBudowePliku(dane, tekst);
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Nie udało się parsowanie pliku xml "));
        PrzyczynaBleduPliku = e.GetAnsiMessage();
        return false;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("Nie udało się parsowanie pliku xml, plik zostaje pominięty."));
        PrzyczynaBleduPliku = Ansi("plik nie jest poprawnym plikiem XML");
        return false;
    }
    ImportujDokumenty(std::move(dane));
    AOdrzucone = Odrzucone.getCount() > 0;
    return true;
}

bool XmlImport::SprawdzZnacznikDane(const AnsiString& Tekst) {
    if (Tekst.find("</dane>") != AnsiString::npos) return true;
    Loguj(Ansi("Brak znacznika </dane> w pliku importowym, odrzucam taki plik."), plSevere);
    return false;
}

bool XmlImport::ImportujDokumenty(TQXmlNode Dane) {
    TransmisjaId.clear();
    Odrzucone.Clear();
    for (int i = 0; i < Dane.getCount(); ++i) {
        TQXmlNode& dziecko = Dane.getNode(i);
        if (dziecko.getName() == "transmisja_id") {
            TransmisjaId = dziecko.getValue();
            continue;
        }
        if (dziecko.getName() != "dokumenty_zamowien") continue;
        for (int j = 0; j < dziecko.getCount(); ++j) {
            if (dziecko.getNode(j).getName() != "dokument_zamowienia") continue;
            // Taken out of the tree, which is read once: a large order is
            // not held twice.
            TQXmlNode zamowienie = std::move(dziecko.getNode(j));
            if (!ImportujDokument(zamowienie)) Odrzucone.addNodePtr(new TQXmlNode(std::move(zamowienie)));
        }
    }
    return true;
}

bool XmlImport::CzyTowarWBuforze(int Id) { return Wykazy->GetBuforTowarow()->UstawSieNaTowarze(Id); }

bool XmlImport::KontrahenciDlaExId(const AnsiString& ExId, TBrlSetOfIntegers& Zbior) const {
    Zbior.Clear();
    if (ExId.empty()) return false;
    const TIndeksKontrahentow& poExId = KontrahenciPoExId();
    const auto found = poExId.find(ExId);
    if (found != poExId.end())
        for (int id : found->second) Zbior.Add(id);
    return Zbior.GetCount() > 0;
}
