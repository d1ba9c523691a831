/*
 * Hands out goods codes by counting up from the number stored for a configuration in
 * NumeracjaKodow. GenerujKodWlasny reads the range, tries numbers until no Towar row has the code,
 * and writes back the number to start from next time. It writes that number even when no code was
 * found.
 */
#include "outside/business/TDmKLVListaKodowWazonych.h"

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/TKLVBazaDanych.h"

TDmKLVListaKodowWazonych::TDmKLVListaKodowWazonych(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool /*AFlaga*/)
    : TComponent(AOwner), FWykazy(AWykazy) {}

AnsiString TDmKLVListaKodowWazonych::GenerujKodWlasny(int AKonfiguracja) {
    TKLVBazaDanych* db = FWykazy->BazaDanych;
    const AnsiString konfig = IntToStr(AKonfiguracja);
    AnsiString prefiks = "U";
    int nastepny = 1, ostatni = 99999, dlugosc = 5;
    bool jest = false;
    {
        TKMQuery q(nullptr);
        db->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText("select Prefiks, Nastepny, Ostatni, Dlugosc from NumeracjaKodow where Konfig = " + konfig);
        q.Open();
        if (!q.GetEof()) {
            jest = true;
            prefiks = q.FieldByName("Prefiks")->GetAsString();
            nastepny = q.FieldByName("Nastepny")->GetAsInteger();
            ostatni = q.FieldByName("Ostatni")->GetAsInteger();
            dlugosc = q.FieldByName("Dlugosc")->GetAsInteger();
        }
    }
    AnsiString kod;
    for (; nastepny <= ostatni; ++nastepny) {
        // Prefix U, number 7 and length 5 give U00007.
        const AnsiString kandydat = prefiks + TxTools(IntToStr(nastepny)).PadLeft('0', dlugosc, 20);
        if (klv_detail::JednaLiczba(db,
                                    "select count(*) as Ile from Towar where Kod = " + TxTools(kandydat).ToDBField(-1),
                                    "Ile", 0) == 0) {
            kod = kandydat;
            // The break skips the loop's own increment, so the number moves on here: taking 7
            // stores 8.
            ++nastepny;
            break;
        }
    }
    // A range used up in the loop stores Ostatni + 1, so later calls skip the loop and return an
    // empty code.
    if (jest) db->ExecSQL("update NumeracjaKodow set Nastepny = " + IntToStr(nastepny) + " where Konfig = " + konfig);
    else
        db->ExecSQL("insert into NumeracjaKodow (Konfig, Prefiks, Nastepny, Ostatni, Dlugosc) values (" + konfig +
                    ", " + TxTools(prefiks).ToDBField(-1) + ", " + IntToStr(nastepny) + ", " + IntToStr(ostatni) +
                    ", " + IntToStr(dlugosc) + ")");
    return kod;
}
