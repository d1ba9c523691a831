// The delivery and invoice data of an order as additional addresses of its
// customer, each under the label that the customers list gives its group,
// so that every order updates the same address; the delivery data also
// fill the customer's shipping descriptions.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDaneLogistyczne.h"

namespace {

constexpr int KLV_OPIS_ILE_ADRESOW = 61;

// Field kinds of an additional address.
constexpr int KLV_ADRES_ETYKIETA = 1;
constexpr int KLV_ADRES_ULICA = 2;
constexpr int KLV_ADRES_KOD = 3;
constexpr int KLV_ADRES_MIASTO = 4;
constexpr int KLV_ADRES_KOMENTARZ = 8;
constexpr int KLV_ADRES_WOJEWODZTWO = 10;
constexpr int KLV_ADRES_POWIAT = 11;
constexpr int KLV_ADRES_GMINA = 12;
constexpr int KLV_ADRES_POCZTA = 13;
constexpr int KLV_ADRES_NR_DOMU = 14;
constexpr int KLV_ADRES_NR_LOKALU = 15;
constexpr int KLV_ADRES_ODBIORCA = 16;

}  // namespace

void XmlImport::ZapiszAdres(TDmKLVKontrahent* K, const TQXmlNode* Wezel, bool Dostawa) {
    // An address the file leaves out or marks unchanged stays as it is.
    if (!Wezel) return;
    if (const TQXmlNode* bezZmian = Wezel->getNodePtr("bez_zmian"); bezZmian && bezZmian->getValue() == "Y") return;
    // The customer's additional address named as the group, if it has one.
    const AnsiString etykieta = Dostawa ? NazwaDanychDostawy : NazwaDanychFaktury;
    const int ile = klv_import::Calkowita(K->GetOpisy(KLV_OPIS_ILE_ADRESOW));
    int nr = -1;
    for (int i = 0; i < ile; ++i)
        if (K->GetPoleAdresu(i, KLV_ADRES_ETYKIETA) == etykieta) {
            nr = i;
            break;
        }
    if (nr < 0) {
        const int nowaIlosc = ile < 0 ? 1 : ile + 1;
        K->SetOpisy(KLV_OPIS_ILE_ADRESOW, IntToStr(nowaIlosc));
        nr = nowaIlosc - 1;
        K->SetPoleAdresu(nr, KLV_ADRES_ETYKIETA, etykieta);
    }
    // The house and flat numbers, given apart or inside the street.
    bool ulicaPodana = false;
    const TQXmlNode* nrDomu = Wezel->getNodePtr("numer_domu");
    const TQXmlNode* nrLokalu = Wezel->getNodePtr("numer_lokalu");
    // Every element of the group into its address field.
    for (int i = 0; i < Wezel->getCount(); ++i) {
        TQXmlNode e;
        if (!Wezel->getNode(i, e)) continue;
        const AnsiString& n = e.getName();
        const AnsiString& v = e.getValue();
        if (n == "miasto") {
            K->SetPoleAdresu(nr, KLV_ADRES_MIASTO, v);
        } else if (n == "ulica") {
            if (!ulicaPodana) K->SetPoleAdresu(nr, KLV_ADRES_ULICA, nrDomu ? v + " " + nrDomu->getValue() : v);
        } else if (n == "nazwa_ulicy") {
            K->SetPoleAdresu(nr, KLV_ADRES_ULICA, v);
            ulicaPodana = true;
            if (nrDomu) K->SetPoleAdresu(nr, KLV_ADRES_NR_DOMU, nrDomu->getValue());
            if (nrLokalu) K->SetPoleAdresu(nr, KLV_ADRES_NR_LOKALU, nrLokalu->getValue());
        } else if (n == "wojewodztwo") {
            K->SetPoleAdresu(nr, KLV_ADRES_WOJEWODZTWO, v);
        } else if (n == "powiat") {
            K->SetPoleAdresu(nr, KLV_ADRES_POWIAT, v);
        } else if (n == "gmina") {
            K->SetPoleAdresu(nr, KLV_ADRES_GMINA, v);
        } else if (n == "kod_pocztowy") {
            K->SetPoleAdresu(nr, KLV_ADRES_KOD, v);
        } else if (n == "poczta") {
            K->SetPoleAdresu(nr, KLV_ADRES_POCZTA, v);
        } else if (!Dostawa) {
            if (n == "komentarz") K->SetPoleAdresu(nr, KLV_ADRES_KOMENTARZ, v);
        } else if (n == "nazwa_odbiorcy") {
            K->SetPoleAdresu(nr, KLV_ADRES_ODBIORCA, v);
        } else if (n == "osoba_kontaktowa") {
            K->SetOpisy(71, v);
        } else if (n == "kod_kraju") {
            K->SetOpisy(70, v);
        } else if (n == "rodzaj_dostawy") {
            Wykazy->GetDaneLogistyczne()->DodajRodzajWysylkiJesliNieIstnieje(v);
            K->SetOpisy(63, v);
        } else if (n == "kurier_dostawy") {
            const AnsiString kurier = Trim(v);
            Wykazy->GetDaneLogistyczne()->DodajKurieraJesliNieIstnieje(kurier);
            K->SetOpisy(64, kurier);
        } else if (n == "koszt_dostawy") {
            K->SetOpisy(68, FloatToStr(klv_import::LiczbaZPliku(n, v)));
        } else if (n == "czy_pobranie") {
            K->SetOpisy(65, v == "Y" ? "1" : "0");
        } else if (n == "nr_rozliczeniowy") {
            K->SetOpisy(66, v);
        } else if (n == "telefon_kontaktowy") {
            K->SetOpisy(72, v);
        } else if (n == "email_kontaktowy") {
            K->SetOpisy(73, v);
        }
    }
}
