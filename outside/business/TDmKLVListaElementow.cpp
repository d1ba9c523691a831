/*
 * Keeps the rows of a module's select in memory and serves them through one current position.
 * WczytajZBazy takes the statement from Zapytanie, adds the order, runs it and fills FWiersze,
 * while FKolumny maps the lower-case name of each further column to its index in a row's Pola. The
 * position is -1 exactly when there are no rows, and the methods that add or remove rows keep it
 * so. GetId, GetOpis, Pole and GetElement go through Biezacy, which throws when there is no
 * current row.
 */
#include "outside/business/TDmKLVListaElementow.h"

#include <algorithm>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/foundation/TBrlList.h"
#include "outside/business/TDmKLVElement.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"

TDmKLVListaElementow::TDmKLVListaElementow(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool AZWyborem)
    : TComponent(AOwner), FWykazy(AWykazy), FZWyborem(AZWyborem) {}

TDmKLVListaElementow::~TDmKLVListaElementow() = default;

TKLVBazaDanych* TDmKLVListaElementow::GetBazaDanych() const {
    if (!FWykazy || !FWykazy->BazaDanych) throw EKLVExceptionBase(Ansi("Wykaz bez połączenia z bazą"));
    return FWykazy->BazaDanych;
}

void TDmKLVListaElementow::WczytajZBazy() {
    AnsiString sql = Zapytanie();
    const AnsiString order = FPoleSortowania.empty() ? DomyslneSortowanie() : FPoleSortowania;
    // The direction also applies to the module's default order: with KontrId as the default and
    // FRosnaco off, this adds " order by KontrId desc". Without a column the direction has no
    // effect.
    if (!order.empty()) sql += " order by " + order + (FRosnaco ? "" : " desc");
    TKMQuery q(nullptr);
    GetBazaDanych()->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText(sql);
    UstawParametry(q);
    q.Open();
    // The old rows go only after Open has returned, so a statement that fails there leaves the
    // list and its position as they were.
    FWiersze.clear();
    FKolumny.clear();
    const int columns = q.GetFieldCount();
    // Fields 0 and 1 are the id and the description, so further columns count from 2: in "select
    // JmId, Nazwa, Precyzja" Precyzja is field 2 and gets index 0 in Pola.
    for (int i = 2; i < columns; ++i) FKolumny[AnsiLowerCase(q.GetFields()->GetFields(i)->GetFieldName())] = i - 2;
    for (; !q.GetEof(); q.Next()) {
        TWiersz row;
        row.Id = q.GetFields()->GetFields(0)->GetAsInteger();
        row.Opis = q.GetFields()->GetFields(1)->GetAsString();
        for (int i = 2; i < columns; ++i) row.Pola.push_back(q.GetFields()->GetFields(i)->GetAsString());
        FWiersze.push_back(std::move(row));
    }
    FPozycja = FWiersze.empty() ? -1 : 0;
}

void TDmKLVListaElementow::PrzyjmijWiersze(const std::vector<std::pair<int, AnsiString>>& AWiersze) {
    FWiersze.clear();
    FKolumny.clear();
    for (const auto& [id, opis] : AWiersze) {
        TWiersz row;
        row.Id = id;
        row.Opis = opis;
        FWiersze.push_back(std::move(row));
    }
    FPozycja = FWiersze.empty() ? -1 : 0;
}

void TDmKLVListaElementow::SetPozycja(int AIndeks) {
    if (AIndeks < 0 || AIndeks >= GetIlosc())
        throw EKLVExceptionBase(Ansi("Pozycja wykazu poza zakresem: ") + IntToStr(AIndeks));
    FPozycja = AIndeks;
}

const TDmKLVListaElementow::TWiersz& TDmKLVListaElementow::Biezacy() const {
    if (FPozycja < 0 || FPozycja >= GetIlosc()) throw EKLVExceptionBase(Ansi("Wykaz nie ma bieżącej pozycji"));
    return FWiersze[FPozycja];
}

int TDmKLVListaElementow::GetId() const { return Biezacy().Id; }

AnsiString TDmKLVListaElementow::GetOpis() const { return Biezacy().Opis; }

AnsiString TDmKLVListaElementow::Pole(const AnsiString& ANazwa) const {
    const TWiersz& row = Biezacy();
    const auto found = FKolumny.find(AnsiLowerCase(Trim(ANazwa)));
    // A row can hold fewer fields than FKolumny knows, for instance one made by WstawWiersz or one
    // read before UstawPole added a column; such a field reads as empty.
    if (found == FKolumny.end() || found->second >= static_cast<int>(row.Pola.size())) return AnsiString();
    return row.Pola[found->second];
}

