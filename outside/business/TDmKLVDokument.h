#pragma once
// The document record module: one row of Dok with its texts (TekstDok, by
// meaning), or a shop's copy of it (SklepDok, SklepTekstDok). Web-shop
// orders are documents of type 49; their texts carry the order's id in the
// web shop (meaning 16), the link to the realizing document (29) and the
// request for automatic realization (281).

#include <map>
#include <memory>
#include <vector>

#include "library/foundation/TBrlList.h"
#include "outside/business/TDmKLVElement.h"

class TDmKLVDokKursy;
class TDmKLVKontrahent;
class TDmKLVListaDokumentowBase;
class TDmKLVPozycjeDok;
class TKLVDodatkoweDaneDok;
class TKLVDokumentWalutowy;
class TKLVListaDokDoZaplaty;
class TKLVWalutyDokumentu;
class TDmKLVRozbicieDok;

// Stored codes of documents.
constexpr int KLV_TYPDOK_ZAMOWIENIE_ZE_SKLEPU = 49;
constexpr int KLV_ZNTX_ID_W_SKLEPIE = 16;
constexpr int KLV_ZNTX_DOKUMENT_REALIZUJACY = 29;
constexpr int KLV_ZNTX_REALIZUJ_AUTOMATYCZNIE = 281;
// The head office's state (Opcja1) of a web-shop order waiting for its
// realisation, which a new order from the web shop starts in.
constexpr int KLV_STAN_ZAMOWIENIA_OCZEKUJACE = 6;

class TDmKLVDokument : public TDmKLVElement {
    BRL_CLASS(TDmKLVDokument, TDmKLVElement)
    TDmKLVDokument(TComponent* AOwner, TDmKLVWDWykazy* AWykazy);
    ~TDmKLVDokument() override;

    void Odczytaj(int AId) override;
    void OdczytajKopieZeSklepu(int ASklepId, int AId, bool AZablokuj) override;
    void OtworzNowy() override;
    // Writes the row and replaces its stored texts with the module's.
    void ZapiszZmiany() override;
    // How many texts of the document and of its positions the last
    // ZapiszZmiany cut to the 255 characters a retail text holds.
    int GetObcieteTeksty() const { return FObcieteTeksty; }

    int GetTypDok() const { return GetInt("TypDok", -1); }
    void SetTypDok(int AValue) { SetInt("TypDok", AValue); }
    AnsiString GetNrDok() const { return CzyJestPole("NrDok") ? GetTekst("NrDok") : AnsiString(); }
    int GetKontrId() const { return Int("KontrId", -1); }
    void SetKontrId(int AValue) { SetInt("KontrId", AValue); }
    int GetPlatnikId() const { return Int("PlatnikId", -1); }
    // The document's external customer (the party it is issued on behalf
    // of); -1 none.
    int GetExtKontrId() const { return Int("ExtKontrId", -1); }
    void SetExtKontrId(int AValue) { SetInt("ExtKontrId", AValue); }
    // The document's number among the documents of its day, from 1.
    int GetKolejnyWDniu() const { return Int("KolejnyWDniu", 0); }
    void SetKolejnyWDniu(int AValue) { SetInt("KolejnyWDniu", AValue); }
    // The text of a meaning; empty when the document has none.
    AnsiString GetTekst(int AZnaczenie) const;
    void SetTekst(int AZnaczenie, const AnsiString& ATekst);
    using TDmKLVElement::GetTekst;
    using TDmKLVElement::SetTekst;

