// The retail package's dialogs the window opens, scripted as the user
// works them on the demo database (goods groups 1 "Podstawowe" and 2
// "Promocyjne"; payment forms "gotówka", "przelew", "karta"): the goods-group
// picker, the payment-form mapping and the services wizard, what each is
// opened with and what a confirmed or cancelled dialog leaves in the
// configuration, in the field and, after a save, in the database; and the
// retail look and the shared window resources over the window's life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/window/tests/OknoTestSupport.h"
#include "library/controls/TKLVCheckBox.h"
#include "outside/business/TDmKLVListaAsortymentow.h"
#include "outside/business/TDmKLVListaFormPlatnosciTillro.h"
#include "outside/business/TDmKLVListaGrup.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TFmKLVKonfiguracjaMapyFPlatnosci.h"
#include "outside/business/TFmKLVKreatorIntegracjiImportUslug.h"
#include "outside/business/TFmKLVZapisFiltraTowarow.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/connection/TDmKLVDBGraphEnvResources.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/utility/TKLVShoperFPlatnosci.h"
#include "platform/TList.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/StdCtrls.h"

using namespace okno_test;

namespace {

// Fixture for a window whose stored configuration already maps one payment form. Its helpers reach
// both the configuration the window works on and a fresh copy from the database, so a test can
// tell what a dialog changed from what a save wrote.
class DialogiOkna : public OknoGlowne {
protected:
    // The hooks are static and the lambdas put in them capture locals of a test body by reference.
    // They are cleared here, before the base tears down, so that nothing later calls into the
    // variables of a finished test.
    void TearDown() override {
        TFmKLVZapisFiltraTowarow::Okno = nullptr;
        TFmKLVKonfiguracjaMapyFPlatnosci::Okno = nullptr;
        TFmKLVKreatorIntegracjiImportUslug::Okno = nullptr;
        TKLVBazaDanych::Wyglad = nullptr;
        OknoGlowne::TearDown();
    }
    void Ustaw(SkIntKLVKonfig& k) override {
        // The last number is the till's form: the mapping test expects 3 here after a cancel and 4
        // after a confirmed edit.
        k.MapaFormPlatnosci["przelew"] = {"przelew", 1, 3};
        k.MapowanieFormPlatnosci = true;
    }
    // Reached through Okno, so it needs an open window and the reference must not be kept past the
    // window's deletion.
    SkIntKLVKonfig& Konfiguracja() const { return *Okno->Wymiana()->Konfiguracja; }
    std::string Pole(const char* n) const { return AnsiToUtf8(Okno->Kontrolka<TKLVEdit>(n)->Text()); }
    TControl* Przycisk(const char* n) const { return Okno->Kontrolka<TControl>(n); }
    void Wykonaj(const AnsiString& sql) const { Okno->Wymiana()->Wykazy->BazaDanych->ExecSQL(sql); }
    // Reads the database into an object of its own, so a check on the result cannot be met by
    // values that exist only in the window.
    std::unique_ptr<SkIntKLVKonfig> Zapisana() const {
        auto k = std::make_unique<SkIntKLVKonfig>();
        Baza->Wczytaj(*k);
        return k;
    }
};

TEST_F(DialogiOkna, TheGoodsGroupPickerFiltersTheExportByTheConfirmedGroupAndACancelChangesNothing) {
    Otworz();
    ASSERT_EQ(Pole("EdGrupa"), "<nie wybrano>");
    std::vector<int> grupy;
    // Starts at -2 because the window passes -1 when no group is chosen: the check for -1 below
    // then also proves that the hook ran.
    int wybrana = -2;
    bool potwierdz = true;
    int pokazano = 0;
    // Plays the user in place of the dialog. The list is walked by moving its current position,
    // the incoming id is noted before it is overwritten, and the returned bool says whether the
    // choice was confirmed.
    TFmKLVZapisFiltraTowarow::Okno = [&](TDmKLVListaGrup& lista, int& id) {
        ++pokazano;
        grupy.clear();
        for (int i = 0; i < lista.GetIlosc(); ++i) {
            lista.SetPozycja(i);
            grupy.push_back(lista.GetId());
        }
        wybrana = id;
        id = 2;
        return potwierdz;
    };
    Okno->SbGrupaClick(nullptr);
    EXPECT_EQ(grupy, (std::vector<int>{1, 2})) << "the window offers every saved group";
    EXPECT_EQ(wybrana, -1) << "nothing read yet";
    EXPECT_EQ(Pole("EdGrupa"), "Promocyjne");
    EXPECT_EQ(Konfiguracja().FiltrGrupaId, 2);
    EXPECT_EQ(AnsiToUtf8(Konfiguracja().FiltrGrupaNazwa), "Promocyjne");

    potwierdz = false;
    // This dialog writes 1 into the id and still answers false, so the click has to ignore the
    // written id. It does not count its calls, which is why pokazano is still 1 at the end.
    TFmKLVZapisFiltraTowarow::Okno = [&](TDmKLVListaGrup&, int& id) {
        id = 1;
        return false;
    };
    Okno->SbGrupaClick(nullptr);
    TFmKLVZapisFiltraTowarow::Okno = nullptr;
    Okno->SbGrupaClick(nullptr);
    EXPECT_EQ(Pole("EdGrupa"), "Promocyjne") << "a cancel, then no window at all: nothing changes";
    EXPECT_EQ(Konfiguracja().FiltrGrupaId, 2);

    // Only the groups' radio button enables the picker, and with a group
    // chosen the save's group check passes and the group is stored.
    Okno->Kontrolka<TKLVRadioButton>("RbWszystkie")->SetChecked(true);
    // Called directly after the box is set, so the check of the button does not depend on
    // SetChecked raising an event.
    Okno->UstawFiltryTowarow();
    EXPECT_FALSE(Przycisk("SbGrupa")->Enabled());
    Okno->Kontrolka<TKLVRadioButton>("RbGrupy")->SetChecked(true);
    Okno->UstawFiltryTowarow();
    EXPECT_TRUE(Przycisk("SbGrupa")->Enabled());
    ASSERT_TRUE(Okno->ZapiszKonfiguracje());
    EXPECT_TRUE(Pytania.empty());
    const auto zapisana = Zapisana();
    const SkIntKLVKonfig& k = *zapisana;
    EXPECT_EQ(k.FiltrGrupaId, 2);
    EXPECT_EQ(AnsiToUtf8(k.FiltrGrupaNazwa), "Promocyjne");
    EXPECT_EQ(pokazano, 1);
}

TEST_F(DialogiOkna, TheMappingDialogEditsACopyThatIsKeptOnlyWhenConfirmed) {
    Otworz();
    // These rows go in after the window has opened and the dialog still offers both, so the till's
    // list is read at the first click and not at start-up.
    Wykonaj(
        "insert into FormaPlatnosciTillro (FormaPlatTillro, Nazwa, Aktywny) values (3, 'Karta kasy', 1), "
        "(4, 'Bon', 1)");
    // Holds what the latest dialog was opened with; each call overwrites it, and -1 would show
    // that the hook never ran.
    struct {
        int Typ = -1, Formy = -1, FormyTillro = -1;
        std::vector<std::string> Nazwy;
    } otwarte;
    bool potwierdz = true;
    // Makes both kinds of edit at once, a changed entry and an added one, so a dialog working on
    // the live map would give itself away by either.
    TFmKLVKonfiguracjaMapyFPlatnosci::Okno = [&](TKLVTypKonfFPlatnosci typ, TList& mapa, TKLVFormyPlatnosci& formy,
                                                 TDmKLVListaFormPlatnosciTillro& tillro) {
        otwarte.Typ = typ;
        otwarte.Formy = formy.GetIlosc();
        otwarte.FormyTillro = tillro.GetIlosc();
        otwarte.Nazwy.clear();
        for (int i = 0; i < mapa.Count(); ++i)
            otwarte.Nazwy.push_back(AnsiToUtf8(static_cast<TKLVShoperFPlatnosci*>(mapa.Items(i))->Nazwa));
        // The user maps "karta" and points "przelew" at the till's voucher.
        auto* nowa = new TKLVShoperFPlatnosci;
        // The new entry is handed to the list by Add below, and the hook does not free it.
        nowa->Nazwa = "karta";
        nowa->FormaPlatnosciId = 2;
        nowa->FormaPlatnosciTillroId = 3;
        mapa.Add(nowa);
        // Index 0 is "przelew" in both runs: the cancelled run's edits are dropped, so the second
        // run again starts from a list of one.
        static_cast<TKLVShoperFPlatnosci*>(mapa.Items(0))->FormaPlatnosciTillroId = 4;
        return potwierdz;
    };

    potwierdz = false;
    Okno->SbMapowanieFormPlatnosciClick(nullptr);
    EXPECT_EQ(otwarte.Typ, 5);
    EXPECT_EQ(otwarte.Formy, 3) << "the retail forms, read for the dialog";
    EXPECT_EQ(otwarte.FormyTillro, 2) << "the till's forms, read for the dialog";
    EXPECT_EQ(otwarte.Nazwy, (std::vector<std::string>{"przelew"}));
    // The hook left its list with two entries and till form 4, while the configuration still has
    // one entry and form 3.
    ASSERT_EQ(Konfiguracja().MapaFormPlatnosci.size(), 1u) << "cancelled: nothing changes";
    EXPECT_EQ(Konfiguracja().MapaFormPlatnosci.at("przelew").FormaPlatnosciTillroId, 3);

    // Both lists are read once per window: a form added later is not offered.
    Wykonaj("insert into FormaPlatnosciTillro (FormaPlatTillro, Nazwa, Aktywny) values (5, 'Czek', 1)");
    potwierdz = true;
    Okno->SbMapowanieFormPlatnosciClick(nullptr);
    // The table has three rows by now, but the count stays at the two read for the first dialog.
    EXPECT_EQ(otwarte.FormyTillro, 2);
    ASSERT_EQ(Konfiguracja().MapaFormPlatnosci.size(), 2u);
    EXPECT_EQ(Konfiguracja().MapaFormPlatnosci.at("przelew").FormaPlatnosciTillroId, 4);
    EXPECT_EQ(Konfiguracja().MapaFormPlatnosci.at("karta").FormaPlatnosciId, 2);

    ASSERT_TRUE(Okno->ZapiszKonfiguracje());
    const auto zapisana = Zapisana();
    const SkIntKLVKonfig& k = *zapisana;
    ASSERT_EQ(k.MapaFormPlatnosci.size(), 2u);
    EXPECT_EQ(k.MapaFormPlatnosci.at("karta").FormaPlatnosciTillroId, 3);
    EXPECT_EQ(k.MapaFormPlatnosci.at("przelew").FormaPlatnosciTillroId, 4);

    // Without a window nothing changes.
    TFmKLVKonfiguracjaMapyFPlatnosci::Okno = nullptr;
    Okno->SbMapowanieFormPlatnosciClick(nullptr);
    EXPECT_EQ(Konfiguracja().MapaFormPlatnosci.size(), 2u);
}

TEST_F(DialogiOkna, TheMappingButtonFollowsItsBox) {
    // Stored on, then switched off, saved, and filled off in a new window.
    for (bool wlaczone : {true, false}) {
        SCOPED_TRACE(wlaczone);
        // Ends the window of the previous pass, so the next one has to be filled from what that
        // pass saved. The first pass starts from the true stored by the fixture.
        delete Okno;
        Otworz();
        EXPECT_EQ(Przycisk("SbMapowanieFormPlatnosci")->Enabled(), wlaczone) << "as filled";
        TKLVCheckBox* pole = Okno->Kontrolka<TKLVCheckBox>("CbMapowanieFormPlatnosci");
        pole->SetChecked(!wlaczone);
        // The handlers are called by hand with the box as sender, because the button follows them.
        // In the first pass the click turns the button off, in the second it turns it on.
        pole->OnClick(pole);
        EXPECT_EQ(Przycisk("SbMapowanieFormPlatnosci")->Enabled(), !wlaczone) << "after a click";
        pole->SetChecked(false);
        // Only OnExit is called after this change. The second pass is the telling one: the button
        // is enabled until then, so the leave handler alone must disable it.
        pole->OnExit(pole);
        EXPECT_FALSE(Przycisk("SbMapowanieFormPlatnosci")->Enabled()) << "on leaving";
        ASSERT_TRUE(Okno->ZapiszKonfiguracje());
    }
}

TEST_F(DialogiOkna, TheServicesWizardChangesTheServicesSettingsWhenFinished) {
    Otworz();
    TDmKLVWDWykazy* wykazy = nullptr;
    TDmKLVListaAsortymentow* asortymenty = nullptr;
    int wierszy = -1;
    bool zakoncz = false;
    // Notes the addresses of the lists it is given, so the checks below compare identity and not
    // contents, then edits the service settings through the reference on every call, whatever it
    // answers.
    TFmKLVKreatorIntegracjiImportUslug::Okno = [&](TDmKLVWDWykazy& w, TDmKLVListaAsortymentow& a,
                                                   TKLVKonfiguracjaImpUslug& u) {
        wykazy = &w;
        asortymenty = &a;
        wierszy = a.GetIlosc();
        u.UslugaAsortUslugiId = 3;
        u.KodWlasnyWlaczony = true;
        return zakoncz;
    };
    Okno->SbUslugiClick(nullptr);
    EXPECT_EQ(wykazy, Okno->Wymiana()->Wykazy);
    EXPECT_EQ(asortymenty, Okno->AsortymentyUslug()) << "the window's own list, kept";
    EXPECT_EQ(wierszy, 0) << "the window does not read it; the wizard does";
    // The hook wrote 3 and answered false, so the live settings must not be what it edited, or
    // must be put back.
    EXPECT_EQ(Konfiguracja().KonfiguracjaImpUslug.UslugaAsortUslugiId, -1) << "cancelled";

    zakoncz = true;
    Okno->SbUslugiClick(nullptr);
    EXPECT_EQ(Konfiguracja().KonfiguracjaImpUslug.UslugaAsortUslugiId, 3);
    ASSERT_TRUE(Okno->ZapiszKonfiguracje());
    const auto zapisana = Zapisana();
    const SkIntKLVKonfig& k = *zapisana;
    EXPECT_EQ(k.KonfiguracjaImpUslug.UslugaAsortUslugiId, 3);
    EXPECT_TRUE(k.KonfiguracjaImpUslug.KodWlasnyWlaczony);
}

TEST_F(DialogiOkna, TheLookIsAppliedAtEachStepAndTheSharedResourcesLiveWithTheWindow) {
    std::vector<int> podstyle;
    const TComponent* forma = nullptr;
    // Has to be set before the window opens, since the first of the three expected calls comes
    // while the window is being built.
    TKLVBazaDanych::Wyglad = [&](TComponent* f, int podstyl) {
        forma = f;
        podstyle.push_back(podstyl);
    };
    // Taken as a baseline, so the checks hold whatever the count was before this test.
    const int przed = TDmKLVDBGraphEnvResources::GlobalResources();
    // (A window whose start-up fails ends the application, which would close
    // the later tests' modal loops: TFrmMainTest checks that case last.)
    Otworz();
    EXPECT_EQ(forma, Okno);
    EXPECT_EQ(podstyle, (std::vector<int>{1, 1, 1})) << "as built, after it, after the start-up";
    EXPECT_EQ(TDmKLVDBGraphEnvResources::GlobalResources(), przed + 1);
    TPanel rodzic(nullptr);
    Okno->SetParent(&rodzic);
    // The window is detached before the panel, a local, goes out of scope. The count of looks goes
    // from 3 to 4 with the panel and stays at 4 here.
    Okno->SetParent(nullptr);
    EXPECT_EQ(podstyle.size(), 4u) << "a new parent gets the look; none does not";
    delete Okno;
    // The fixture still holds this pointer, so it is cleared to keep a deleted window from being
    // used at tear-down.
    Okno = nullptr;
    EXPECT_EQ(TDmKLVDBGraphEnvResources::GlobalResources(), przed);
}

}  // namespace
