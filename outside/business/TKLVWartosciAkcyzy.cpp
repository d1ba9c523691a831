/*
 * Gathers the excise values of a document's positions and sums them up per excise group. The first
 * method fills each position's values and groups from the database and returns the document's
 * total; the second walks the positions and builds the group list from what they carry. For a
 * stored document the load must therefore come before the summary. Values and groups are parallel
 * lists, matched by index.
 */
#include <map>
#include <set>

#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TKLVDodatkoweDanePozycji.h"
#include "outside/business/TKLVWartoscWGrupieAkcyzowej.h"
#include "outside/business/detail/Zapytania_p.h"

long double TKLVDodatkoweDanePozycji::WczytajWartosciAkcyzyDlaCalegoDokumentu(TDmKLVPozycjeDok* APozycje, int ADokId,
                                                                              int ASklepId) {
    // A document not stored yet has nothing to read: its values are those
    // its positions carry.
    if (APozycje->GetDokument()->GetNowy() || ADokId < 0) {
        long double suma = 0;
        for (int i = 0; i < APozycje->GetIloscPozycji(); ++i) {
            const TKLVPozycjaDok& p = APozycje->Pozycja(i);
            if (!p.DodatkoweDane) continue;
            // Rounding after each addition, as in the branch for stored documents, makes both
            // totals come out by the same arithmetic.
            for (long double w : p.DodatkoweDane->WartosciAkcyzy) suma = TxfTools::Round(suma + w, 2);
        }
        return suma;
    }
    // The current position stays current for the caller.
    const int biezaca = APozycje->GetIndeks();
    // Rows are matched to positions by number instead of by a query per position. The pointers
    // refer into the positions, so none may be added or removed until the rows are read.
    std::map<int, TKLVDodatkoweDanePozycji*> poNumerze;  // by Kolejnosc
    for (int i = 0; i < APozycje->GetIloscPozycji(); ++i) {
        APozycje->SetIndeks(i);
        TKLVPozycjaDok& p = APozycje->Biezaca();
        // The press and station data stay; the excise values are read anew.
        TKLVDodatkoweDanePozycji& dane = p.DodatkoweDane ? *p.DodatkoweDane : p.DodatkoweDane.emplace();
        // Clearing both lists lets the method be called again without doubling the values.
        dane.WartosciAkcyzy.clear();
        dane.GrupyAkcyzy.clear();
        // If two positions share a number, emplace keeps the first and the rows go to that one.
        poNumerze.emplace(p.Kolejnosc, &dane);
    }
    if (biezaca >= 0) APozycje->SetIndeks(biezaca);
    TKMQuery q(nullptr);
    APozycje->GetDokument()->GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    const AnsiString grupy = " left join GrupaAkcyzowa G on G.GrupaAkcId = A.GrupaAkcId where ";
    // A shop id of 0 or more selects the shop table with its two-part key: shop 3 and document 120
    // give "A.SklepId = 3 and A.SklepDokId = 120", while shop -1 gives "A.DokId = 120". The left
    // join keeps values whose group is not found.
    q.GetSQL()->SetText(
        "select A.Kolejnosc, A.GrupaAkcId, A.Wartosc, G.Kod, G.Nazwa from " +
        (ASklepId >= 0 ? "SklepPozDokAkcyza A" + grupy + "A.SklepId = " + IntToStr(ASklepId) + " and A.SklepDokId = "
                       : "PozDokAkcyza A" + grupy + "A.DokId = ") +
        IntToStr(ADokId) + " order by A.Kolejnosc, A.GrupaAkcId");
    q.Open();
    long double suma = 0;
    for (; !q.GetEof(); q.Next()) {
        const auto it = poNumerze.find(q.FieldByName("Kolejnosc")->GetAsInteger());
        // A row without a matching position is left out of the total too.
        if (it == poNumerze.end()) continue;
        TKLVDodatkoweDanePozycji& dane = *it->second;
        const long double wartosc = q.FieldByName("Wartosc")->GetAsFloat();
        dane.WartosciAkcyzy.push_back(wartosc);
        dane.GrupyAkcyzy.push_back({q.FieldByName("GrupaAkcId")->GetAsInteger(), q.FieldByName("Kod")->GetAsString(),
                                    q.FieldByName("Nazwa")->GetAsString()});
        suma = TxfTools::Round(suma + wartosc, 2);
    }
    return suma;
}

// The list is not emptied first, so several documents can be added into one summary; the returned
// count then includes the earlier entries. WyczyscListeGrup starts afresh.
int TKLVWartoscWGrupieAkcyzowej::SpiszWartosciAkcyzyDlaGrupZPozycjiDokumentu(
    std::vector<TKLVWartoscWGrupieAkcyzowej>* AGrupy, TDmKLVPozycjeDok* APozycje, bool /*AFlaga*/) {
    for (int i = 0; i < APozycje->GetIloscPozycji(); ++i) {
        const TKLVPozycjaDok& p = APozycje->Pozycja(i);
        if (!p.DodatkoweDane) continue;
        // Made anew for each position: with values 1.20 and 0.35 in the same group, a position
        // raises IlePoz by 1 and Wartosc by 1.55.
        std::set<int> policzone;
        for (size_t k = 0; k < p.DodatkoweDane->WartosciAkcyzy.size(); ++k) {
            // A value without a matching group entry goes to the default group.
            const TKLVGrupaAkcyzowa g =
                k < p.DodatkoweDane->GrupyAkcyzy.size() ? p.DodatkoweDane->GrupyAkcyzy[k] : TKLVGrupaAkcyzowa{};
            // The entry is looked up for each value, because emplace_back may move the list and
            // leave older pointers invalid.
            TKLVWartoscWGrupieAkcyzowej* wpis = nullptr;
            for (TKLVWartoscWGrupieAkcyzowej& w : *AGrupy)
                if (w.IdGrupy == g.Id) wpis = &w;
            if (wpis == nullptr) wpis = &AGrupy->emplace_back(TKLVWartoscWGrupieAkcyzowej{g.Id, g.Nazwa, g.Kod, 0, 0});
            if (policzone.insert(g.Id).second) ++wpis->IlePoz;
            wpis->Wartosc = TxfTools::Round(wpis->Wartosc + p.DodatkoweDane->WartosciAkcyzy[k], 2);
        }
    }
    return static_cast<int>(AGrupy->size());
}

void TKLVWartoscWGrupieAkcyzowej::WyczyscListeGrup(std::vector<TKLVWartoscWGrupieAkcyzowej>* AGrupy) {
    if (AGrupy != nullptr) AGrupy->clear();
}