    // --- What the order confirmations read --------------------------------------
    // Of a loaded shop copy: its shop and its id in the shop; -1 for a
    // central document.
    int SklepId() const { return GetSklepIdKopii(); }
    int SklepDokId() const { return GetKopiaZeSklepu() ? GetId() : -1; }
    // The documents this one settles, read on first use (TDmKLVDokumentRozliczenia.cpp).
    TDmKLVListaDokumentowBase* GetDokumentyRozliczane();
    // The documents that settle this one, read on first use.
    TDmKLVListaDokumentowBase* GetDokumentyRozliczajace();
    // Three texts of print data (receipt numbers and the like) for a printout.
    AnsiString* GetDodatkoweDane() { return FDodatkoweDane; }
    // The stored additional data (computed interest, the e-invoice
    // receipt), read on first use.
    const TKLVDodatkoweDaneDok& GetDodatkoweDaneDok();
    // The document is being printed without an operator.
    bool WydrukAutomatyczny = false;
    // The printout prints the document's e-invoice receipt instead of it.
    bool WydrukUPO = false;
    // Of an invoice: 0 an ordinary one, 1 an advance invoice, 2 the final
    // invoice that settles advances.
    int GetFakturaZaliczkowa() const { return Int("FakturaZaliczkowa", 0); }
    // The flight data of a receipt's text: airline, flight number,
    // boarding card, seat, destination and the airport's code, separated
    // by ";"; false when the text holds fewer than six parts.
    static bool DekodujDaneLotu(const AnsiString& ATekst, AnsiString& ALinia, AnsiString& ANrLotu, AnsiString& AKarta,
                                AnsiString& AMiejsce, AnsiString& ACel, AnsiString& ALotnisko);
    // The evidence marks of ADokument's kind in the VAT records: "VAT_RR"
    // for a flat-rate farmer's invoice (31) and its correction (32), "FP"
    // for an invoice that replaces receipts (36), else empty.
    static AnsiString OznaczeniaTypDokV7(const TDmKLVDokument* ADokument);
    // A receipt printed as a retail sale.
    bool SprzedazDetaliczna = false;
    // What the print-kind choice reads: a zero-rated export, a document of
    // a production plan, a split payment, a calculation printed as a
    // recipe, the operation type of a safe document (-1 none).
    bool GetZerowyVAT() const { return Int("ZerowyVAT", 0) != 0; }
    bool GetDokumentZPlanuProdukcji() const { return Int("PlanProdukcjiId", -1) >= 0; }
    bool GetPlatnoscSplitPayment() const { return Int("SplitPayment", 0) != 0; }
    bool GetWydrukKalkulacjiJakoReceptura() const { return Int("WydrukJakoReceptura", 0) != 0; }
    int GetTypOperacjiSejfowej() const { return Int("TypOperacjiSejfowej", -1); }

    // --- Documents written by the order import ------------------------------
    // The positions, the rates and the shops the document is meant for, all
    // written with the document (ZapiszZmiany). A read document's positions
    // are its stored ones, read on first use.
    TDmKLVPozycjeDok* GetPozycje();
    TDmKLVDokKursy* GetKursy();
    TBrlSetOfIntegers* GetSklepIdsy() { return &FSklepIdsy; }
    // A new document without a number gets one when it is first written
    // ("ZS/" id "/" year); cleared when the caller gives the number.
    bool NadajNumer = true;

