#pragma once
// The database session of the retail packages: one connection to a retail
// database (SQLite or PostgreSQL over ODBC), chosen by name from the user's
// connections file (TKLVPolaczenia.h), with what every retail package does
// through it:
// - configuration sections stored in the database (table KonfigParametr):
//   loading a section makes the parameter set hold exactly the stored
//   parameters, saving one makes the stored section hold exactly the given
//   parameters, so a list that shrank leaves nothing of its former pieces;
// - the session's one transaction;
// - statements without a result (ExecSQL) and the binding of the library's
//   queries (PowiazQuery), both on the connection of the business objects;
// - the server's time.
//
// Statements are written in the retail server's dialect; the session adapts
// every one of them to its engine through the link's OnQuery hook
// (TKLVDialektSQL.h). PostgreSQL connections set client_encoding WIN1250 and
// standard_conforming_strings on, which the library's literals and texts
// rely on, and fetch large results through a cursor in pieces.
//
// A password comes only from the connections file; it never appears in a
// message, a log line or the connect string the link keeps.
//
// One thread at a time.

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "outside/connection/TKLVDialektSQL.h"
#include "outside/connection/TKLVUprawnienia.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

class TComponent;
class TKMQuery;
class TMConfig;
class TMOdbcLink;
struct TKLVPolaczenie;
class TLabel;
class TWinControl;

constexpr int KLV_SERWER_SQLITE = 1;
constexpr int KLV_SERWER_POSTGRESQL = 3;

// One value of a record insert: what its statement literal would say.
struct TKLVWartoscWstawiana {
    enum class TRodzaj { Null, Tekst, Liczba };
    TRodzaj Rodzaj = TRodzaj::Null;
    // A text as it is (a date-time in the form its literal has); a number as
    // its literal writes it.
    AnsiString Tekst;
};

class TKLVBazaDanych {
public:
    // The module number of the program that opens the session, its version
    // text and options (none defined; pass 0).
    TKLVBazaDanych(int ANrModulu, const AnsiString& AWersjaProgramu, int AOpcje);
    ~TKLVBazaDanych();
    TKLVBazaDanych(const TKLVBazaDanych&) = delete;
    TKLVBazaDanych& operator=(const TKLVBazaDanych&) = delete;

    // The program's first call: makes the localized-string database of the
    // library available (the user texts default to Polish without one).
    static void LangInit();
    // The name of the user's default connection. A new user (no
    // connections file yet) gets a file with one connection to the demo
    // SQLite database, which becomes the default. EKLVExceptionBase when the
    // file cannot be read or names no default.
    static AnsiString WczytajDomyslnePolaczenie();

    // The retail product's look on a form of a program that shows windows,
    // in one of its window substyles. This package stays window-free: the
    // look is what that program puts in Wyglad; without one the form keeps
    // the library's own look.
    static void ZastosujNowyWygladKontrolek(TComponent* AForma, int APodstyl);
    using TWyglad = std::function<void(TComponent* AForma, int APodstyl)>;
    static TWyglad Wyglad;

    // Connects to the named connection. There is no login dialog here: the
    // user comes from AUzytkownik, else from the connection's own entry;
    // the password, when the engine needs one, only from the connections
    // file. AOpcje and APokazBledy are accepted for the callers' sake.
    // Returns whether the connection is active.
    bool Polacz(const AnsiString& ANazwaPolaczenia, int AOpcje, const AnsiString& AUzytkownik, const AnsiString& AHaslo,
                bool APokazBledy);
    // Connects without any dialog; AIdentyfikator is the login of a user of
    // the retail database (empty: the connection's user, else the first
    // user). Raises EKLVExceptionBase for an unknown connection, a
    // database that cannot be reached, a database without the retail
    // schema or an unknown user; the session stays disconnected then.
    void PolaczBezOkna(const AnsiString& ANazwaPolaczenia, const AnsiString& AIdentyfikator, bool APokazBledy);
    bool GetPolaczenieAktywne() const;
    // Whether the connection still answers: one cheap statement. A server
    // restarted or gone leaves a connection that looks open and fails at its
    // first statement; a caller that keeps one across long pauses asks
    // first. Never raises; AWyjatek gets the failure's text.
    bool CzyPolaczenieOdpowiada(AnsiString* AWyjatek = nullptr);
    // Whether an error raised by a statement of this session is a fault of
    // the link rather than of the data (TKLVRodzajBleduBazy.h).
    bool CzyAwariaPolaczenia(const Exception& AWyjatek) const;
    // Rolls back an open transaction and disconnects; nothing when not
    // connected.
    void Odlacz();

