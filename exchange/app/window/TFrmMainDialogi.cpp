// The import tab's dialogs of the retail package: the mapping of the web
// shop's payment names onto the retail and point-of-sale payment forms, and
// the services-import wizard. Both change the session's configuration in
// memory; it reaches the database with the next save.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/window/TFrmMain.h"
#include "library/controls/TKLVCheckBox.h"
#include "outside/business/TDmKLVListaAsortymentow.h"
#include "outside/business/TDmKLVListaFormPlatnosciTillro.h"
#include "outside/business/TFmKLVKonfiguracjaMapyFPlatnosci.h"
#include "outside/business/TFmKLVKreatorIntegracjiImportUslug.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "platform/TList.h"
#include "platform/windows/StdCtrls.h"

namespace {
// The mapping dialog's copy of the mapping owns its entries: they go with
// it however the dialog ends.
struct TKopiaMapy {
    TList Lista;
    ~TKopiaMapy() { ZwolnijListeFormPlatnosci(&Lista); }
};
}  // namespace

void TFrmMain::ZbudujDialogi() {
    PrzyciskObok(Kontrolka<TControl>("CbMapowanieFormPlatnosci"), "SbMapowanieFormPlatnosci", "...", 19)->OnClick =
        [this](TObject* s) { SbMapowanieFormPlatnosciClick(s); };
    PrzyciskObok(Kontrolka<TControl>("LblUslugi"), "SbUslugi", "...", 19)->OnClick = [this](TObject* s) {
        SbUslugiClick(s);
    };
    TKLVCheckBox* mapowanie = Kontrolka<TKLVCheckBox>("CbMapowanieFormPlatnosci");
    mapowanie->OnClick = [this](TObject*) { UstawMapowaniePlatnosci(); };
    mapowanie->OnExit = [this](TObject*) { UstawMapowaniePlatnosci(); };
}

void TFrmMain::UstawMapowaniePlatnosci() {
    Kontrolka<TControl>("SbMapowanieFormPlatnosci")
        ->SetEnabled(Kontrolka<TKLVCheckBox>("CbMapowanieFormPlatnosci")->Checked());
}

TKLVFormyPlatnosci* TFrmMain::FormyPlatnosci() {
    if (!FFormyPlatnosci) {
        auto formy = std::make_unique<TKLVFormyPlatnosci>(FWymiana->Wykazy);
        formy->OdczytajZBazy();
        FFormyPlatnosci = std::move(formy);
    }
    return FFormyPlatnosci.get();
}

TDmKLVListaFormPlatnosciTillro* TFrmMain::FormyPlatnosciTillro() {
    if (!FFormyPlatnosciTillro) {
        auto formy = std::make_unique<TDmKLVListaFormPlatnosciTillro>(nullptr, FWymiana->Wykazy, false);
        formy->WczytajZBazy();
        FFormyPlatnosciTillro = std::move(formy);
    }
    return FFormyPlatnosciTillro.get();
}

TDmKLVListaAsortymentow* TFrmMain::AsortymentyUslug() {
    if (!FAsortymentyUslug)
        FAsortymentyUslug = std::make_unique<TDmKLVListaAsortymentow>(nullptr, FWymiana->Wykazy, false);
    return FAsortymentyUslug.get();
}

void TFrmMain::SbMapowanieFormPlatnosciClick(TObject*) {
    SkIntKLVKonfig& k = *FWymiana->Konfiguracja;
    TKopiaMapy kopia;
    k.FormyPlatnosciDoListy(&kopia.Lista);
    if (TFmKLVKonfiguracjaMapyFPlatnosci::Pokaz(KonfFPlatnosciSklepuInternetowego, &kopia.Lista, FormyPlatnosci(),
                                                FormyPlatnosciTillro()))
        k.FormyPlatnosciZListy(&kopia.Lista);
}

void TFrmMain::SbUslugiClick(TObject*) {
    // The wizard's answer changes nothing here: it has changed the settings itself.
    TFmKLVKreatorIntegracjiImportUslug::Pokaz(FWymiana->Wykazy, AsortymentyUslug(),
                                              FWymiana->Konfiguracja->KonfiguracjaImpUslug);
}