    void SetNrDok(const AnsiString& AValue) { SetTekst("NrDok", AValue); }
    AnsiString GetNrDokUzytkownika() const {
        return CzyJestPole("NrDokUzytkownika") ? GetTekst("NrDokUzytkownika") : AnsiString();
    }
    void SetNrDokUzytkownika(const AnsiString& AValue) { SetTekst("NrDokUzytkownika", AValue); }
    TDateTime GetData() const { return CzyJestPole("Data") ? TDmKLVElement::GetData("Data") : 0; }
    void SetData(TDateTime AValue) { TDmKLVElement::SetData("Data", AValue); }
    TDateTime GetDataDod() const { return CzyJestPole("DataDod") ? TDmKLVElement::GetData("DataDod") : 0; }
    void SetDataDod(TDateTime AValue) { TDmKLVElement::SetData("DataDod", AValue); }
    using TDmKLVElement::GetData;
    using TDmKLVElement::SetData;
    int GetMagId() const { return Int("MagId", -1); }
    void SetMagId(int AValue) { SetInt("MagId", AValue); }
    int GetUzId() const { return Int("UzId", -1); }
    // The cash desk and the bank account the document names; -1 none.
    int GetKasaId() const { return Int("KasaId", -1); }
    int GetKBId() const { return Int("KBId", -1); }
    void SetUzId(int AValue) { SetInt("UzId", AValue); }
    void SetPlatnikId(int AValue) { SetInt("PlatnikId", AValue); }
    int GetParam1() const { return Int("Param1", 0); }
    void SetParam1(int AValue) { SetInt("Param1", AValue); }
    void SetPoprzedniDokId(int AValue) { SetInt("PoprzedniDokId", AValue); }
    bool GetAktywny() const { return Int("Aktywny", 1) != 0; }
    void SetAktywny(bool AValue) { SetInt("Aktywny", AValue ? 1 : 0); }
    // Whether the order blocks the stock of its goods.
    bool GetZamOdbBlokujeStany() const { return Int("ZamOdbBlokujeStany", 0) != 0; }
    void SetZamOdbBlokujeStany(bool AValue) { SetInt("ZamOdbBlokujeStany", AValue ? 1 : 0); }
    void SetCenySprzedazyBrutto(bool AValue) { SetInt("CenySprzedazyBrutto", AValue ? 1 : 0); }
    bool GetCenySprzedazyBrutto() const { return Int("CenySprzedazyBrutto", 0) != 0; }
    // Purchase prices entered gross, and the retail tax taken from gross
    // retail values: flags of documents this database keeps in memory only.
    bool GetCenyZakupuBrutto() const { return Int("CenyZakupuBrutto", 0) != 0; }
    void SetCenyZakupuBrutto(bool AValue) { SetInt("CenyZakupuBrutto", AValue ? 1 : 0); }
    bool GetPodatekDetOdBrutto() const { return Int("PodatekDetOdBrutto", 0) != 0; }
    void SetPodatekDetOdBrutto(bool AValue) { SetInt("PodatekDetOdBrutto", AValue ? 1 : 0); }
    // The order's state (TKLVStatusZamOdb): 4, 5 and 7 are realised ones.
    int GetStatusZamOdb() const { return Int("StatusZamOdb", 0); }
    void SetStatusZamOdb(int AValue) { SetInt("StatusZamOdb", AValue); }
    void SetStatusPotwierdzeniaZamOdb(int AValue) { SetInt("StatusPotwierdzenia", AValue); }
    // A document that came from the web shop (Opcja2 1).
    bool GetDokZeSklepuInt() const { return Int("Opcja2", 0) != 0; }
    void SetDokZeSklepuInt(bool AValue) { SetInt("Opcja2", AValue ? 1 : 0); }
    // Whether a web-shop order holds some part of an additional delivery
    // address in its texts (meanings below).
    bool CzySaJakiesDaneKontrahentaAdresDodatkowy() const;
    // Whether the document keeps the payer's (APlatnik), respectively the
    // customer's, name or address texts for its printout.
    bool CzySaJakiesDaneKontrahentaDlaWydruku(bool APlatnik) const;
    int GetPoziomCen() const { return Int("PoziomCen", 1); }
    void SetPoziomCen(int AValue) { SetInt("PoziomCen", AValue); }
    void SetRabatProcentowy(double AValue) { SetLiczba("RabatProcentowy", AValue); }
    void SetDoZaplaty(double AValue) { SetLiczba("DoZaplaty", AValue); }
    int GetFormaPlatnosci() const { return Int("FormaPlat", -1); }
    void SetFormaPlatnosci(int AValue) { SetInt("FormaPlat", AValue); }
    void SetWalIdPlatnosci(int AValue) { SetInt("WalIdPlatnosci", AValue); }
    double GetNetto() const { return GetLiczbaLubZero("Netto"); }
    double GetPodatek() const { return GetLiczbaLubZero("Podatek"); }
    double GetRazem() const { return GetLiczbaLubZero("Razem"); }
    void SetRazem(double AValue) { SetLiczba("Razem", AValue); }
    // Sums the positions into Netto, Podatek and Brutto (and the currency
    // view's into its own); the flag is accepted for the callers' sake.
    void WysumujPozycje(bool AFlaga);