    // --- What the session knows of its connection (set at connect) ---------
    AnsiString NazwaPolaczenia;  // the connection's name in the connections file
    AnsiString Uzytkownik;       // the login of the user logged in
    int UzId = -1;               // that user's id in the retail database
    AnsiString NrSeryjny;        // the installation's serial number text
    AnsiString PlikBazy;         // sqlite: the database file; else empty
    TKLVSilnik GetSilnik() const { return FSilnik; }
    // The kind of server, as the retail statements choose their dialect by
    // it: KLV_SERWER_POSTGRESQL for PostgreSQL, KLV_SERWER_SQLITE for
    // SQLite. Both engines take either form once adapted, so a caller may
    // set it to run the other form.
    int RodzajSerwera = 0;
    int GetNrModulu() const { return FNrModulu; }
    const AnsiString& GetWersjaProgramu() const { return FWersjaProgramu; }
    // The retail product's program folder: the folder of the running program.
    static AnsiString KatalogProgramu();
    // The language of the retail product's texts and templates (the name of
    // a language sub-folder of its "Dokumenty"); empty: the common folder.
    // Set once at start-up, read without a lock.
    static AnsiString DefaultLang;

    // --- The retail product's windows ----------------------------------------------
    // The scaling of the retail windows, from the window side of the
    // package: defined in window/TKLVBazaDanychOkna.cpp, which only the
    // window module links, so a window-free program that called one would
    // not link at all. (The look itself is ZastosujNowyWygladKontrolek.)
    //
    // Whether the retail windows are scaled, and by AMnoznik / ADzielnik:
    // SkalowanieOkien when both are set and differ, else the screen's
    // density against the 96 pixels per inch the windows are laid out at.
    static bool CzySkalowanieOkien(int& AMnoznik, int& ADzielnik);
    struct TSkalowanieOkien {
        int Mnoznik = 0;
        int Dzielnik = 0;
    };
    static TSkalowanieOkien SkalowanieOkien;
    // The right-justified labels below AOkno that size themselves, each
    // with that switched off: a window scales their bounds as laid out,
    // and switching it back on (WlaczAutoSize...) fits each to its scaled
    // text from the scaled right edge.
    static std::vector<TLabel*> WylaczAutoSizeLabelkomRownanymDoPrawej(TWinControl* AOkno);
    static void WlaczAutoSizeLabelkomRownanymDoPrawej(const std::vector<TLabel*>& ALabelki);
    // After the window's size changed: its controls are repainted, so
    // that what the look paints along the edges follows them.
    static void OdswiezKontrolkiPoResize(TWinControl* AOkno);

    // --- Configuration sections ---------------------------------------------
    // AKonfiguracja's parameters are replaced by the stored ones of the
    // section, in stored order, with names and texts and Tag 0; none when
    // the section does not exist. Section names are exact. A stored row whose
    // name the parameter set refuses is skipped and reported through
    // OnOstrzezenie; a second row of one name is skipped silently.
    void WczytajKonfiguracje(TMConfig* AKonfiguracja, const AnsiString& ASekcja);
    // A section's rows, name and value, in their order.
    using TWierszeKonfiguracji = std::vector<std::pair<AnsiString, AnsiString>>;
    // Several sections in one statement, each set exactly as the read of its
    // section alone fills it (a null set is left out; no set twice). A
    // section may come with rows in place of a set: they are replaced by
    // the names and values such a set would hold, in its order, for a
    // caller that only looks values up and needs no parameter objects
    // (a hundred of them, each named and indexed, took a tenth of a load).
    struct TSekcjaDoWczytania {
        TMConfig* Konfiguracja;
        AnsiString Sekcja;
        TWierszeKonfiguracji* Wiersze = nullptr;
    };
    void WczytajKonfiguracje(const std::vector<TSekcjaDoWczytania>& ASekcje);
    // The stored section is replaced by AKonfiguracja's parameters (the
    // empty set removes it). Runs inside the session's transaction when
    // one is open, else in one of its own.
    void ZapiszKonfiguracje(TMConfig* AKonfiguracja, const AnsiString& ASekcja);
    // Several sections in one delete and as few inserts as their rows take,
    // each stored exactly as the save of its section alone stores it (a null
    // set is left out; no section twice). Nothing is stored when a value is
    // too long for any of them. A section may come as its rows, name and
    // value, in place of a set: stored as a set of those parameters in that
    // order would be, for a caller whose names are its own and need no set
    // to check them.
    struct TSekcjaDoZapisu {
        TMConfig* Konfiguracja;
        AnsiString Sekcja;
        const TWierszeKonfiguracji* Wiersze = nullptr;
    };
    void ZapiszKonfiguracje(const std::vector<TSekcjaDoZapisu>& ASekcje);

