// The exports of a pseudo-driver. No session is ever created, so every
// operation export answers without touching anything.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

#include "drivers/framework/KLVExportEdge.h"
#include "drivers/framework/TDFTillro7OnLineLib.h"
#include "interfaces/KLVDriverApi.h"

namespace {

// Gives the property exports their language object between registration
// and release.
TDFTillro7OnLineLib* CurrentLibrary = nullptr;

// Null before registration and after the current library's release; KLVTranslate then gives the
// built-in text.
TMLgExtTools* CurrentLgTools() { return CurrentLibrary ? CurrentLibrary->GetLgTools() : nullptr; }

}  // namespace

extern "C" {

int KLV_STDCALL KLVDLLTypBiblioteki(void) { return KLV_LIBRARY_TYPE_FISCAL; }

void KLV_STDCALL KLVDLLWlasciwosci(char* out, int code) {
    // Building the answer allocates strings, which may throw; the exception ends here instead of
    // reaching the host.
    KLVQuietly([&] {
        const TKLVDriverIdentity& identity = KLVPseudoDriverEntry.Identity;
        KLVAnswerProperty(identity.Properties, identity.Section, CurrentLgTools(), out, code);
    });
}

void* KLV_STDCALL KLVDLLRejestrujBiblioteke(int hostValue, int, int, int) {
    try {
        // The newest library becomes current, so after a second registration the property texts
        // use its language object. If construction throws, the earlier library stays current.
        CurrentLibrary = new TDFTillro7OnLineLib(hostValue);
        return CurrentLibrary;
    } catch (...) {
        return nullptr;
    }
}

void KLV_STDCALL KLVDLLRejestrujCallback(void* library, KLVCallback callback, int type) {
    if (!library) return;
    // A language callback makes a new object, which may throw; the library is then left without a
    // language object.
    KLVQuietly([&] { static_cast<TDFTillro7OnLineLib*>(library)->RegisterCallback(callback, type); });
}

void KLV_STDCALL KLVDLLZwolnijBiblioteke(void* library) {
    if (!library) return;
    // Cleared before the delete, so the property exports do not reach a destroyed object.
    // Releasing an older library leaves the current one in place.
    if (library == CurrentLibrary) CurrentLibrary = nullptr;
    delete static_cast<TDFTillro7OnLineLib*>(library);
}

// 0 tells the host that there is no such setting, whatever the group and index; the output buffers
// stay as they were.
int KLV_STDCALL KLVDLLParametr(int, int, char*, char*, char*, char*, char*, int*) { return 0; }

int KLV_STDCALL KLVDLLTekstListyParametru(const char*, int, char*) { return 0; }

void KLV_STDCALL KLVDLLUstawJezykKomponentow(int) {}

void* KLV_STDCALL KLVDLLDFOtworzSesje(void* library, int hostContext) {
    auto* lib = static_cast<TDFTillro7OnLineLib*>(library);
    // Without an error callback nobody can hear the refusal, so the message is not built.
    if (!lib || !lib->CbBlad) return nullptr;
    // A failure to translate or report is swallowed, and the session is refused all the same.
    KLVQuietly([&] {
        const TKLVPseudoDriver& entry = KLVPseudoDriverEntry;
        const AnsiString message = KLVTranslate(entry.SessionMessage, entry.Identity.Section, lib->GetLgTools());
        // The context comes straight from the argument because this library object has no field
        // for it. The text pointer is valid only during the call, as `message` is destroyed right
        // after.
        lib->CbBlad(lib->WartoscHosta, hostContext, message.c_str());
    });
    return nullptr;
}

// No session exists to destroy, so the handle is ignored.
void KLV_STDCALL KLVDLLDFZamknijSesje(void*) {}

// This and the next export answer 0 for any arguments; nothing is calculated.
long double KLV_STDCALL KLVDLLDFWartoscTowaru(int, int, long double, long double) { return 0; }

long double KLV_STDCALL KLVDLLDFWartoscOpakowania(int, int, long double, long double) { return 0; }

// Unlike the operations below it answers 1, yet neither number is written, so the host's variables
// keep what they held.
int KLV_STDCALL KLVDLLDFPodajNrBiezParagonuIRaportuDobowego(void*, int*, int*) { return 1; }

// The same answer KLVOperation gives for a null session, also without a report to the host.
int KLV_STDCALL KLVDLLDFRozpoczecieTransakcji(void*) { return 0; }

int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiFullWypas(void*, long double, long double, long double, long double, int,
                                                       long double, long double, long double, long double,
                                                       const char*) {
    return 0;
}

int KLV_STDCALL KLVDLLDFCzyTransakcjaOtwarta(void*) { return 0; }

int KLV_STDCALL KLVDLLDFDokonczenieDrukowania(void*) { return 0; }

int KLV_STDCALL KLVDLLDFSprzedazTowaru(void*, const char*, const char*, short, long double, long double, long double) {
    return 0;
}

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyTowaru(void*, const char*, const char*, short, long double, long double,
                                                  long double) {
    return 0;
}

int KLV_STDCALL KLVDLLDFSprzedazOpakowania(void*, const char*, long double, long double, int) { return 0; }

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyOpakowania(void*, const char*, long double, long double, int) { return 0; }

int KLV_STDCALL KLVDLLDFAnulowanieBiezacegoParagonu(void*) { return 0; }

int KLV_STDCALL KLVDLLDFDrukujStanKasy(void*, long double) { return 0; }

// The value behind the pointer is not written.
int KLV_STDCALL KLVDLLDFPodajStanKasy(void*, KLVExtended*) { return 0; }

int KLV_STDCALL KLVDLLDFRaportDobowyFiskalny(void*) { return 0; }

int KLV_STDCALL KLVDLLDFRaportOkresowyFiskalny(void*, const char*, const char*) { return 0; }

int KLV_STDCALL KLVDLLDFRaportOkresowyPodsumowanie(void*, const char*, const char*) { return 0; }

int KLV_STDCALL KLVDLLDFPokwitowanieWplaty(void*, long double, const char*, const char*, const char*) { return 0; }

int KLV_STDCALL KLVDLLDFPokwitowanieWyplaty(void*, long double, const char*, const char*, const char*) { return 0; }

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraFullWypas(void*, long double, long double, long double, long double,
                                                         long double, long double, long double, long double,
                                                         long double, long double, long double, int, int, int,
                                                         long double, long double, long double, long double,
                                                         long double, const char*) {
    return 0;
}

// This and the next two exports write nothing through their pointers, so the host's arrays keep
// their earlier contents.
int KLV_STDCALL KLVDLLDFPodajStawkiISprzedaz(void*, int*, short*, KLVExtended*, KLVExtended*) { return 0; }

int KLV_STDCALL KLVDLLDFPodajStawki(void*, int*, short*) { return 0; }

int KLV_STDCALL KLVDLLDFSciagnijStawki(void*, int*, short*) { return 0; }

int KLV_STDCALL KLVDLLDFOtwarcieZmianyKasjera(void*) { return 0; }

int KLV_STDCALL KLVDLLDFOtwarcieSzuflady(void*, short) { return 0; }

}  // extern "C"