    // The currency view, made by InicjujDokumentWalutowy; null before. A
    // new view of a stored document holds its currency figures (its
    // positions' and its totals'), one of an unsaved document starts empty;
    // a view made before is kept as it is, with what was set in it. The
    // arguments are accepted for the callers' sake.
    void InicjujDokumentWalutowy(TDmKLVDokument* AWzor, bool AFlaga1, bool AFlaga2);
    TKLVDokumentWalutowy* GetDokumentWalutowy() const { return FWalutowy.get(); }
    // The code of the currency of rate slot ASlot; empty without one.
    AnsiString GetKodWaluty(int ASlot);
    // Stores the customer's (with APlatnik the payer's) name, tax number and
    // address in the document's texts for printing (meanings below).
    void NadpiszDaneKontrahentaDlaWydruku(bool APlatnik, TDmKLVKontrahent* AKontrahent);

    // Closed accounting periods (table OkresZamkniety: every date up to the
    // latest DataDo is closed). The flag outputs and inputs are accepted for
    // the callers' sake.
    static bool CzyDokumentWOkresieZamknietym(TDmKLVWDWykazy* AWykazy, TDateTime AData, bool& AOstrzezenie,
                                              bool AFlaga);
    // Moves ADate to the first day after the closed periods; false when the
    // date is not in one.
    static bool PrzesunDateNaOkresOtwarty(TDmKLVWDWykazy* AWykazy, TDateTime& AData, bool AFlaga);
    // The same two answers for a caller that read the last closed day
    // already (AKoniec, 0 when no period is closed), with the read they make.
    static const char* const ZapytanieKoncaOkresuZamknietego;  // its column: DataDo
    static bool CzyDataWOkresieZamknietym(TDateTime AData, TDateTime AKoniec);
    static bool PrzesunDateZaOkresZamkniety(TDateTime& AData, TDateTime AKoniec);

