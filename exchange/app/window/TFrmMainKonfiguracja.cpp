// The configuration tabs of the main window: the controls, their fill from
// the session's configuration and the checked save back into it. Every
// control is bound to its member once, in the tables below, by a pair of
// steps (fill, save), so that what the window shows and what it stores are
// written side by side.
#include <algorithm>
#include <functional>
#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/AutostartOkna.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/window/KonwersjeOkna.h"
#include "exchange/app/window/TFrmMain.h"
#include "library/controls/TKLVCheckBox.h"
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TKLVEdit.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVKonfigEmail.h"
#include "outside/business/TDmKLVListaAsortymentow.h"
#include "outside/business/TDmKLVListaKategorii.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"
#include "platform/windows/PageControl.h"
#include "platform/windows/SpinEdit.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/SystemMetrics.h"

using namespace KonwersjeOkna;

namespace {

// Pixel grid shared by the tabs. A check box row runs from 8 to 528, while labelled fields start
// at 300 and end at 520. Lista, LiczbaObok and Dopisek compute their right edge as LewyPola +
// SzerokoscPola, so these values have to change together.
constexpr int Lewy = 8;
constexpr int SzerokoscWiersza = 520;
constexpr int LewyPola = 300;
constexpr int SzerokoscPola = 220;
// The step to the next row of fields. Edits and lists are 21 high and number fields 22, which
// leaves two or three pixels between rows.
constexpr int Wiersz = 24;
// A row of check boxes alone: no field stands beside them to need the room.
constexpr int WierszPola = 21;
constexpr int OstrzezenieOk = 48;  // warning symbol, one OK button
// The e-mail configuration whose mails carry the realising document's PDF.
constexpr TKLVEmailTypKonfiguracji KonfiguracjaEmailPotwierdzen = 3;

using TBool = bool SkIntKLVKonfig::*;
using TTekst = AnsiString SkIntKLVKonfig::*;
using TLiczba = int SkIntKLVKonfig::*;

// One row of a check box table. Nazwa is also the key by which Kontrolka finds the box later, so
// renaming it here means renaming it in the checks and rules at the end of this file. A row with
// Widoczne false still gets its control and both steps, so its stored value survives a save.
struct TPoleWyboru {
    bool Widoczne;
    const char* Nazwa;
    const char* Etykieta;
    // A pointer to a bool member of the configuration. PowiazPole applies it to whichever
    // configuration object a step is handed, so the table itself holds no reference to a live
    // configuration.
    TBool Pole;
};

// One row of the folder and FTP table. A null Pole means that no single member backs the field,
// and ZbudujZakladkeKonfiguracji then binds it by hand.
struct TPoleTekstu {
    const char* Nazwa;
    const char* Etykieta;
    TTekst Pole;
    // A secret: the edit shows a star for each character and gives none away.
    bool Haslo = false;
};

// The tables of the tabs: a check box per setting, in the order shown.
const TPoleWyboru PolaKonfiguracji[] = {
    {true, "CbRozlacz", "Odłączaj bazę po każdej transakcji", &SkIntKLVKonfig::Rozlaczaj},
    {true, "CbKopiaDoArchiwum", "Kopiuj pliki do archiwum po eksporcie", &SkIntKLVKonfig::KopiaDoArchiwum},
    {false, "CbUsunPoEksporcie", "Usuwaj pliki po eksporcie", &SkIntKLVKonfig::UsunPlikiPoEksporcie},
    {true, "CbWyslij", "Komunikacja przez serwer FTP / FTPS", &SkIntKLVKonfig::WyslijNaFTP},
    {true, "CbTrybPasywny", "Tryb pasywny FTP / FTPS", &SkIntKLVKonfig::TrybPasywnyFTP},
};
// CbStrona has to stay last: the address field is laid out straight after this table and carries
// no label of its own, so it reads as belonging to the box above it.
const TPoleWyboru PolaEksportu[] = {
    {true, "CbZipEksport", "Użyj programu 7-Zip do pakowania plików eksportowych", &SkIntKLVKonfig::ZipEksport},
    {true, "CbStrona", "Po wykonaniu eksportu odwiedź strone:", &SkIntKLVKonfig::OdwiedzStrone},
};
// Hidden: they take no room.
const TPoleWyboru PolaEksportuUkryte[] = {
    {false, "CbETowary", "Eksport Towarów", &SkIntKLVKonfig::EksportTowarow},
    {false, "CbETowaryAktywne", "Eksport tylko aktywne", &SkIntKLVKonfig::EkspTowTylkoAktywne},
    {false, "CbEKontr", "Eksport Kontrahentów", &SkIntKLVKonfig::EksportKontrahentow},
    {false, "CbEKontrTylkoAktywne", "Eksport tylko aktywne", &SkIntKLVKonfig::EkspKontrTylkoAktywne},
};
// The kinds of customers sent, short captions three to a row.
const TPoleWyboru PolaOdbiorcow[] = {
    {true, "CbOdbiorcy", "Odbiorcy", &SkIntKLVKonfig::WysylacOdbiorcy},
    {true, "CbStali", "Stali klienci", &SkIntKLVKonfig::WysylacStali},
    {true, "CbProducenci", "Producenci", &SkIntKLVKonfig::WysylacProducenci},
    {true, "CbDostawcy", "Dostawcy", &SkIntKLVKonfig::WysylacDostawcy},
    {true, "CbSklepy", "Sklepy", &SkIntKLVKonfig::WysylacSklepy},
    {true, "CbPozostali", "Pozostali", &SkIntKLVKonfig::WysylacPozostali},
};
const TPoleWyboru PolaWymuszenia[] = {
    // Never stored: a save sets them for the next export run only.
    {true, "CbEWymusTowary", "Wymuś ponowny eksport wszystkich towarów", &SkIntKLVKonfig::WymusTowary},
    {true, "CbWymusKontrahenci", "Wymuś ponowny eksport wszystkich Kontrahentów", &SkIntKLVKonfig::WymusKontrahentow},
};
// CbPdfNaFtp has to stay last, because the local and remote PDF folder fields are laid out
// directly after this table. BledyKonfiguracji looks up CbZipImport and CbPdfNaFtp by name, and
// RegulaEmail looks up CbPdfNaMaila.
const TPoleWyboru PolaImportu[] = {
    {true, "CbImport", "Włącz Import", &SkIntKLVKonfig::WykonujImport},
    {true, "CbZipImport", "Użyj programu 7-Zip do rozpakowania plików importowych", &SkIntKLVKonfig::ZipImport},
    {true, "CbPlatnosciZam", "Użycie id płatności importowanej na zamówienie podczas realizacji tego zamówienia",
     &SkIntKLVKonfig::PlatnosciZam},
    {true, "CbRealizacjaWybranymTypDokiem",
     "Wymuszać realizację zamówienia typem dokumentu z tagu <dokument_finansowy>", &SkIntKLVKonfig::RealWybTypDokiem},
    {true, "CbPlatnosciTekst1", "Doklejać informację o terminie i formie płatności do tekstu dodatkowego: Tekst1",
     &SkIntKLVKonfig::PlatnosciTekst1},
    {true, "CbRealizacjaTekst2", "Doklejać informację o typie dokumentu realizującego do tekstu dodatkowego: Tekst2",
     &SkIntKLVKonfig::RealizacjaTekst2},
    {true, "CbSposobDostTekst3", "Doklejać sposób dostawy do tekstu dodatkowego: Tekst3",
     &SkIntKLVKonfig::SposobDostTekst3},
    {true, "CbAdresDostTekst5", "Doklejać adres dostawy do tekstu dodatkowego: Tekst5",
     &SkIntKLVKonfig::AdresDostTekst5},
    {true, "CbMapowanieFormPlatnosci", "Mapowanie form płatności wg nazwy (nazwa umieszczona w polu platnosc_id)",
     &SkIntKLVKonfig::MapowanieFormPlatnosci},
    {true, "CbPdfNaMaila", "Wyślij pdf dokumentu realizującego na email zamawiającego po realizacji zamówienia",
     &SkIntKLVKonfig::WysylajPotwPdfEMail},
    {true, "CbPdfNaFtp", "Wyślij pdf dokumentu realizującego na ftp po realizacji zamówienia",
     &SkIntKLVKonfig::WysylajPotwPdfFtp},
};
// The folders and FTP texts; the exchange folder has no member of its own.
const TPoleTekstu TekstyKonfiguracji[] = {
    {"EdImportDir", "Katalog wymiany danych:", nullptr},
    {"EdArchiwumDir", "Katalog archiwalny:", &SkIntKLVKonfig::KatArchiwum},
    {"EdStany", "Katalog pliku stanów aktualnych:", &SkIntKLVKonfig::KatStanow},
    {"EdHostFTP", "Nazwa (adres) serwera:", &SkIntKLVKonfig::HostFTP},
    {"EdUserFTP", "Użytkownik", &SkIntKLVKonfig::UserFTP},
    {"EdHasloFTP", "Hasło", &SkIntKLVKonfig::HasloFTP, true},
    {"EdFolderFTP", "Zdalny katalog wymiany", &SkIntKLVKonfig::FolderFTP},
};

using TPozycje = std::initializer_list<const char*>;
using TWybory = std::initializer_list<std::pair<const char*, const char*>>;

}  // namespace

