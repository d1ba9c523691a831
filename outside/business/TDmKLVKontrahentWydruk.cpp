// What the document printout reads of a customer: its descriptions by
// kind, its address lines and its print fields behind a keyword prefix.
#include <array>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

// A missing row and a row with an empty text both come back as an empty string, so the caller
// can't tell them apart. The row read is the one with Nr 0, which AktualizujOpisKontrahenta
// writes.
AnsiString TDmKLVKontrahent::OdczytajOpisKontrahenta(TDmKLVWDWykazy* AWykazy, int AKontrId,
                                                     TKLVZnaczenieKontrOpis AZnaczenie) {
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Tekst from KontrOpis where Nr = 0 and KontrId = " + IntToStr(AKontrId) +
                        " and Znaczenie = " + IntToStr(AZnaczenie));
    q.Open();
    return q.GetEof() ? AnsiString() : q.FieldByName("Tekst")->GetAsString();
}

void TDmKLVKontrahent::AktualizujOpisKontrahenta(TDmKLVWDWykazy* AWykazy, int AKontrId,
                                                 TKLVZnaczenieKontrOpis AZnaczenie, const AnsiString& ATekst,
                                                 bool /*AFlaga*/, const AnsiString& /*AInny*/) {
    TKLVBazaDanych* db = AWykazy->BazaDanych;
    // Deleting and then inserting replaces the text whether or not a row was there before. Both
    // steps belong in the same WTransakcji call: split up, a failure between them could lose the
    // old description. An empty ATekst still leaves a row.
    db->WTransakcji([&] {
        const AnsiString id = IntToStr(AKontrId);
        db->ExecSQL("delete from KontrOpis where KontrId = " + id +
                    " and Nr = 0 and Znaczenie = " + IntToStr(AZnaczenie));
        db->ExecSQL("insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (" + id + ", " +
                    IntToStr(AZnaczenie) + ", 0, " + TxTools(ATekst).ToDBField(255) + ")");
    });
}

// "Polna", "5" and "3" give "Polna 5/3". Without a house number the flat number is dropped too,
// since it has nothing to follow. An empty street leaves a leading blank, which GenerujAdres trims
// off.
AnsiString TDmKLVKontrahent::GenerujUlicaPoStaremu(const AnsiString& AUlica, const AnsiString& ANrDomu,
                                                   const AnsiString& ANrLokalu) {
    AnsiString linia = AUlica;
    if (ANrDomu.empty()) return linia;
    linia += " " + ANrDomu;
    if (!ANrLokalu.empty()) linia += "/" + ANrLokalu;
    return linia;
}

// "Polna", "00-001", "Warszawa", "Polska", "5" and "3" give "Polna 5/3 00-001 Warszawa, Polska".
AnsiString TDmKLVKontrahent::GenerujAdres(const AnsiString& AUlica, const AnsiString& AKod, const AnsiString& AMiasto,
                                          const AnsiString& ADalej, const AnsiString& ANrDomu,
                                          const AnsiString& ANrLokalu) {
    AnsiString adres = Trim(GenerujUlicaPoStaremu(AUlica, ANrDomu, ANrLokalu));
    // The trim removes the joining blank when the code or the town is missing, and makes the whole
    // part empty when both are.
    const AnsiString miejscowosc = Trim(AKod + " " + AMiasto);
    if (!miejscowosc.empty()) adres += (adres.empty() ? "" : " ") + miejscowosc;
    if (!ADalej.empty()) adres += ", " + ADalej;
    return adres;
}