    // --- What the document printout reads (TDmKLVDokumentWydruk.cpp) ---------
    // Amounts and codes of the document as stored; 0 for one it does not
    // hold. Free amounts, parameters and options are numbered from 1.
    long double GetNettoDet() const { return Liczba("NettoDet"); }
    long double GetPodatekDet() const { return Liczba("PodatekDet"); }
    long double GetNettoMag() const { return Liczba("NettoMag"); }
    long double GetPodatekMag() const { return Liczba("PodatekMag"); }
    long double GetBrutto() const { return Liczba("Brutto"); }
    long double GetNettoUslugi() const { return Liczba("NettoUslugi"); }
    long double GetPodatekUslugi() const { return Liczba("PodatekUslugi"); }
    long double GetNettoDetUslugi() const { return Liczba("NettoDetUslugi"); }
    long double GetPodatekDetUslugi() const { return Liczba("PodatekDetUslugi"); }
    long double GetNettoMagUslugi() const { return Liczba("NettoMagUslugi"); }
    long double GetPodatekMagUslugi() const { return Liczba("PodatekMagUslugi"); }
    // The amounts per currency, held in memory (empty until filled).
    TKLVWalutyDokumentu* GetWaluty();
    // The payment term in days (0 without one).
    int GetTerminPlatnosci() const { return Int("TerminPlat", 0); }
    void SetTerminPlatnosci(int AValue) { SetInt("TerminPlat", AValue); }
    // The due date of a document of the type: the date plus the term; the
    // additional date is accepted for the callers' sake.
    static TDateTime UstalDatePlatnosci(int ATyp, TDateTime AData, TDateTime ADataDod, int ATermin) {
        (void)ATyp;
        (void)ADataDod;
        return AData + ATermin;
    }
    long double GetBruttoDet() const { return GetNettoDet() + GetPodatekDet(); }
    long double GetBruttoMag() const { return GetNettoMag() + GetPodatekMag(); }
    long double GetDoZaplaty() const { return Liczba("DoZaplaty"); }
    long double GetZaplaconoWKasie() const { return Liczba("ZaplaconoWKasie"); }
    long double GetZaplacono() const { return Liczba("Zaplacono"); }
    long double GetZaplaconoPodatek() const { return Liczba("ZaplaconoPodatek"); }
    long double GetRabatProcentowy() const { return Liczba("RabatProcentowy"); }
    long double GetKwota(int ANr) const { return Liczba("Kwota" + IntToStr(ANr)); }
    void SetKwota(int ANr, long double AValue) { SetLiczba("Kwota" + IntToStr(ANr), static_cast<double>(AValue)); }
    int GetParam(int ANr) const { return Int("Param" + IntToStr(ANr), 0); }
    int GetOpcja(int ANr) const { return Int("Opcja" + IntToStr(ANr), 0); }
    int GetStatusReklamacji() const { return Int("StatusReklamacji", 0); }
    int GetRodzajObrotuOpakowaniami() const { return Int("RodzajObrOpak", 0); }
    // How a receipt of goods settles its returnable packaging: 0 paid
    // back by the invoice that settles it, else otherwise.
    int GetJakRozliczacOpakowania() const { return Int("JakRozliczacOpakowania", 0); }
    int GetRodzajPlatnosci() const { return Int("RodzajPlatnosci", 0); }
    int GetRodzajPlatnosciBank() const { return Int("RodzajPlatnosciBank", 0); }
    int GetRodzajMW() const { return Int("RodzajMW", 0); }
    // What the document's printout names: the payment reminder's status,
    // whether the shop network settles it, the bank and plain payment
    // types, the payment type of its fiscal print.
    // The document this one follows (negative: none) and the purchase
    // kind of a purchase.
    int GetPoprzedniDokId() const { return Int("PoprzedniDokId", -1); }
    // Of a shop copy: the shop's id of its user; -1 none.
    int GetSklepUzId() const { return GetKopiaZeSklepu() ? GetUzId() : -1; }
    // Of a shop copy: the shop's id of its warehouse; -1 none.
    int GetSklepMagId() const { return GetKopiaZeSklepu() ? GetMagId() : -1; }
    // Of a shop copy: the shop's ids of its cash desk and its bank account;
    // -1 none.
    int GetSklepKasaId() const { return GetKopiaZeSklepu() ? GetKasaId() : -1; }
    int GetSklepKBId() const { return GetKopiaZeSklepu() ? GetKBId() : -1; }
    int GetRodzajZakupu() const { return Int("RodzajZakupu", 0); }
    // The documents that follow this one (a purchase's conversion document
    // among them), as the caller registered them; not owned.
    const std::vector<TDmKLVDokument*>& GetDokumentyNastepne() const { return FNastepne; }
    void DodajDokumentNastepny(TDmKLVDokument* ADokument) { FNastepne.push_back(ADokument); }
    int GetStatusWezwaniaDoZaplaty() const { return Int("StatusWezwania", 0); }
    bool GetRozliczenieSieciowe() const { return Int("RozliczenieSieciowe", 0) != 0; }
    int GetTypPlatnosciBank() const { return Int("TypPlatnosciBank", 0); }
    int GetTypPlatnosci() const { return Int("TypPlatnosci", 0); }
    int GetTypPlatnosciRavencol() const { return Int("TypPlatnosciRavencol", 0); }
    // How a return stands to its receipt (NazwaInterpretacjiZwrotu) and a
    // production plan's state (NazwaStatusuPlanuProdukcji).
    int GetInterpretacjaZwrotu() const { return Int("InterpretacjaZwrotu", 0); }
    int GetStatusPlanuProdukcji() const { return Int("StatusPlanuProdukcji", 0); }
    // The code of the payment currency; the home currency's code when the
    // document is paid in it.
    AnsiString GetKodWalutyPlatnosci() const;
    // The sale kind of a sale document and the purchase type of a purchase
    // document (0 when not stored).
    int GetRodzajSprzedazy() const { return Int("RodzajSprzedazy", 0); }
    int GetTypZakupu() const { return Int("TypZakupu", 0); }
    // The sale's contract and customer-account kinds, its sale type and the
    // customer's sale type, and whether it is an instalment invoice; the
    // names come from TKLVNazwyDokumentu.h (0 when not stored).
    // The version of the issuer's data the document was issued with
    // (TKLVHistoryczneDaneKontrahenta.h); 0 when not kept. A shop's copy
    // names the shop's version.
    int GetDaneWystId() const { return GetKopiaZeSklepu() ? 0 : Int("DaneWystId", 0); }
    int GetSklepDaneWystId() const { return GetKopiaZeSklepu() ? Int("DaneWystId", 0) : 0; }
    // The customer that issues the documents of the document's warehouse;
    // -1 when the warehouse names none.
    int WystawcaDokumentuPoMagId() const;
    int GetRodzajKontraktu() const { return Int("RodzajKontraktu", 0); }
    int GetRodzajRachunkuKlienta() const { return Int("RodzajRachunkuKlienta", 0); }
    int GetTypSprzedazy() const { return Int("TypSprzedazy", 0); }
    int GetTypSprzedazyKlienta() const { return Int("TypSprzedazyKlienta", 0); }
    bool GetFakturaRatalna() const { return Int("FakturaRatalna", 0) != 0; }
    // How the e-invoice went to the tax office's system: its sending status
    // and kind (0 when not stored), and when it was issued there (0: never).
    int GetStatusWysylkiDoKSeF() const { return Int("StatusWysylkiKSeF", 0); }
    int GetRodzajWysylkiDoKSeF() const { return Int("RodzajWysylkiKSeF", 0); }
    TDateTime GetDataWystKSeF() const {
        return CzyJestPole("DataWystKSeF") ? TDmKLVElement::GetData("DataWystKSeF") : 0;
    }
    // The payment currency; negative: the home currency.
    int GetWalIdPlatnosci() const { return Int("WalIdPlatnosci", -1); }
    TDateTime GetDataPom() const { return CzyJestPole("DataPom") ? TDmKLVElement::GetData("DataPom") : 0; }
    bool CzyZainicjowanoDokumentWalutowy() const { return FWalutowy != nullptr; }
    // What has been paid for the document so far, and the VAT of it: the
    // stored payment figures (the flag is accepted for the callers' sake).
    long double PoliczIleDotychczasZaplacono(bool AFlaga) const;
    long double PoliczIleDotychczasZaplaconoVat(bool AFlaga) const;
    // The documents still to pay that the document lists (an interest
    // note's); made empty on first use.
    bool CzyJestListaDokDoZaplaty() const { return FDoZaplaty != nullptr; }
    TKLVListaDokDoZaplaty* GetListaDokDoZaplatyWgWalut();
    // The VAT breakdown, made from the positions on first use.
    TDmKLVRozbicieDok* GetRozbicie();
    // Stores one text of a document's record (replacing the one of that
    // meaning) in the caller's transaction when one is open; the flag is
    // accepted for the callers' sake.
    static void AktualizujTekstDokumentu(TDmKLVWDWykazy* AWykazy, int ADokId, int AZnaczenie, const AnsiString& ATekst,
                                         bool AFlaga);