    // --- Transaction ------------------------------------------------------------
    // EMDataError from the link when not connected or already inside one.
    void StartTransakcji();
    void KoniecTransakcji();
    // Nothing outside a transaction; never raises.
    void WycofTransakcji();
    bool GetCzyWTransakcji() const;
    // Runs AKrok inside the open transaction, or else in one of its own:
    // committed when AKrok returns, rolled back when it raises (and the
    // exception passed on). Inside an open one, its owner decides.
    void WTransakcji(const std::function<void()>& AKrok);

    // --- Statements -----------------------------------------------------------------
    // One statement without a result, in the retail dialect; raises on error.
    void ExecSQL(const AnsiString& ASQL);
    // Binds AQuery to the session's connection; done before its SQL is set.
    void PowiazQuery(TKMQuery* AQuery);
    // A forward-only read of ASQL, in the retail dialect, handed to ACzytaj
    // open and closed after it (also when it raises). For a text that the
    // session reads again and again (the configuration's reads at every
    // load): its query, with the query's fields and the text's parse, is
    // kept from one read to the next on the session's link, where a query
    // of its own each time made them anew. Not within a read of the same
    // text.
    void CzytajZachowane(const AnsiString& ASQL, const std::function<void(TKMQuery&)>& ACzytaj);
    // The database server's current local date and time.
    TDateTime PobierzCzasSerwera();

    // --- New ids ---------------------------------------------------------------------
    // Inserts one row into ATabela under a new id in its integer key column
    // AKolumnaId and returns the id. AKolumny and AWartosci are the other
    // columns and their literals, ", "-joined (both empty for none). The id
    // is one no other writer can take at the same time: on SQLite the
    // table's own row id (the key column is its alias), given under the
    // database's write lock; on PostgreSQL the next value of the key's
    // sequence, and when another writer stored that id without the
    // sequence, the sequence is moved past the largest id and the insert
    // tried again. Any other failure of the insert (another unique key among
    // them) is raised as it came.
    int WstawZNowymId(const AnsiString& ATabela, const AnsiString& AKolumnaId, const AnsiString& AKolumny,
                      const AnsiString& AWartosci);
    // The same with the values bound: AKolumny and AWartosci pair up. The
    // statement of a table's columns and value kinds is prepared once per
    // connection and kept; each value goes as the text of its literal and is
    // stored as the literal stores it (a date-time as the text it is, never
    // with the milliseconds a bound date-time gets on SQLite).
    int WstawZNowymId(const AnsiString& ATabela, const AnsiString& AKolumnaId, const std::vector<AnsiString>& AKolumny,
                      const std::vector<TKLVWartoscWstawiana>& AWartosci);
    // The sequence that gives the ids of a key on PostgreSQL; the schema
    // creates one for each table keyed by a single integer column.
    static AnsiString NazwaSekwencji(const AnsiString& ATabela, const AnsiString& AKolumnaId);

    // --- The user's rights -----------------------------------------------------
    // A fresh copy of the logged-in user's rights, the caller's to free.
    std::unique_ptr<TKLVUprawnienia> GetUprawnienia() const { return std::make_unique<TKLVUprawnienia>(Uprawnienia); }
    TKLVUprawnienia Uprawnienia;
    // The session's working mode as the rights rules read it (0: none set).
    int TrybPracy = 0;

    // Where the session reports what it skipped or mended on its own; the
    // exchange program logs it as a warning. Unset: nothing is reported.
    std::function<void(const AnsiString&)> OnOstrzezenie;

    // The link itself, for the retail packages; null before the first connect.
    TMOdbcLink* GetLink() const { return FLink.get(); }

private:
    void Polacz(const TKLVPolaczenie& APolaczenie, const AnsiString& AIdentyfikator);
    void SprawdzSchemat();
    void UstalUzytkownika(const AnsiString& AIdentyfikator, const AnsiString& ADomyslny);
    // Reports a stored row skipped for its name.
    void PominietoNazwe(const AnsiString& ANazwa, const AnsiString& ASekcja);
    // The text of WstawZNowymId's statement with the values bound.
    AnsiString TekstWstawienia(const AnsiString& ATabela, const AnsiString& AKolumnaId,
                               const std::vector<AnsiString>& AKolumny,
                               const std::vector<TKLVWartoscWstawiana>& AWartosci) const;

    int FNrModulu;
    AnsiString FWersjaProgramu;
    TKLVSilnik FSilnik = TKLVSilnik::Sqlite;
    std::unique_ptr<TMOdbcLink> FLink;
    // The kept record inserts by the shape of their statement (table, key,
    // columns, which values are the empty text or a number), on FLink
    // (declared after it, so they go first): emptied before the link is made
    // again.
    std::map<AnsiString, std::unique_ptr<TKMQuery>> FWstawienia;
    // The kept reads by text (CzytajZachowane), on FLink in the same way.
    std::map<AnsiString, std::unique_ptr<TKMQuery>> FOdczyty;
};
