// The dictionary records that own sub-lists: construction copies what the
// reader passed, equality compares the sub-lists by key.
#include "exchange/export/records/DaneAsortymentu.h"
#include "exchange/export/records/DaneGrupy.h"
#include "exchange/export/records/DaneKategorii.h"
#include "exchange/export/records/DaneParametru.h"

namespace {
constexpr int RozmiarBloku = 100;

// Same count, every key of one present in the other with an equal value.
template <class T, class Rowne>
bool TeSameWpisy(const TIndeksWlasny<T>& A, const TIndeksWlasny<T>& B, Rowne SaRowneWartosci) {
    // With equal counts and unique keys, walking A alone is enough: B has no room for an extra key
    // once each of A's is found. Keys 1, 2 against 1, 3 fail at key 2.
    if (A.GetCount() != B.GetCount()) return false;
    for (int i = 0; i < A.GetCount(); ++i) {
        const int klucz = A.GetKeys(i);
        // Zawiera is asked first because a key may be present with a null value, which the result
        // of Znajdz alone would not tell from a missing key. The value comparison must therefore
        // accept null pointers.
        if (!B.Zawiera(klucz) || !SaRowneWartosci(A.GetPointers(i), B.Znajdz(klucz))) return false;
    }
    return true;
}

// Positions do not matter, only membership: the same ids listed in another order make equal sets.
// The count test rules out B being a larger set that contains A.
bool TeSameZbiory(const TBrlSetOfIntegers& A, const TBrlSetOfIntegers& B) {
    if (A.GetCount() != B.GetCount()) return false;
    for (int i = 0; i < A.GetCount(); ++i)
        if (!B.Contains(A.GetValues(i))) return false;
    return true;
}

// Z and Do must be different objects, since clearing Do would otherwise empty the source before it
// is read. Clearing first also drops entries of Do that Z does not have.
void KopiujIndeks(const TBrlIntegerIndex& Z, TBrlIntegerIndex& Do) {
    Do.Clear();
    for (int i = 0; i < Z.GetCount(); ++i) Do.Add(Z.GetKeys(i), Z.GetPointers(i));
}
}  // namespace

DaneAsortymentu::DaneAsortymentu(int asortyment_id, bool do_usuniecia, const std::string& asortyment_nazwa,
                                 const std::string& folder_zdjec, const std::string& asortyment_zdjecie,
                                 int kategoria_id, const TIndeksWlasny<std::string>* pod_asortymenty)
    : asortyment_id(asortyment_id),
      do_usuniecia(do_usuniecia),
      asortyment_nazwa(asortyment_nazwa),
      folder_zdjec(folder_zdjec),
      asortyment_zdjecie(asortyment_zdjecie),
      kategoria_id(kategoria_id) {
    // The parameter hides the member of the same name, hence this->. A null pointer is accepted
    // and leaves the record without sub-assortments.
    if (pod_asortymenty) this->pod_asortymenty = *pod_asortymenty;
}

bool DaneAsortymentu::SaRowne(const DaneAsortymentu& I) const {
    return asortyment_id == I.asortyment_id && do_usuniecia == I.do_usuniecia &&
           asortyment_nazwa == I.asortyment_nazwa && folder_zdjec == I.folder_zdjec &&
           asortyment_zdjecie == I.asortyment_zdjecie && kategoria_id == I.kategoria_id &&
           TeSameWpisy(pod_asortymenty, I.pod_asortymenty,
                       [](const std::string* A, const std::string* B) { return A && B ? *A == *B : A == B; });
}

// Either pointer may be null, which leaves that member empty. The set is built with its block size
// first and only then filled from the caller's.
DaneGrupy::DaneGrupy(int grupa_id, bool do_usuniecia, const std::string& grupa_nazwa, const std::string& grupa_opis,
                     const TBrlSetOfIntegers* kategorie, const TIndeksWlasny<TBrlSetOfIntegers>* parametry)
    : grupa_id(grupa_id),
      do_usuniecia(do_usuniecia),
      grupa_nazwa(grupa_nazwa),
      grupa_opis(grupa_opis),
      kategorie(RozmiarBloku) {
    if (kategorie) this->kategorie.CopySet(*kategorie);
    if (parametry) this->parametry = *parametry;
}

// Written by hand, as is the assignment below: a field added to the group must be added to both,
// or copies silently lose it.
DaneGrupy::DaneGrupy(const DaneGrupy& I)
    : grupa_id(I.grupa_id),
      do_usuniecia(I.do_usuniecia),
      grupa_nazwa(I.grupa_nazwa),
      grupa_opis(I.grupa_opis),
      kategorie(RozmiarBloku),
      parametry(I.parametry) {
    kategorie.CopySet(I.kategorie);
}

// A parameter without a value set stays without one: turning it into an
// empty set here would make the merged sent state differ from the database
// for ever, and the group would be sent again on every run.
DaneGrupy& DaneGrupy::operator=(const DaneGrupy& I) {
    // Keeps CopySet from reading the very set it is filling when a group is assigned to itself.
    if (this == &I) return *this;
    grupa_id = I.grupa_id;
    do_usuniecia = I.do_usuniecia;
    grupa_nazwa = I.grupa_nazwa;
    grupa_opis = I.grupa_opis;
    kategorie.CopySet(I.kategorie);
    parametry = I.parametry;
    return *this;
}