    // --- What the purchase, restaurant and commission printouts read --------
    // A flat-rate farmer's VAT invoice. Column FakturaVatRR holds 0 for
    // none, 1 for one in the current form, 2 for one in the earlier form:
    // ABiezacyWzor asks for the current form only, false for either.
    bool CzyFakturaVatRR(bool ABiezacyWzor) const;
    void SetFakturaVatRR(int AValue) { SetInt("FakturaVatRR", AValue); }
    // The shop and its id of the shop copy this document follows; -1 none.
    int GetPoprzedniSklepId() const { return Int("PoprzedniSklepId", -1); }
    int GetPoprzedniSklepDokId() const { return Int("PoprzedniSklepDokId", -1); }
    // A replica (type 65) stands for the document its previous-document id
    // names: read on first use and owned; null for other types or without
    // one.
    TDmKLVDokument* GetReplikaWskazywana();
    int GetParam2() const { return Int("Param2", 0); }
    void SetParam2(int AValue) { SetInt("Param2", AValue); }
    void SetRodzajZakupu(int AValue) { SetInt("RodzajZakupu", AValue); }
    void SetTypZakupu(int AValue) { SetInt("TypZakupu", AValue); }
    // The rate a rate document (type 39) records, kept in its amount 10.
    long double GetKurs10() const { return GetKwota(10); }
    // Of a bank document: 2 a commission, else interest.
    int GetTypRozrachunkuBank() const { return Int("TypRozrachunkuBank", 0); }
    // How a restaurant's document prints its positions: 0 as they are,
    // 2 folded into the services of kind 1, any other into those of kind 0.
    int TrybUslugGastro = 0;

protected:
    AnsiString Tabela() const override { return "Dok"; }
    AnsiString PoleId() const override { return "DokId"; }
    AnsiString TabelaKopiiZeSklepu() const override { return "SklepDok"; }

private:
    void WczytajTeksty(const AnsiString& ASQL);