bool TDmKLVListaElementow::GetNowy() const { return FPozycja >= 0 && FPozycja < GetIlosc() && FWiersze[FPozycja].Nowy; }

void TDmKLVListaElementow::UstawPole(const AnsiString& ANazwa, const AnsiString& AWartosc) {
    // Called only for its exception: without a current row nothing may be added to FKolumny.
    Biezacy();
    const std::string klucz = AnsiLowerCase(Trim(ANazwa));
    auto found = FKolumny.find(klucz);
    if (found == FKolumny.end()) {
        int nastepna = 0;
        // The map runs in name order, so its last entry need not hold the highest index and all
        // entries are searched: indexes 0 and 1 give 2, an empty map gives 0.
        for (const auto& kolumna : FKolumny) nastepna = std::max(nastepna, kolumna.second + 1);
        found = FKolumny.emplace(klucz, nastepna).first;
    }
    std::vector<AnsiString>& pola = FWiersze[FPozycja].Pola;
    // Only the current row grows; the others stay short, which Pole allows for.
    if (found->second >= static_cast<int>(pola.size())) pola.resize(static_cast<size_t>(found->second) + 1);
    pola[static_cast<size_t>(found->second)] = AWartosc;
}

int TDmKLVListaElementow::WstawWiersz(int AIndeks, int AId) {
    // An index equal to GetIlosc() is allowed and appends the row.
    if (AIndeks < 0 || AIndeks > GetIlosc())
        throw EKLVExceptionBase(Ansi("Pozycja wykazu poza zakresem: ") + IntToStr(AIndeks));
    TWiersz row;
    row.Id = AId;
    row.Nowy = true;
    FWiersze.insert(FWiersze.begin() + AIndeks, std::move(row));
    FPozycja = AIndeks;
    return AIndeks;
}

// The reference points into FWiersze, so it holds only until rows are inserted, removed or read
// again.
std::shared_ptr<TDmKLVElement>& TDmKLVListaElementow::ElementWiersza() {
    Biezacy();
    return FWiersze[FPozycja].Element;
}

void TDmKLVListaElementow::Usun() {
    if (FPozycja < 0 || FPozycja >= GetIlosc()) return;
    FWiersze.erase(FWiersze.begin() + FPozycja);
    // After the erase the position already names the following row. Only removing the last row
    // moves it back: from 2 to 1 with three rows, from 0 to -1 with one.
    if (FPozycja >= GetIlosc()) FPozycja = GetIlosc() - 1;
}

// FKolumny stays, so rows inserted afterwards keep using the same column indexes.
void TDmKLVListaElementow::UsunWszystko() {
    FWiersze.clear();
    FPozycja = -1;
}

void TDmKLVListaElementow::UstawPoleSortowania(const AnsiString& APole) { FPoleSortowania = Trim(APole); }

void TDmKLVListaElementow::ZaznaczWieleWWykazie(const std::vector<int>& AIdsy) {
    if (!FZWyborem) return;
    // Marks are only added: rows marked earlier stay marked, and ids without a row are passed
    // over.
    for (TWiersz& row : FWiersze)
        for (int id : AIdsy)
            if (row.Id == id) row.Zaznaczony = true;
}

TDmKLVListaElementow::TOknoWyboru TDmKLVListaElementow::OknoWyboru;

bool TDmKLVListaElementow::ZaznaczWieleWWykazie(TBrlSetOfIntegers& AWybrane, bool, TBrlSetOfIntegers*, bool) {
    if (!OknoWyboru) return false;
    // The window works on a copy, so a cancel leaves the caller's set as it was.
    TBrlSetOfIntegers wybrane(AWybrane);
    if (!OknoWyboru(*this, wybrane)) return false;
    AWybrane.Clear();
    AWybrane.AddSet(wybrane);
    return true;
}

bool TDmKLVListaElementow::GetZaznaczony() const { return Biezacy().Zaznaczony; }

std::unique_ptr<TDmKLVElement> TDmKLVListaElementow::NowyElement() const { return nullptr; }

TDmKLVElement* TDmKLVListaElementow::GetElement() {
    const TWiersz& row = Biezacy();
    // A record that a module placed through ElementWiersza is returned as it is, without
    // NowyElement or a read.
    if (row.Element) return row.Element.get();
    std::unique_ptr<TDmKLVElement> element = NowyElement();
    if (!element) return nullptr;
    element->Odczytaj(row.Id);
    // Stored only after Odczytaj has returned, so a read that throws leaves the row without a
    // record and the next call tries again.
    FWiersze[FPozycja].Element = std::move(element);
    return FWiersze[FPozycja].Element.get();
}