namespace {

// A keyword's name and the function that reads its value. The lambdas in the table capture
// nothing, which is what lets them convert to a plain function pointer.
struct TPoleWydrukuKontrahenta {
    const char* Nazwa;
    AnsiString (*Wartosc)(const TDmKLVKontrahent&);
};

AnsiString BezOdstepow(const AnsiString& ATekst) { return TxTools(ATekst).DelAnyChar(" "); }

bool Litera(char AZnak) { return (AZnak >= 'A' && AZnak <= 'Z') || (AZnak >= 'a' && AZnak <= 'z'); }

// The account's digits one to a box of the transfer form: an account kept
// in its international form ("PL27 1140 ...") loses its country's letters,
// which have no box, so that its 26 digits fill the form's 26.
AnsiString CyfryKonta(const AnsiString& AKonto) {
    // Blanks go first, so the letter test and the cut work on the account's real first two
    // characters: "PL27 1140" becomes "PL271140", then "271140".
    const AnsiString konto = BezOdstepow(AKonto);
    if (konto.size() > 2 && Litera(konto[0]) && Litera(konto[1])) return konto.substr(2);
    return konto;
}

// Longest first where one name begins another.
const std::array<TPoleWydrukuKontrahenta, 17> PolaWydruku = {{
    {"NaPrzelewie1", [](const TDmKLVKontrahent& k) { return k.GetNaPrzelewie1(); }},
    {"NaPrzelewie2", [](const TDmKLVKontrahent& k) { return k.GetNaPrzelewie2(); }},
    {"KodKontrahenta", [](const TDmKLVKontrahent& k) { return k.GetKodKontrahenta(); }},
    {"Kod", [](const TDmKLVKontrahent& k) { return k.GetKod(); }},
    {"Nazwa", [](const TDmKLVKontrahent& k) { return k.GetNazwa(); }},
    {"Skrot", [](const TDmKLVKontrahent& k) { return k.GetSkrot(); }},
    {"NIP", [](const TDmKLVKontrahent& k) { return k.GetNIP(); }},
    {"Ulica", [](const TDmKLVKontrahent& k) { return k.GetUlicaPoStaremu(); }},
    {"Miasto", [](const TDmKLVKontrahent& k) { return k.GetMiasto(); }},
    {"Adres",
     [](const TDmKLVKontrahent& k) {
         // Takes the bare street with the numbers passed apart, because GenerujAdres joins them
         // itself; a street that already held them would print them twice.
         return TDmKLVKontrahent::GenerujAdres(k.GetUlica(), k.GetKod(), k.GetMiasto(), AnsiString(), k.GetNrDomu(),
                                               k.GetNrLokalu());
     }},
    {"Telefon", [](const TDmKLVKontrahent& k) { return k.GetTelefon(); }},
    {"Fax", [](const TDmKLVKontrahent& k) { return k.GetFax(); }},
    {"EMail", [](const TDmKLVKontrahent& k) { return k.GetEMail(); }},
    {"Bank", [](const TDmKLVKontrahent& k) { return k.GetBank(); }},
    {"Konto", [](const TDmKLVKontrahent& k) { return k.GetKonto(); }},
    {"AKonto", [](const TDmKLVKontrahent& k) { return CyfryKonta(k.GetKonto()); }},
    // The form sets the bank's name straight before the sender's name.
    {"BKonto",
     [](const TDmKLVKontrahent& k) {
         // A customer without a bank prints nothing here, not a lone blank in front of the
         // sender's name.
         const AnsiString bank = Trim(k.GetBank());
         return bank.empty() ? bank : bank + " ";
     }},
}};

// The length is tested first, so the comparison can't start or run past the end of the text.
bool Zgodne(const AnsiString& ATekst, size_t AOd, const AnsiString& AWzor) {
    return ATekst.size() >= AOd + AWzor.size() && ATekst.compare(AOd, AWzor.size(), AWzor) == 0;
}

}  // namespace

// Matches one keyword, APrefiks followed by a name from PolaWydruku, starting at the character
// after APozycja. On a match it puts the value in AWynik and moves APozycja to the keyword's last
// character; otherwise it returns false and leaves both as they were.
bool TDmKLVKontrahent::ObsluzTekstSpecWydrukuDlaKontrahenta(const TDmKLVKontrahent* AKontrahent, AnsiString& AWynik,
                                                            const AnsiString& ATekst, int& APozycja,
                                                            const AnsiString& APrefiks,
                                                            const TDmKLVDokument* /*ADokument*/, bool /*APlatnik*/) {
    // Tested before the cast to an unsigned type: -1 would wrap round to 0 and match a keyword at
    // the very start of the text.
    if (APozycja < 0) return false;
    const size_t start = static_cast<size_t>(APozycja) + 1;
    if (!Zgodne(ATekst, start, APrefiks)) return false;
    for (const TPoleWydrukuKontrahenta& pole : PolaWydruku) {
        const AnsiString nazwa = pole.Nazwa;
        // The first fitting name wins and what follows it is not looked at. Were "Kod" listed
        // before "KodKontrahenta", the longer keyword would print the postal code and leave
        // "Kontrahenta" in the text.
        if (!Zgodne(ATekst, start + APrefiks.size(), nazwa)) continue;
        // A record the printout does not have is a customer with no data:
        // its fields print empty rather than as the keyword's letters.
        AWynik = AKontrahent != nullptr ? pole.Wartosc(*AKontrahent) : AnsiString();
        // With APozycja 4, prefix "K" and name "NIP" the keyword fills positions 5 to 8, and 4 + 1
        // + 3 gives 8.
        APozycja += static_cast<int>(APrefiks.size() + nazwa.size());
        return true;
    }
    return false;
}
