#pragma once
// The writer interface through which an export run renders what it read.
//
// One run uses two writers: the list writer, filled by the readers, asked
// whether it holds anything and then told to write the list files; and the
// sent-state writer, filled with the merged sent state and told to write the
// sent-state file. The indexes, sets and modules passed in stay the caller's.
#include "exchange/export/records/DaneAsortymentu.h"
#include "exchange/export/records/DaneGrupy.h"
#include "exchange/export/records/DaneKategorii.h"
#include "exchange/export/records/DaneParametru.h"
#include "exchange/export/records/DanePotwierdzenia.h"
#include "exchange/export/records/DaneSklepu.h"
#include "exchange/export/records/DaneSlownikow.h"
#include "exchange/export/records/StanyWMagazynie.h"
#include "platform/Text.h"

class DefinicjePol;
class SkIntKLVKonfig;
class TDmKLVListaElementow;
class TDmKLVWDWykazy;
class TStrings;
class TBrlSetOfIntegers;

// Thrown by a writer or a reader of the run when the run's stop request came
// in the middle of a long step; the run ends there as if the step had not
// begun. Not an error, so no handler of errors logs it as one.
struct TZatrzymanieEksportu {};

class IFormaterEksportu {
public:
    IFormaterEksportu() = default;
    IFormaterEksportu(const IFormaterEksportu&) = delete;
    IFormaterEksportu& operator=(const IFormaterEksportu&) = delete;

    // Keeps the definitions and the configuration (none owned); the
    // confirmation definition may be null.
    virtual void Inicjuj(DefinicjePol* DefinicjaWykazow, SkIntKLVKonfig* Konfig,
                         DefinicjePol* DefinicjaPotwierdzen) = 0;
    // Writes the list files and adds each written file's full path to Nazwy
    // (which may be null); true when every file was written.
    virtual bool ZapiszPliki(TStrings* Nazwy) = 0;
    // Writes the sent-state file followed by the closing line.
    virtual bool ZapiszStan(const AnsiString& LiniaKoncowa) = 0;
    // Assembles the document; true when it holds shop data or a list.
    virtual bool CzySaDane() = 0;

    virtual void DodajDaneSklepu(const DaneSklepu& Dane) = 0;
    virtual void DodajJednostki(const TIndeksWlasny<DaneJednostki>& Rekordy) = 0;
    virtual void DodajStawkiVat(const TIndeksWlasny<DaneStawki>& Rekordy) = 0;
    virtual void DodajFormyPlatnosci(const TIndeksWlasny<DanePlatnosci>& Rekordy) = 0;
    virtual void DodajWaluty(const TIndeksWlasny<DaneWaluty>& Rekordy) = 0;
    virtual void DodajMagazyny(const TIndeksWlasny<DaneMagazyn>& Rekordy) = 0;
    virtual void DodajUzytkownikow(const TIndeksWlasny<DaneUzytkownika>& Rekordy) = 0;
    virtual void DodajAsortymenty(const TIndeksWlasny<DaneAsortymentu>& Rekordy) = 0;
    virtual void DodajGrupyTowarowe(const TIndeksWlasny<DaneGrupy>& Rekordy) = 0;
    virtual void DodajParametry(const TIndeksWlasny<DaneParametru>& Rekordy) = 0;
    virtual void DodajKategorie(const TIndeksWlasny<DaneKategorii>& Rekordy) = 0;
    virtual void DodajArtykuly(const TIndeksWlasny<DaneArtykulu>& Rekordy) = 0;
    // The customers of a loaded customer list; the writer reads each one
    // through the business objects.
    virtual void DodajKontrahentow(TDmKLVListaElementow* Lista) = 0;
    // The goods of the set, in ascending id order, each read through the
    // business objects; their stocks and price schedules from the indexes;
    // those of DoUsuniecia (all of them also in Towary) as removals.
    virtual void DodajTowary(TDmKLVWDWykazy* Wykazy, const TBrlSetOfIntegers& Towary, const StanyWMagazynie& Stany,
                             const PointerIndexIndex& Promocje, const TBrlSetOfIntegers& DoUsuniecia) = 0;
    virtual bool ZapiszPlikiPotwierdzen(TStrings* Nazwy) = 0;
    virtual void DodajPotwierdzenia(const MapaPotwierdzen& Potwierdzenia) = 0;

    virtual ~IFormaterEksportu() = default;
};