bool DaneGrupy::SaRowne(const DaneGrupy& I) const {
    return grupa_id == I.grupa_id && do_usuniecia == I.do_usuniecia && grupa_opis == I.grupa_opis &&
           grupa_nazwa == I.grupa_nazwa && TeSameZbiory(kategorie, I.kategorie) &&
           TeSameWpisy(parametry, I.parametry, [](const TBrlSetOfIntegers* A, const TBrlSetOfIntegers* B) {
               // When at least one side is null, the pointer comparison is true only if both are.
               // A parameter without a value set thus equals another without one, but not one
               // whose set is empty.
               return A && B ? TeSameZbiory(*A, *B) : A == B;
           });
}

DaneParametru::DaneParametru(int parametr_id, bool do_usuniecia, const std::string& nazwa_parametru, int typ_parametru,
                             int wartosc_min, int wartosc_max,
                             const TIndeksWlasny<ListaWartosciParametru>* listy_wartosci)
    : parametr_id(parametr_id),
      do_usuniecia(do_usuniecia),
      nazwa_parametru(nazwa_parametru),
      typ_parametru(typ_parametru),
      wartosc_min(wartosc_min),
      wartosc_max(wartosc_max) {
    if (listy_wartosci) this->listy_wartosci = *listy_wartosci;
}

bool DaneParametru::SaRowne(const DaneParametru& I) const {
    return parametr_id == I.parametr_id && do_usuniecia == I.do_usuniecia && nazwa_parametru == I.nazwa_parametru &&
           typ_parametru == I.typ_parametru && wartosc_min == I.wartosc_min && wartosc_max == I.wartosc_max &&
           TeSameWpisy(listy_wartosci, I.listy_wartosci,
                       [](const ListaWartosciParametru* A, const ListaWartosciParametru* B) {
                           // The entry's own == compares order, text and value, so a changed text
                           // under the same key makes the whole parameter differ.
                           return A && B ? *A == *B : A == B;
                       });
}

DaneKategorii::DaneKategorii(int kategoria_id, bool do_usuniecia, const std::string& nazwa_kategorii,
                             const std::string& folder_zdjec, const std::string& zdjecie_kategorii,
                             const TBrlIntegerIndex* parametry_kategorii)
    : kategoria_id(kategoria_id),
      do_usuniecia(do_usuniecia),
      nazwa_kategorii(nazwa_kategorii),
      folder_zdjec(folder_zdjec),
      zdjecie_kategorii(zdjecie_kategorii),
      parametry_kategorii(RozmiarBloku) {
    // Copied entry by entry, so the record does not depend on the reader's index afterwards; null
    // leaves it without parameters.
    if (parametry_kategorii) KopiujIndeks(*parametry_kategorii, this->parametry_kategorii);
}

DaneKategorii::DaneKategorii(const DaneKategorii& I)
    : kategoria_id(I.kategoria_id),
      do_usuniecia(I.do_usuniecia),
      nazwa_kategorii(I.nazwa_kategorii),
      folder_zdjec(I.folder_zdjec),
      zdjecie_kategorii(I.zdjecie_kategorii),
      parametry_kategorii(RozmiarBloku) {
    KopiujIndeks(I.parametry_kategorii, parametry_kategorii);
}

// Replaces the parameters as a whole instead of merging them: with 1 -> 5 and 2 -> 8 held and only
// 1 -> 5 assigned, order number 2 is gone. The self-assignment test is essential here, because
// KopiujIndeks clears its target first.
DaneKategorii& DaneKategorii::operator=(const DaneKategorii& I) {
    if (this == &I) return *this;
    kategoria_id = I.kategoria_id;
    do_usuniecia = I.do_usuniecia;
    nazwa_kategorii = I.nazwa_kategorii;
    folder_zdjec = I.folder_zdjec;
    zdjecie_kategorii = I.zdjecie_kategorii;
    KopiujIndeks(I.parametry_kategorii, parametry_kategorii);
    return *this;
}

bool DaneKategorii::SaRowne(const DaneKategorii& I) const {
    // The plain fields and the count go first, so the walk below runs only for records that agree
    // in everything else, and equal counts let it go one way.
    if (kategoria_id != I.kategoria_id || do_usuniecia != I.do_usuniecia || nazwa_kategorii != I.nazwa_kategorii ||
        folder_zdjec != I.folder_zdjec || zdjecie_kategorii != I.zdjecie_kategorii ||
        parametry_kategorii.GetCount() != I.parametry_kategorii.GetCount())
        return false;
    for (int i = 0; i < parametry_kategorii.GetCount(); ++i) {
        int inny = 0;
        // Contains puts the id stored under the same order number into inny. Both must match: 1 ->
        // 5, 2 -> 8 against 1 -> 8, 2 -> 5 has the same keys and ids but differs at key 1, so
        // reordered parameters count as a change.
        if (!I.parametry_kategorii.Contains(parametry_kategorii.GetKeys(i), inny) ||
            inny != parametry_kategorii.GetPointers(i))
            return false;
    }
    return true;
}