    long double Liczba(const AnsiString& ANazwa) const { return GetLiczbaLubZero(ANazwa); }
    int Int(const AnsiString& ANazwa, int ADomyslna) const { return GetIntLubDomyslna(ANazwa, ADomyslna); }
    void ZapiszSklepy();

    std::map<int, AnsiString> FTeksty;
    bool FTekstyZmienione = false;
    int FObcieteTeksty = 0;
    std::unique_ptr<TDmKLVPozycjeDok> FPozycje;
    std::unique_ptr<TDmKLVDokKursy> FKursy;
    std::unique_ptr<TKLVDokumentWalutowy> FWalutowy;
    TBrlSetOfIntegers FSklepIdsy{100};
    std::unique_ptr<TDmKLVListaDokumentowBase> FRozliczane;
    std::unique_ptr<TDmKLVListaDokumentowBase> FRozliczajace;
    std::vector<TDmKLVDokument*> FNastepne;
    AnsiString FDodatkoweDane[3];
    std::unique_ptr<TKLVDodatkoweDaneDok> FDodatkoweDaneDok;
    std::shared_ptr<TKLVListaDokDoZaplaty> FDoZaplaty;
    std::shared_ptr<TKLVWalutyDokumentu> FWaluty;
    std::shared_ptr<TDmKLVRozbicieDok> FRozbicie;
    std::unique_ptr<TDmKLVDokument> FReplika;
};

// Meanings of the document texts that hold the print data of the customer
// and of the payer: name, tax number, street with house number, postal code
// with city.
constexpr int KLV_ZNTX_WYDRUK_KONTRAHENT = 201;
constexpr int KLV_ZNTX_WYDRUK_PLATNIK = 211;
// Meanings of a web-shop order's additional address: name, street, house
// number, flat number, postal code, town.
constexpr int KLV_ZNTX_ADRES_DODATKOWY = 188;
constexpr int KLV_ZNTX_ADRES_DODATKOWY_ILOSC = 6;