// Lays the controls of one tab out from the top, a row at a time, and binds
// each control that shows a setting to its member (the Powiaz… steps).
class TFrmMain::TUklad {
public:
    // A layout lives only while its tab is being built. The steps it registers capture control
    // pointers and member pointers by value, not the layout, so they stay valid after it is gone.
    TUklad(TFrmMain* Okno, TTabSheet* Zakladka) : FOkno(Okno), FZakladka(Zakladka) {}

    TKLVCheckBox* Pole(const char* Nazwa, const char* Etykieta, bool Widoczne = true) {
        auto* c = Nowy<TKLVCheckBox>(Nazwa, Widoczne);
        c->SetCaption(Ansi(Etykieta));
        // The caption has to be set before this call, which measures it. The result is 17 for one
        // line or more when the caption wraps.
        const int wysokosc = WysokoscOpisu(*c, SzerokoscWiersza);
        c->SetBounds(Lewy, FY, SzerokoscWiersza, wysokosc);
        // A one-line box moves the next row down by 21. A caption that wraps to a height of 32
        // moves it by 21 + 32 - 17 = 36, which keeps the same gap below. A hidden box adds
        // nothing, so the next control takes its place.
        FY += Widoczne ? WierszPola + wysokosc - 17 : 0;
        return c;
    }
    // Short boxes side by side, Kolumny to a row, so a long page still
    // fits its tab.
    void PolaWKolumnach(const std::vector<TKLVCheckBox*>& Pola, int Kolumny) {
        const int szerokosc = SzerokoscWiersza / Kolumny;
        // The boxes were already stacked one under another by Pole, which moved FY past them all.
        // Going back to the first box's top reuses that room. With no boxes FY stays where it is.
        const int gora = Pola.empty() ? FY : Pola.front()->Top();
        int i = 0;
        for (TKLVCheckBox* c : Pola) {
            // With three columns each is 520 / 3 = 173 wide. Box number 4, counting from 0, lands
            // in column 1 of row 1: left 8 + 173 = 181, top 21 below the first row, width 169. The
            // height stays as measured for a full row, so the captions have to be short enough for
            // one column.
            c->SetBounds(Lewy + i % Kolumny * szerokosc, gora + i / Kolumny * WierszPola, szerokosc - 4, c->Height());
            ++i;
        }
        // Rounds the number of rows up, so a partly filled last row still takes its room: 6 boxes
        // in 3 columns give (6 + 2) / 3 = 2 rows, 7 boxes give 3.
        FY = gora + (i + Kolumny - 1) / Kolumny * WierszPola;
    }
    // The label and the field are both placed at the current FY. Only then does FY move on, first
    // by the plain row and then by whatever a wrapped label added. An empty caption gives a field
    // without a label.
    TKLVEdit* Tekst(const char* Nazwa, const char* Etykieta, bool Widoczne = true) {
        Etykieta_(Etykieta, Widoczne, LewyPola);
        auto* e = Nowy<TKLVEdit>(Nazwa, Widoczne);
        e->SetBounds(LewyPola, FY, SzerokoscPola, 21);
        FY += Widoczne ? Wiersz : 0;
        ZapasWiersza();
        return e;
    }
    // A list as wide as its longest line needs in the fonts this machine
    // has: reaching left into its label's room, which wraps, or, when the
    // row cannot hold it, on a row of its own under the label.
    TKLVComboBox* Lista(const char* Nazwa, const char* Etykieta, TPozycje Pozycje) {
        // The entries are added before anything is placed, because the width of the list is
        // measured from them.
        auto* c = Nowy<TKLVComboBox>(Nazwa, true);
        for (const char* p : Pozycje) c->Items()->Add(Ansi(p));
        const int potrzebna = std::max(SzerokoscPola, SzerokoscPozycji(*c));
        const int prawy = LewyPola + SzerokoscPola;
        const int lewy = prawy - potrzebna;
        // The list may reach left by at most a quarter of a field, 55 pixels, to 245. One that
        // needs 260 starts at 520 - 260 = 260 and stays beside its label; one that needs 300 would
        // start at 220 and goes to its own row. Without a label there is nothing to protect, so
        // the list stays on this row whatever its width.
        if (lewy >= LewyPola - SzerokoscPola / 4 || !*Etykieta) {
            Etykieta_(Etykieta, true, std::min(lewy, LewyPola));
            c->SetBounds(std::min(lewy, LewyPola), FY, potrzebna, 21);
        } else {
            // Here the label has the row to itself and may run up to 520 before it wraps. Its
            // extra height is spent before the list is placed, so the list starts below the last
            // line of the label, and the second call to ZapasWiersza then adds nothing.
            Etykieta_(Etykieta, true, prawy);
            FY += Wiersz;
            ZapasWiersza();
            c->SetBounds(Lewy, FY, std::min(potrzebna, SzerokoscWiersza), 21);
        }
        FY += Wiersz;
        ZapasWiersza();
        return c;
    }
    // The limits are set while the control is being built, before any fill step puts a stored
    // value into it. A hidden number keeps its steps but takes no row.
    TCSpinEdit* Liczba(const char* Nazwa, const char* Etykieta, int Od, int Do, bool Widoczne = true) {
        Etykieta_(Etykieta, Widoczne, LewyPola);
        auto* s = Nowy<TCSpinEdit>(Nazwa, Widoczne);
        s->SetMinValue(Od);
        s->SetMaxValue(Do);
        s->SetBounds(LewyPola, FY, 100, 22);
        FY += Widoczne ? Wiersz : 0;
        ZapasWiersza();
        return s;
    }
    // A second number on the row of the one before it (the seconds beside
    // the minutes), its label between them.
    TCSpinEdit* LiczbaObok(TCSpinEdit* Poprzednia, const char* Nazwa, const char* Etykieta, int Od, int Do) {
        // FY is left alone, since the first number has already claimed this row. That number ends
        // at 400, so the label starts at 408; a label 50 wide puts the second field at 408 + 50 +
        // 6 = 464, and it takes the 56 pixels left up to 520.
        auto* l = new TLabel(FOkno);
        l->SetParent(FZakladka);
        l->SetCaption(Ansi(Etykieta));
        l->SetLeft(Poprzednia->Left() + Poprzednia->Width() + 8);
        l->SetTop(Poprzednia->Top() + 3);
        auto* s = Nowy<TCSpinEdit>(Nazwa, true);
        s->SetMinValue(Od);
        s->SetMaxValue(Do);
        const int lewy = l->Left() + l->Width() + 6;
        s->SetBounds(lewy, Poprzednia->Top(), LewyPola + SzerokoscPola - lewy, 22);
        return s;
    }
    // A text on the row of another control (a display beside its choice),
    // which gives up the room the text takes.
    TKLVEdit* TekstObok(TControl* Wiersz_, const char* Nazwa) {
        auto* e = Nowy<TKLVEdit>(Nazwa, true);
        // A one-line choice is 17 high and the edit 21, so raising the edit by 2 centres it on the
        // choice. The choice, which starts at 24, is cut to 300 - 24 - 4 = 272 so that it does not
        // run under the edit. FY does not move, because the choice has already taken the row.
        e->SetBounds(LewyPola, Wiersz_->Top() - 2, SzerokoscPola, 21);
        Wiersz_->SetWidth(LewyPola - Wiersz_->Left() - 4);
        return e;
    }
    TKLVRadioButton* Wybor(const char* Nazwa, const char* Etykieta) {
        auto* r = Nowy<TKLVRadioButton>(Nazwa, true);
        r->SetCaption(Ansi(Etykieta));
        // Choices are indented by 16, so their captions have 504 pixels instead of 520 before they
        // wrap.
        const int wysokosc = WysokoscOpisu(*r, SzerokoscWiersza - 16);
        r->SetBounds(Lewy + 16, FY, SzerokoscWiersza - 16, wysokosc);
        FY += Wiersz + wysokosc - 17;
        return r;
    }
    // The tail of a label that goes on after its short list ("… do: [2]
    // miejsc po przecinku."): the list gives up the room the tail takes.
    void Dopisek(TControl* Lista_, const char* Tekst) {
        auto* l = new TLabel(FOkno);
        l->SetParent(FZakladka);
        l->SetCaption(Ansi(Tekst));
        // The tail is aligned to the right edge at 520, so its width has to be known, and the
        // caption is therefore set first. A tail 110 wide starts at 410, and a list starting at
        // 300 shrinks to 410 - 6 - 300 = 104.
        l->SetLeft(LewyPola + SzerokoscPola - l->Width());
        l->SetTop(Lista_->Top() + 3);
        Lista_->SetWidth(l->Left() - 6 - Lista_->Left());
    }
    // A caption line that is not measured or wrapped: it gets the full row width and a fixed
    // height. An empty name is passed for captions that no code here looks up.
    TLabel* Napis(const char* Nazwa, const char* Tekst) {
        auto* l = Nowy<TLabel>(Nazwa, true);
        l->SetCaption(Ansi(Tekst));
        l->SetBounds(Lewy, FY, SzerokoscWiersza, 17);
        FY += Wiersz;
        return l;
    }

