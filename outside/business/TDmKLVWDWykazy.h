#pragma once
// The hub of the business objects: one per connection. Every record module
// and list module is created with it and reaches the database through its
// database session; it holds the retail configuration (the numbered
// parameters of table Parametr and the flags derived from them) and the
// goods buffer.

#include <memory>

#include "library/foundation/TBrlList.h"
#include "platform/SysUtils.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TDmKLVDrukarka;
class TKLVBazaDanych;
class TKLVBuforTowarow;
class TKLVDaneLogistyczne;
class TMCfgParam;
class TMConfig;
struct TKLVBiblioteki;
namespace klv_detail {
class TOdczytyZachowane;
class TZapytaniaWstawiania;
}  // namespace klv_detail

// The protection of customer data from changes by imports.
struct TKLVUstawieniaKontrahentow {
    bool ChronDostawcow = false;
    bool ChronOdbiorcow = false;
    bool ChronProducentow = false;
};

class TDmKLVWDWykazy : public TComponent {
    BRL_CLASS(TDmKLVWDWykazy, TComponent)
    // Neither the descriptor nor the session nor a given buffer is owned;
    // without a buffer the hub makes its own on first use.
    TDmKLVWDWykazy(TComponent* AOwner, TKLVBiblioteki* ABiblioteki, TKLVBazaDanych* ABazaDanych,
                   TKLVBuforTowarow* ABuforTowarow);
    ~TDmKLVWDWykazy() override;

    // The connection of every business object of this hub.
    TKLVBazaDanych* BazaDanych;
    TKLVBiblioteki* Biblioteki;
    // The goods buffer (see GetBuforTowarow); null until first needed when
    // the hub was given none.
    TKLVBuforTowarow* BuforTowarow;
    TKLVBuforTowarow* GetBuforTowarow();

    // --- The retail configuration ----------------------------------------
    // Loads the numbered parameters and the flags below from the database.
    void WczytajKonfiguracje();
    // Parameter ANr of the loaded configuration. A parameter the database
    // does not hold is, with ADomyslnyGdyBrak, an empty one (its integer
    // value 0), added to the set; else EKLVExceptionBase.
    TMCfgParam* Parametr(int ANr, bool ADomyslnyGdyBrak);
    // Whether the print templates' fuel-station ("_PTRL") and restaurant
    // ("_GASTRO") variants apply to this installation.
    bool WariantyStacjiPaliw = false;
    bool WariantyGastro = false;
    // Whether a parameter of the retail configuration changed in the
    // database after AOd.
    static bool SprawdzWBazieCzyZmienionoKonfiguracje(TKLVBazaDanych* ABazaDanych, TDateTime AOd);
    // Flags of the configuration, set by WczytajKonfiguracje.
    bool RozszerzonaObslugaZamowien = false;  // extended handling of customer orders
    bool ChronStalychKlientow = false;        // regular customers' data is protected
    bool WystawcaWgMagazynu = false;          // some warehouse names the issuer of its documents
    bool TrybCentrali = false;                // the database is a retail network's head office

    // --- The goods buffer ----------------------------------------------------------
    // The arguments (a progress flag, a limit) are accepted for the callers'
    // sake; the buffer always loads every goods.
    void WczytajWszystkieTowaryDoBufora(bool APokazPostep, int ALimit);
    void WczytajZmienioneTowaryDoBufora(bool APokazPostep);

    // --- What the order import asks of the hub ----------------------------------
    // Whether the database's shop belongs to a network of shops (retail
    // parameter 107 not 0); the outputs and the flag are accepted for the
    // callers' sake.
    bool CzySklepWSieci(int& ALiczba1, int& ALiczba2, bool AFlaga);
    // The logged-in user's default warehouse (Uzytkownik.MagId), else the
    // first warehouse; -1 without any.
    int DomyslnyMagazynUzytkownika(bool AFlaga);
    // The home currency: the first currency with code PLN, else 1.
    int GetWalIdWalutyDomyslnej();
    bool CzyDomyslnaWaluta(int AWalId);
    // Two ids of one currency, or of currencies with the same code.
    bool CzyWalutyTakieSame(int AWalId1, int AWalId2);

    // --- What the order import's customers ask of the hub -----------------------
    // Set by the retail configuration (all off in the stand-in).
    TKLVUstawieniaKontrahentow UstawieniaKontrahentow;
    // The logistics dictionary, made on first use and owned by the hub.
    TKLVDaneLogistyczne* GetDaneLogistyczne();

    // --- Helpers -------------------------------------------------------------
    // The ids as an SQL list for "in (...)": "(1,2,3)" in ascending order;
    // "(-1)" for an empty set, which matches no record.
    static AnsiString SpiszIdsyDoSQL(const TBrlSetOfIntegers& AIdsy);

    // --- Printing (TDmKLVWDWykazyWydruk.cpp) -------------------------------------
    // The printer module, made on first use and owned by the hub.
    TDmKLVDrukarka* GetDmDrukarka();
    // Whether a document can be printed straight into a PDF file: the
    // session sets it at its start from whether the system has printers.
    bool CzyWydrukBezposredniDoPDFDostepny() const { return FWydrukDoPDF; }
    void SetWydrukBezposredniDoPDF(bool AValue) { FWydrukDoPDF = AValue; }
    // The shop serves air travellers: receipts carry flight data.
    bool ObslugaLotow = false;
    // The multi-row inserts' statements kept from one document to the next.
    klv_detail::TZapytaniaWstawiania* GetZapytaniaWstawiania();
    // The record modules' reads kept from one record to the next.
    klv_detail::TOdczytyZachowane* GetOdczytyZachowane();

private:
    std::shared_ptr<TDmKLVDrukarka> FDrukarka;
    bool FWydrukDoPDF = false;
    std::unique_ptr<TMConfig> FKonfiguracja;
    std::unique_ptr<TKLVBuforTowarow> FWlasnyBufor;
    int FWalIdDomyslnej = 0;
    std::unique_ptr<TKLVDaneLogistyczne> FDaneLogistyczne;  // 0: not read yet
    std::unique_ptr<klv_detail::TZapytaniaWstawiania> FZapytaniaWstawiania;
    std::unique_ptr<klv_detail::TOdczytyZachowane> FOdczytyZachowane;
};
