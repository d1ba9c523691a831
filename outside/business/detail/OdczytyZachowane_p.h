#pragma once
// Private to the business-object stand-in: the reads a module runs for
// every record it reads (a record by its id, a customer's descriptions and
// addresses, a block of announced goods), kept by the lists hub from one
// record to the next. Modules come and go with every order an import
// writes; their reads stay, each query with its parameter list made and
// typed and the record keys of its columns worked out, so that the next
// record costs its statement and its rows alone.
//
// Only a text that serves every read of its kind is kept (its values are
// parameters, never literals); a kept query never limits its rows
// (SetMaxRows), which the link would not keep. A kept read is opened and
// closed within one call of its module, closed on every way out: between
// two reads it holds no cursor, and so neither a statement of the link nor,
// outside a transaction, the engine's read lock. No read runs while another
// holds the same query.
#include <map>
#include <memory>

#include "library/data/TKMQuery.h"
#include "library/data/TKMQueryCloser.h"
#include "library/data/TMOdbcLink.h"
#include "outside/business/TDmKLVElement.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace klv_detail {

struct TOdczytZachowany {
    std::unique_ptr<TKMQuery> Zapytanie;
    // The record keys of its columns, as its module last worked them out.
    std::shared_ptr<const TKLVKolumnyRekordu> Kolumny;
};

class TOdczytyZachowane {
public:
    static constexpr size_t MaksOdczytow = 64;

    // The read of ATekst, bound to ABaza's link; ANowy: made now (forward
    // only, bounded, its parameters untyped), for its module to set up. A
    // read whose link went (a new connection) is made again; all go when
    // too many are kept. The reference holds until the next call.
    TOdczytZachowany& Odczyt(TKLVBazaDanych* ABaza, const AnsiString& ATekst, bool& ANowy) {
        auto found = FOdczyty.find(ATekst);
        if (found != FOdczyty.end() &&
            found->second.Zapytanie->GetLink() == static_cast<TMCustomDBLink*>(ABaza->GetLink())) {
            ANowy = false;
            return found->second;
        }
        if (found == FOdczyty.end() && FOdczyty.size() >= MaksOdczytow) FOdczyty.clear();
        TOdczytZachowany& odczyt = FOdczyty[ATekst];
        odczyt.Zapytanie = std::make_unique<TKMQuery>(nullptr);
        odczyt.Kolumny.reset();
        ABaza->PowiazQuery(odczyt.Zapytanie.get());
        odczyt.Zapytanie->SetForwardOnly(true);
        odczyt.Zapytanie->SetBoundedResult(true);
        odczyt.Zapytanie->GetSQL()->SetText(ATekst);
        ANowy = true;
        return odczyt;
    }

    // The column names the last new record of table ATabela was given
    // (null before the first): the next new record of the table shares them
    // for as long as it gives the same names, as an import gives every
    // order the same columns under the same names, and so makes no map of
    // its own.
    std::shared_ptr<TKLVNazwyPol>& NazwyNowegoRekordu(const AnsiString& ATabela) { return FNazwyNowych[ATabela]; }

private:
    std::map<AnsiString, TOdczytZachowany> FOdczyty;
    std::map<AnsiString, std::shared_ptr<TKLVNazwyPol>> FNazwyNowych;
};

}  // namespace klv_detail