    template <size_t N>
    std::vector<TKLVCheckBox*> PowiazPola(const TPoleWyboru (&Pola)[N]) {
        // Creating a box and binding it happen in the same pass, so a table row cannot end up
        // shown but unsaved. The boxes come back in table order, which lets PolaWKolumnach
        // rearrange them afterwards.
        std::vector<TKLVCheckBox*> pola;
        for (const TPoleWyboru& p : Pola) {
            pola.push_back(Pole(p.Nazwa, p.Etykieta, p.Widoczne));
            PowiazPole(pola.back(), p.Pole, false);
        }
        return pola;
    }
    // Odwrotnie: the box shows the opposite of what is stored.
    void PowiazPole(TKLVCheckBox* c, TBool Pole, bool Odwrotnie) {
        // The comparison flips the value when Odwrotnie is true and passes it through otherwise. A
        // stored false shows as false != true, a checked box, and saving that box gives true !=
        // true, false again. Both steps use the same operation, so a fill followed by a save
        // changes nothing.
        FOkno->Powiaz([c, Pole, Odwrotnie](SkIntKLVKonfig& k) { c->SetChecked(k.*Pole != Odwrotnie); },
                      [c, Pole, Odwrotnie](SkIntKLVKonfig& k) { k.*Pole = c->Checked() != Odwrotnie; });
    }
    void PowiazTekst(TKLVEdit* e, TTekst Pole) {
        FOkno->Powiaz([e, Pole](SkIntKLVKonfig& k) { e->SetText(k.*Pole); },
                      [e, Pole](SkIntKLVKonfig& k) { k.*Pole = e->Text(); });
    }
    void PowiazLiczbe(TCSpinEdit* s, TLiczba Pole) {
        FOkno->Powiaz([s, Pole](SkIntKLVKonfig& k) { s->SetValue(k.*Pole); },
                      [s, Pole](SkIntKLVKonfig& k) { k.*Pole = s->Value(); });
    }
    // A whole number typed into a text; Domyslna when it is none.
    void PowiazNumer(TKLVEdit* e, TLiczba Pole, int Domyslna) {
        FOkno->Powiaz([e, Pole](SkIntKLVKonfig& k) { e->SetText(IntToStr(k.*Pole)); },
                      [e, Pole, Domyslna](SkIntKLVKonfig& k) { k.*Pole = LiczbaZTekstu(e->Text(), Domyslna); });
    }
    void PowiazLimit(const char* Nazwa, const char* Etykieta, TLiczba Pole) {
        // The text goes through the pair TekstLimitu and LimitZTekstu instead of a plain number
        // conversion. The two have to stay inverse to each other, or a fill followed by a save
        // would alter the setting.
        TKLVEdit* e = Tekst(Nazwa, Etykieta);
        FOkno->Powiaz([e, Pole](SkIntKLVKonfig& k) { e->SetText(TekstLimitu(k.*Pole)); },
                      [e, Pole](SkIntKLVKonfig& k) { k.*Pole = LimitZTekstu(e->Text()); });
    }
    void PowiazListe(const char* Nazwa, const char* Etykieta, TPozycje Pozycje,
                     std::function<int(const SkIntKLVKonfig&)> Pokaz,
                     std::function<void(SkIntKLVKonfig&, int)> Zapisz) {
        // The general form, to which the two overloads below delegate. Pokaz turns the
        // configuration into a position and Zapisz turns a position back into a setting. Zapisz
        // receives the list's index as it is, so it has to cope with -1, the index of a list with
        // nothing selected.
        TKLVComboBox* c = Lista(Nazwa, Etykieta, Pozycje);
        FOkno->Powiaz([c, Pokaz](SkIntKLVKonfig& k) { c->SetItemIndex(Pokaz(k)); },
                      [c, Zapisz](SkIntKLVKonfig& k) { Zapisz(k, c->ItemIndex()); });
    }
    // The list's position is the stored number itself.
    void PowiazListe(const char* Nazwa, const char* Etykieta, TPozycje Pozycje, TLiczba Pole) {
        // The order of the entries is part of the stored format here: inserting or moving an entry
        // changes what numbers saved earlier mean. New entries belong at the end.
        PowiazListe(
            Nazwa, Etykieta, Pozycje, [Pole](const SkIntKLVKonfig& k) { return k.*Pole; },
            [Pole](SkIntKLVKonfig& k, int p) { k.*Pole = p; });
    }
    // Two positions for a switch: Prawda is the one that stores true.
    void PowiazListe(const char* Nazwa, const char* Etykieta, TPozycje Pozycje, TBool Pole, int Prawda) {
        // Prawda has to be 0 or 1, as the other position is computed as 1 - Prawda. For the
        // entries "2" and "4" with Prawda 0, true shows "2" and false shows "4". On save any
        // position other than Prawda stores false, including -1.
        PowiazListe(
            Nazwa, Etykieta, Pozycje, [Pole, Prawda](const SkIntKLVKonfig& k) { return k.*Pole ? Prawda : 1 - Prawda; },
            [Pole, Prawda](SkIntKLVKonfig& k, int p) { k.*Pole = p == Prawda; });
    }
    // A group of radio buttons: the stored number is the checked button's
    // position; with none checked the number is left as it was.
    std::vector<TKLVRadioButton*> PowiazWybory(TWybory Wybory, TLiczba Pole) {
        std::vector<TKLVRadioButton*> przyciski;
        // The buttons are created in list order, and that order gives the stored numbers: the
        // first is 0, the second 1. Moving an entry changes the meaning of settings already saved.
        for (auto [nazwa, etykieta] : Wybory) przyciski.push_back(Wybor(nazwa, etykieta));
        FOkno->Powiaz(
            [przyciski, Pole](SkIntKLVKonfig& k) {
                // Every button is set, not just the matching one, so a repeated fill clears the
                // earlier choice. A stored number with no button, such as 7 among five, leaves
                // them all unchecked, and the save step then keeps the 7.
                for (size_t i = 0; i < przyciski.size(); ++i) przyciski[i]->SetChecked(k.*Pole == static_cast<int>(i));
            },
            [przyciski, Pole](SkIntKLVKonfig& k) {
                for (size_t i = 0; i < przyciski.size(); ++i)
                    if (przyciski[i]->Checked()) {
                        k.*Pole = static_cast<int>(i);
                        return;
                    }
            });
        return przyciski;
    }

private:
    // A box's caption that the row cannot hold in the fonts this machine
    // has goes on over a second line, and the row grows: no caption is cut.
    int WysokoscOpisu(TButtonControl& Pole, int Szerokosc) {
        // The text is measured on a memory context compatible with the screen, using the control's
        // own font, so the result does not depend on the window having been painted. DT_CALCRECT
        // only computes the rectangle and draws nothing.
        auto ekran = TDeviceContext::CreateScreenCompatible();
        TCanvas miara(ekran.get());
        miara.Font()->Assign(Pole.Font());
        TRect r{0, 0, 0, 0};
        miara.DrawText(Pole.Caption(), r, DT_SINGLELINE | DT_CALCRECT);
        // The mark and the gap before the caption, and a pixel of margin.
        if (r.Width() + 20 <= Szerokosc) return 17;
        // Reached only when the caption does not fit on one line. A caption 505 wide needs 525 of
        // the 520 available, so it is measured again, wrapped to 500, and the box takes that
        // height plus 2, but at least 17.
        Pole.SetWordWrap(true);
        TRect dwa{0, 0, Szerokosc - 20, 0};
        miara.DrawText(Pole.Caption(), dwa, DT_WORDBREAK | DT_CALCRECT);
        return std::max(17, dwa.Height() + 2);
    }
    template <class T>
    T* Nowy(const char* Nazwa, bool Widoczny) {
        auto* k = new T(FOkno);
        // The name is what Kontrolka searches by later on, so controls that are looked up need a
        // name of their own across all four tabs, not just within one.
        k->SetName(Nazwa);
        k->SetParent(FZakladka);
        k->SetVisible(Widoczny);
        return k;
    }
    int SzerokoscPozycji(TKLVComboBox& Lista) {
        auto ekran = TDeviceContext::CreateScreenCompatible();
        TCanvas miara(ekran.get());
        miara.Font()->Assign(Lista.Font());
        int najszersza = 0;
        for (int i = 0; i < Lista.Items()->Count(); ++i) {
            TRect r{0, 0, 0, 0};
            // DT_NOPREFIX counts an ampersand in an entry as an ordinary character. Button
            // captions are measured without that flag, since there an ampersand marks the shortcut
            // letter and is not shown itself.
            miara.DrawText(Lista.Items()->Strings(i), r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
            najszersza = std::max(najszersza, r.Width());
        }
        // The frame's margins and the drop button.
        return najszersza + 8 + GetSystemMetrics(SM_CXVSCROLL);
    }
    // The label of a row whose field starts at Pole.
    void Etykieta_(const char* Tekst, bool Widoczna, int Pole) {
        // No label is created for an empty caption. The extra folder, the page address and the
        // list for natural persons use this to sit under the control they belong to.
        if (!*Tekst) return;
        auto* l = new TLabel(FOkno);
        l->SetParent(FZakladka);
        l->SetCaption(Ansi(Tekst));
        l->SetLeft(Lewy);
        l->SetTop(FY + 3);
        l->SetVisible(Widoczna);
        // A label that would reach under its field goes on over a second
        // line, and the row grows by it.
        const int miejsce = Pole - Lewy - 4;
        if (l->Width() <= miejsce) return;
        // The one-line height is kept before wrapping, so that only the difference is added to the
        // row.
        const int wysokosc = l->Height();
        l->SetWordWrap(true);
        // The order matters: automatic sizing is off while the width is fixed, then comes back on
        // so that the height follows the wrapped text. With a field at 300 the label has 300 - 8 -
        // 4 = 288 pixels.
        l->SetAutoSize(false);
        l->SetWidth(miejsce);
        l->SetAutoSize(true);
        // The extra height is only noted here, because the field of this row still has to be
        // placed at the unchanged FY. A label growing from 16 to 32 leaves 16 for ZapasWiersza. A
        // hidden label leaves nothing, as its row takes no room.
        if (Widoczna) FZapas = l->Height() - wysokosc;
    }
    // What a wrapped label adds to its row.
    void ZapasWiersza() {
        FY += FZapas;
        // Cleared once spent, otherwise the following rows would grow by the same amount again.
        FZapas = 0;
    }

    TFrmMain* FOkno;
    // Height still owed to the current row: set by Etykieta_, spent by ZapasWiersza, and zero
    // between rows.
    int FZapas = 0;
    TTabSheet* FZakladka;
    // The top of the next free row, measured from the top of the tab. Methods that place a control
    // beside another one leave it unchanged.
    int FY = 8;
};

// Either step may be null, for a control that is only shown or only saved, so both loops over
// FPowiazania test a step before calling it. The steps run in the order in which they were added.
void TFrmMain::Powiaz(std::function<void(SkIntKLVKonfig&)> Pokaz, std::function<void(SkIntKLVKonfig&)> Zapisz) {
    FPowiazania.push_back({std::move(Pokaz), std::move(Zapisz)});
}

// Has to run once, before the first PokazKonfiguracje or ZapiszKonfiguracje, since both look
// controls up by name. A second run would create the controls again under the same names and
// register every step twice.
void TFrmMain::ZbudujKonfiguracje() {
    ZbudujZakladkeKonfiguracji();
    ZbudujZakladkeEksportu();
    ZbudujZakladkeImportu();
    ZbudujZakladkeUslugi();
}

void TFrmMain::ZbudujZakladkeKonfiguracji() {
    TUklad u(this, TabKonfig);
    // Only shown: the caption is rebuilt from the connection name at each fill, and there is no
    // save step.
    Powiaz([l = u.Napis("LblNazwaUslugi", "")](SkIntKLVKonfig& k) { l->SetCaption("FeldgateSrv_" + k.NazwaPolacznia); },
           nullptr);
    u.PowiazPola(PolaKonfiguracji);
    for (const TPoleTekstu& t : TekstyKonfiguracji) {
        TKLVEdit* e = u.Tekst(t.Nazwa, t.Etykieta);
        if (t.Haslo) e->SetPasswordChar('*');
        // Only the exchange folder has no member in the table, and it falls through to the steps
        // below. They show the import folder and save the text to both the import and the export
        // folder, so export folders that differed before become equal at the first save.
        if (t.Pole) {
            u.PowiazTekst(e, t.Pole);
            continue;
        }
        // One exchange folder serves both directions.
        Powiaz([e](SkIntKLVKonfig& k) { e->SetText(k.KatImportu); },
               [e](SkIntKLVKonfig& k) { k.KatImportu = k.KatExportu = e->Text(); });
    }
    // The extra folder's field right below its box, and where it goes.
    u.PowiazPole(u.Pole("CbWysylajDodKat", "Wysyłaj dodatkowo wszystkie pliki z katalogu:"),
                 &SkIntKLVKonfig::WysylacDodKat, false);
    u.PowiazTekst(u.Tekst("EdDodKat", ""), &SkIntKLVKonfig::DodKat);
    u.PowiazTekst(u.Tekst("EdDodKatFtp", "do katalogu zdalnego:"), &SkIntKLVKonfig::DodKatFtp);
    // This field and the number after it are hidden but bound, so each save writes back the values
    // they were filled with. They take no rows, and the log level list follows directly.
    u.PowiazTekst(u.Tekst("EdKatalogPscp", "Katalog programu pscp", false), &SkIntKLVKonfig::KatalogPSCP);
    u.PowiazLiczbe(u.Liczba("CoIleSek", "Przegladaj katalog wymiany co ", 2, 600, false), &SkIntKLVKonfig::CoIle);
    u.PowiazListe("CbPoziomLog", "Poziom logowania:", {"SEVERE", "WARNING", "INFO", "FINE", "FINEST"},
                  &SkIntKLVKonfig::PoziomLog);
    // The position in this list is not the stored value. The two conversion functions translate in
    // both directions, so a change to the entries has to be made in them as well.
    u.PowiazListe(
        "CBPolskieZnaki", "Polskie znaki:", {"Windows", "Latin II", "Mazovia", "ASCII", "UTF-8"},
        [](const SkIntKLVKonfig& k) { return PozycjaPolskichZnakow(k.PolskieZnaki); },
        [](SkIntKLVKonfig& k, int p) { k.PolskieZnaki = PolskieZnakiZPozycji(p); });
    u.PowiazListe(
        "CBSeparatorD", "Separator dziesiętny:", {".", ","},
        [](const SkIntKLVKonfig& k) { return PozycjaSeparatora(k.SeparatorD); },
        [](SkIntKLVKonfig& k, int p) { k.SeparatorD = SeparatorZPozycji(p); });
    ZbudujPolaPolaczeniaFTP(u);
    u.PowiazTekst(u.Tekst("Ed7Zip", "Konfiguracja katalogu programu 7-Zip"), &SkIntKLVKonfig::ZipDir);
}

void TFrmMain::ZbudujPolaPolaczeniaFTP(TUklad& u) {
    TKLVEdit* port = u.Tekst("EdPortFTP", "Numer portu");
    // Five characters are enough for the highest port number, 65535.
    port->SetMaxLength(5);
    TKLVCheckBox* domyslny = u.Pole("CbDomyslnyPortFTP", "Domyślny port FTP / FTPS");
    // The box has no setting of its own. It is worked out from the port when filling: 21 checks it
    // and locks the field, 2121 clears it and leaves the field open. A save reads only the port
    // text and ignores the box; text that is not a number gives 21.
    Powiaz(
        [port, domyslny](SkIntKLVKonfig& k) {
            port->SetText(IntToStr(k.PortFTP));
            domyslny->SetChecked(k.PortFTP == 21);
            port->SetEnabled(!domyslny->Checked());
        },
        [port](SkIntKLVKonfig& k) { k.PortFTP = LiczbaZTekstu(port->Text(), 21); });
    TKLVEdit* timeout = u.Tekst("EdTimeoutFTP", "Timeout (ms.):");
    // Ten characters are enough for the largest 32-bit number, 2147483647. Text that is not a
    // number is saved as 30000.
    timeout->SetMaxLength(10);
    u.PowiazNumer(timeout, &SkIntKLVKonfig::TimeoutFTP, 30000);
    // The 4 passed to PozycjaWListe equals the number of entries here, as the 3 does for the TLS
    // version list below, so adding an entry means changing that number too. The save stores the
    // position itself.
    u.PowiazListe(
        "CbSzyfrowanieFTP", "TLS:", {"NoTLSSupport", "UseExplicitTLS", "UseImplicitTLS", "UseRequireTLS"},
        [](const SkIntKLVKonfig& k) { return PozycjaWListe(k.SzyfrowanieFTP, 4, 0); },
        [](SkIntKLVKonfig& k, int p) { k.SzyfrowanieFTP = p; });
    u.PowiazListe(
        "CbTLSWersja", "TLS wersja:", {"TLS 1.0", "TLS 1.1", "TLS 1.2"},
        [](const SkIntKLVKonfig& k) { return PozycjaWListe(k.WersjaTLSFTP, 3, 2); },
        [](SkIntKLVKonfig& k, int p) { k.WersjaTLSFTP = p; });
}

void TFrmMain::ZbudujZakladkeEksportu() {
    TUklad u(this, TabEksport);
    // Minutes and seconds are stored in two separate settings. Each may be 0 alone, but
    // BledyKonfiguracji refuses a save when both are.
    TCSpinEdit* minuty = u.Liczba("CoIleEksport", "Eksport co (minut)", 0, 150000);
    u.PowiazLiczbe(minuty, &SkIntKLVKonfig::CoIleEksport);
    u.PowiazLiczbe(u.LiczbaObok(minuty, "CoIleSekEksport", "sekund.", 0, 59), &SkIntKLVKonfig::CoIleSekundEksport);
    u.PowiazLiczbe(u.Liczba("CoIleSprawdzWykazy", "Co ile kroków sprawdzać zmiany wykazów: ", 1, 1000),
                   &SkIntKLVKonfig::CoIleSprawdzWykazy);
    u.PowiazPola(PolaEksportu);
    // The page's address right below its box.
    u.PowiazTekst(u.Tekst("EdStrona", ""), &SkIntKLVKonfig::Strona);
    u.PowiazPola(PolaEksportuUkryte);
    // PowiazPola first stacks the six boxes over 6 * 21 = 126 pixels, then PolaWKolumnach moves
    // them into two rows of three, and the page goes on after 42.
    u.PolaWKolumnach(u.PowiazPola(PolaOdbiorcow), 3);
    u.PowiazPola(PolaWymuszenia);
    // The first entry stands for true: "2" stores true for two decimal places and "4" stores
    // false. The list of net and gross prices below works the same way, while the promotions list
    // has its true entry second.
    u.PowiazListe("CBEDokladnoscCen", "Wysyłane ceny sprzedaży z dokładnością do:", {"2", "4"},
                  &SkIntKLVKonfig::EkspCeny2Miejsca, 0);
    // PowiazListe returns nothing, so the list it has just created is fetched by its name. The
    // tail can only be placed now, as it takes its room from the finished list.
    u.Dopisek(Kontrolka<TKLVComboBox>("CBEDokladnoscCen"), "miejsc po przecinku.");
    u.PowiazListe("CBERodzajCen", "Wysyłane ceny sprzedaży są cenami:", {"netto", "brutto"},
                  &SkIntKLVKonfig::EkspCenyNetto, 0);
    u.PowiazListe("CBEPromocje",
                  "Wysyłać dodatkowo dane trwających promocji przy każdym eksporcie danych towaru:", {"nie", "tak"},
                  &SkIntKLVKonfig::EkspPromocjeZawsze, 1);
    // Shown as "send", stored as "block".
    u.PowiazPole(u.Pole("CBEWysylajCenyZak", "Wysyłaj ceny zakupu"), &SkIntKLVKonfig::EkspBlokujCenyZak, true);
    u.PowiazPole(u.Pole("CBEWysylajStany", "Wysyłaj stany towarów"), &SkIntKLVKonfig::EkspBlokujWysylkeStanow, true);
    u.PowiazListe("CBEZdjeciaTowZBazy",
                  "Wysyłane zdjęcia towaru z bazy zapisywać w:", {"pliku XML", "wskazanym katalogu eksportu plików"},
                  &SkIntKLVKonfig::JakEkspZdjecTowarow);
    ZbudujFiltryTowarow(u);
    u.PowiazLimit("EdLimitEksp", "Limit plików eksportu w archiwum:", &SkIntKLVKonfig::LimitEksp);
    u.PowiazLimit("EdLimitPotw", "Limit plików potwierdzeń w archiwum:", &SkIntKLVKonfig::LimitPotw);
    u.PowiazLimit("EdLimitTowarow", "Limit towarów w jednym pliku:", &SkIntKLVKonfig::LimitTowarow);
}

void TFrmMain::ZbudujFiltryTowarow(TUklad& u) {
    u.Napis("", "Wysyłaj towary:");
    // The order gives the stored kind: 0 for all goods, 1 for categories, 2 for assortments, 3 for
    // groups, 4 for the shop mark. The displays below use the same indexes 1 to 3, so a choice
    // added in between would shift both the stored meaning and the displays.
    const std::vector<TKLVRadioButton*> wybory =
        u.PowiazWybory({{"RbWszystkie", "Wszystkie"},
                        {"RbKategorie", "Z wybranych kategorii:"},
                        {"RbAsortymenty", "Z wybranych asortymentów:"},
                        {"RbGrupy", "Z wybranych grup towarowych (filtrów):"},
                        {"RBWgWysylajNaSI", "Wg znacznika \"wysyłaj na sklep internetowy (SI)\""}},
                       &SkIntKLVKonfig::RodzajWysylanychT);
    // Each display beside its choice. Shown from the kept lists, which the
    // pickers change: never saved from here.
    u.TekstObok(wybory[1], "EdKategoria")->SetReadOnly(true);
    u.TekstObok(wybory[2], "EdAsortyment")->SetReadOnly(true);
    TKLVEdit* grupa = u.TekstObok(wybory[3], "EdGrupa");
    grupa->SetReadOnly(true);
    // The group name is filled here, while the category and assortment displays are filled by
    // PokazWybrane in PokazKonfiguracje. Without a save step the placeholder text cannot end up in
    // the configuration as a name.
    Powiaz(
        [grupa](SkIntKLVKonfig& k) {
            grupa->SetText(k.FiltrGrupaNazwa.empty() ? AnsiString("<nie wybrano>") : k.FiltrGrupaNazwa);
        },
        nullptr);
}

void TFrmMain::ZbudujZakladkeImportu() {
    TUklad u(this, TabImport);
    TCSpinEdit* minuty = u.Liczba("CoIleImport", "Wykonuj import co (minut)", 0, 150000);
    u.PowiazLiczbe(minuty, &SkIntKLVKonfig::CoIleImport);
    u.PowiazLiczbe(u.LiczbaObok(minuty, "CoIleSekImport", "sekund.", 0, 59), &SkIntKLVKonfig::CoIleSekundImport);
    u.PowiazPola(PolaImportu);
    u.PowiazTekst(u.Tekst("EdKatalogLokalnyPdf", "katalog lokalny pdf:"), &SkIntKLVKonfig::KatLokalnyPotwPdf);
    u.PowiazTekst(u.Tekst("EdKatalogZdalnyPdf", "do katalogu zdalnego:"), &SkIntKLVKonfig::KatZdalnyPotwPdf);
    u.PowiazLimit("EdLimitImp", "Limit plików importu w archiwum:", &SkIntKLVKonfig::LimitImp);
    u.PowiazLimit("EdLimitImpErr", "Limit błędnych plików importu w archiwum:", &SkIntKLVKonfig::LimitImpErr);
    u.PowiazLimit("EdKontrIdPargon",
                  "KontrId - odbiorcy dla zamówień realizowanych paragonem:", &SkIntKLVKonfig::KontrIdDlaZamParag);
    // The position is the stored number, 0 to 2. PokazKonfiguracje corrects a number without an
    // entry before this list is filled, so the list has a position to show.
    u.PowiazListe("CbRezerwacjaStanu", "Rezerwacja stanu towarów przez dok. zamówienia:",
                  {"nie", "tak", "wg. znacznika <rezerwacja_stanu_towarow>"}, &SkIntKLVKonfig::RezerwacjaStanuZamOdb);
    u.PowiazListe(
        "CbImpZamStatus", "Importowane zamówienia zapisać w statusie:", {"oczekuje", "przygotowane"},
        [](const SkIntKLVKonfig& k) { return PozycjaStatusu(k.StatusDlaNowychZamowien); },
        [](SkIntKLVKonfig& k, int p) { k.StatusDlaNowychZamowien = StatusZPozycji(p); });
    u.PowiazListe("CbRealizujAutomatycznie", "Automatyczna realizacja zamówień przez Feldgate:",
                  {"nie", "tak - gdy status \"Przygotowane\"",
                   "tak - gdy status \"Przygotowane\" - tylko dla zamówień ze znacznikiem <auto_realizacja>"},
                  &SkIntKLVKonfig::RealizujAutomatycznie);
    u.PowiazListe(
        "CbZamWalutoweRealizowac",
        "Zamówienia walutowe realizować jako:", {"WZ", "MW w cenach sprzedaży", "MW w cenach zakupu ", "RW"},
        [](const SkIntKLVKonfig& k) { return PozycjaZamWalutowych(k.ZamWalutoweRealizowac); },
        [](SkIntKLVKonfig& k, int p) { k.ZamWalutoweRealizowac = ZamWalutoweZPozycji(p); });
    // Any position past the first stores true, as an unset one (-1) does.
    u.PowiazListe(
        "CbZamWalutoweOsFiz", "", {"wszystkie", "tylko gdy osoba fizyczna"},
        [](const SkIntKLVKonfig& k) { return k.ZamWalutoweOsFiz ? 1 : 0; },
        [](SkIntKLVKonfig& k, int p) { k.ZamWalutoweOsFiz = p != 0; });
    u.Napis("", "Potwierdzenia zamówień");
    u.PowiazWybory({{"RbPotwNieWysylaj", "Nie wysyłaj potwierdzeń zamówień"},
                    {"RbPotwWybrane",
                     "Wysyłaj potwierdzenia tylko ze statusem oczekuje, zrealizowano oraz częściowo zrealizowano"},
                    {"RbPotwWszystkie", "Wysyłaj potwierdzenia przy każdej zmianie statusu zamówienia"}},
                   &SkIntKLVKonfig::RodzWysPotw);
    // The services wizard's button stands beside this line.
    u.Napis("LblUslugi", "Konfiguracja usług dostaw i prowizji zakładanych dla importowanych zamówień");
}

void TFrmMain::ZbudujZakladkeUslugi() {
    TUklad u(this, TabUsluga);
    // The box and its delay are not bound to the configuration. PokazKonfiguracje reads them from
    // the autostart entry, and ZapiszKonfiguracje writes or removes that entry.
    u.Pole("CbAutoStart", "Uruchamiaj program podczas startu systemu,");
    TCSpinEdit* czekaj = u.Liczba("IleCzekac", "opóźnienie startu (sekund.)", 5, 6000);
    // The delay shown until an autostart entry is read. It is also the starting value handed to
    // OdczytajAutostart.
    czekaj->SetValue(30);
    czekaj->SetHint(
        Ansi("Ile sekund ma czekać program po automatycznym starcie z systemem przed połączeniem z bazą danych"));
    u.Liczba("SpOpoznienieUslugi", "Opóźnienie startu usługi (sekund):", 0, 1200)->SetValue(60);
}

// The fill steps run first and the rules last, because the rules read the controls:
// UstawFiltryTowarow needs the radio buttons already set, and RegulaEmail has to clear a box that
// its fill step may have just checked.
void TFrmMain::PokazKonfiguracje() {
    SkIntKLVKonfig& k = *FWymiana->Konfiguracja;
    // A reservation setting the list has no entry for is corrected in the
    // configuration itself, before any save.
    k.RezerwacjaStanuZamOdb = PoprawionaRezerwacja(k.RezerwacjaStanuZamOdb);
    for (const TPowiazanie& p : FPowiazania)
        if (p.Pokaz) p.Pokaz(k);
    // The delay goes in with the field's present value and is passed by reference, so whatever the
    // reading leaves in it is put back into the field.
    int czekaj = Kontrolka<TCSpinEdit>("IleCzekac")->Value();
    Kontrolka<TKLVCheckBox>("CbAutoStart")->SetChecked(OdczytajAutostart(czekaj));
    Kontrolka<TCSpinEdit>("IleCzekac")->SetValue(czekaj);
    PokazWybrane(*FListaKategorii, k.Kategorie, "EdKategoria", "wybranych kategorii: ");
    PokazWybrane(*FListaAsortymentow, k.Asortymenty, "EdAsortyment", "wybranych asortymentów: ");
    UstawFiltryTowarow();
    UstawPolaPdfNaFtp();
    RegulaEmail();
    UstawMapowaniePlatnosci();
}

// Without an e-mail configuration for the logged-on user the PDF cannot go
// by mail: the box is cleared, so the next save stores false.
void TFrmMain::RegulaEmail() {
    TDmKLVWDWykazy* wykazy = FWymiana->Wykazy;
    int konfiguracja = -1;
    // Without the lists module or its database the user is -1. When the module itself is absent,
    // the test below stops before the configuration is read and the result is false.
    const int uzytkownik = wykazy && wykazy->BazaDanych ? wykazy->BazaDanych->UzId : -1;
    const bool jest = wykazy && TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(wykazy, konfiguracja, uzytkownik,
                                                                             KonfiguracjaEmailPotwierdzen);
    TKLVCheckBox* pole = Kontrolka<TKLVCheckBox>("CbPdfNaMaila");
    pole->SetEnabled(jest);
    if (!jest) pole->SetChecked(false);
}

void TFrmMain::UstawFiltryTowarow() {
    for (auto [wybor, pole, przycisk] :
         {std::tuple{"RbKategorie", "EdKategoria", "SbKategorie"},
          std::tuple{"RbAsortymenty", "EdAsortyment", "SbAsortyment"}, std::tuple{"RbGrupy", "EdGrupa", "SbGrupa"}}) {
        // At most one of the three pairs, a display with its picker button, is enabled: the one
        // beside the checked choice. With "all goods" or the shop mark checked, all three are
        // disabled.
        const bool wlaczone = Kontrolka<TKLVRadioButton>(wybor)->Checked();
        Kontrolka<TKLVEdit>(pole)->SetEnabled(wlaczone);
        Kontrolka<TControl>(przycisk)->SetEnabled(wlaczone);
    }
}

// Gathers every problem into one text, a line for each, so the user sees them all at once; an
// empty result means the save may go on. The values come from the controls, as nothing has been
// stored yet. The exception is the group number, which is read from the configuration.
AnsiString TFrmMain::BledyKonfiguracji() const {
    auto liczba = [this](const char* n) { return Kontrolka<TCSpinEdit>(n)->Value(); };
    auto tekst = [this](const char* n) { return Kontrolka<TKLVEdit>(n)->Text(); };
    // Asks through the common base class, so the same helper serves both check boxes and radio
    // buttons.
    auto zaznaczone = [this](const char* n) { return Kontrolka<TButtonControl>(n)->Checked(); };
    AnsiString bledy;
    // Only 0 minutes together with 0 seconds is refused; 0 minutes and 1 second passes.
    if (liczba("CoIleEksport") == 0 && liczba("CoIleSekEksport") == 0)
        bledy += Ansi(
            "Należy ustawić przynajmniej sekundę przerwy między kolejnymi eksportami (zalecane jest ustawić "
            "przynajmniej minutę)\n");
    if (liczba("CoIleImport") == 0 && liczba("CoIleSekImport") == 0)
        bledy += Ansi(
            "Należy ustawić przynajmniej sekundę przerwy między kolejnymi importami (zalecane jest ustawić "
            "przynajmniej minutę)\n");
    if (Trim(tekst("EdImportDir")).empty()) bledy += "Nie podano katalogu importu\n";
    // The archive folder is required only while copying to the archive is on. The exchange and
    // stock folders are required in every case.
    if (Trim(tekst("EdArchiwumDir")).empty() && zaznaczone("CbKopiaDoArchiwum"))
        bledy += "Nie podano katalogu archiwum\n";
    if (Trim(tekst("EdStany")).empty()) bledy += Ansi("Nie podano katalogu stanów\n");
    // A negative number means that no group has been chosen. It matters only while goods are sent
    // by group.
    if (zaznaczone("RbGrupy") && FWymiana->Konfiguracja->FiltrGrupaId < 0)
        bledy += Ansi("Wybrano wysyłanie towarów wg. grup ale nie wybrano żadnej grupy\n");
    // Packing on export or unpacking on import is enough to require the program. With both off,
    // the folder may be empty or wrong.
    if (zaznaczone("CbZipEksport") || zaznaczone("CbZipImport")) {
        const AnsiString folder = tekst("Ed7Zip");
        if (Trim(folder).empty())
            bledy +=
                Ansi("Nie wskazano katalogu programu 7-Zip. Wyłącz pakowanie lub popraw katalog programu 7-Zip.\n");
        else if (!JestProgram7z(folder))
            bledy += Ansi(
                "We wskazanym katalogu programu 7-Zip nie ma programu 7zz ani 7z. Wyłącz pakowanie lub popraw "
                "katalog programu 7-Zip.\n");
    }
    if (zaznaczone("CbPdfNaFtp") && tekst("EdKatalogLokalnyPdf").empty())
        bledy += Ansi("Włączono wysyłkę pdf dok. realizujących na ftp - ale nie ustawiono katalogu lokalnego.\n");
    return bledy;
}

// The packer of this system is Debian's 7-Zip program, under either of its
// names, in the chosen folder itself (a trailing separator changes nothing).
bool TFrmMain::JestProgram7z(AnsiString Folder) {
    // Folder is passed by value, so dropping the separator does not touch the caller's text. One
    // separator is removed, and the loop then adds its own before the file name.
    if (!Folder.empty() && (Folder.back() == '\\' || Folder.back() == '/')) Folder.pop_back();
    for (const char* nazwa : {"7zz", "7z"})
        if (FileExists(Folder + "\\" + nazwa)) return true;
    return false;
}

bool TFrmMain::ZapiszKonfiguracje() {
    // The checks come before the first save step, so a refused save leaves the configuration in
    // memory as it was. The problems go both to the program's messages and to a message box, and
    // false tells the caller that nothing was saved.
    const AnsiString bledy = BledyKonfiguracji();
    if (!bledy.empty()) {
        DodajKomunikat(bledy, 2, false);
        TxTools::MsgBox(bledy, "Brak danych", OstrzezenieOk);
        return false;
    }
    SkIntKLVKonfig& k = *FWymiana->Konfiguracja;
    // The steps first copy the controls into the configuration in memory, skipping those that are
    // only shown. The call after the loop has to come later, or it would work with the old values.
    for (const TPowiazanie& p : FPowiazania)
        if (p.Zapisz) p.Zapisz(k);
    FWymiana->ZapiszKonfiguracje();
    // The autostart entry is written again at each save while the box is checked, so a changed
    // delay reaches it. With the box cleared the entry is removed.
    if (Kontrolka<TKLVCheckBox>("CbAutoStart")->Checked()) ZapiszAutostart();
    else UsunAutostart();
    return true;
}

void TFrmMain::ZapiszAutostart() {
    // The entry is written under the connection name, the same key that UsunAutostart and
    // OdczytajAutostart use, so the three have to agree on it.
    TAutostartOkna().Zapisz(SciezkaProgramu(), FWymiana->Konfiguracja->NazwaPolacznia,
                            FWymiana->Konfiguracja->Uzytkownik, Kontrolka<TCSpinEdit>("IleCzekac")->Value());
}

void TFrmMain::UsunAutostart() { TAutostartOkna().Usun(FWymiana->Konfiguracja->NazwaPolacznia); }

bool TFrmMain::OdczytajAutostart(int& Czekaj) {
    return TAutostartOkna().Odczytaj(FWymiana->Konfiguracja->NazwaPolacznia, Czekaj);
}
