// The helpers of the configuration fields: a folder chooser fills its field
// with the dialog's folder on OK only and starts where its table says, the
// 7-Zip check, the limit check on leaving a field, and the switches.
#include <gtest/gtest.h>

#include "exchange/app/window/TFrmDirBox.h"
#include "exchange/app/window/tests/OknoTestSupport.h"
#include "library/controls/TKLVCheckBox.h"
#include "platform/windows/FileCtrl.h"
#include "platform/windows/StdCtrls.h"

using namespace okno_test;

// Sets the configuration fields by control name, calls the window's handlers directly and reads
// back the texts, enabled states and message boxes. The window has to be open before a control is
// looked up or a hook is set. The folder dialog is answered by a callback, so no one has to click
// in it.
TEST_F(OknoGlowne, AFolderChooserFillsItsFieldOnOkOnlyAndStartsWhereItsTableSays) {
    Otworz({"BAZA=Test"});
    std::string start;
    bool ok = false;
    std::filesystem::create_directories(Folder.Plik("wybrany"));
    // Takes the place of the operator: notes the folder the dialog starts at, moves to "wybrany"
    // and returns the answer. It holds ok by reference, so changing the variable later turns
    // Cancel into OK.
    Okno->PokazWyborFolderu = [&](TFrmDirBox& okno) {
        start = okno.EdtDir->Text();
        okno.DirListBox->SetDirectory(Folder.Plik("wybrany"));
        return ok;
    };
    Okno->Kontrolka<TKLVEdit>("EdKatalogLokalnyPdf")->SetText("");
    Okno->WybierzFolder("SbKatalogLokalnyPdf");
    EXPECT_EQ(start, Folder.Sciezka) << "an empty local PDF folder starts at the exchange folder";
    // The callback moved the dialog to another folder here too, so an empty field shows that the
    // returned answer decides.
    EXPECT_EQ(Okno->Kontrolka<TKLVEdit>("EdKatalogLokalnyPdf")->Text(), "") << "cancelled: unchanged";

    ok = true;
    Okno->Kontrolka<TKLVEdit>("EdArchiwumDir")->SetText("/archiwum");
    Okno->WybierzFolder("SBStany");
    EXPECT_EQ(start, "/archiwum") << "the sent-state folder starts at the archive";
    EXPECT_EQ(Okno->Kontrolka<TKLVEdit>("EdStany")->Text(), Folder.Plik("wybrany"));

    // The answer is still OK and "wybrany" was created empty, so the check finds no packer and
    // shows its box.
    Okno->WybierzFolder("Sb7Zip");
    ASSERT_EQ(Pytania.size(), 1u) << "the packer check follows the 7-Zip chooser";
    EXPECT_EQ(AnsiToUtf8(Pytania[0].Tekst).rfind("W wybranym katalogu nie ma programu 7-Zip (7zz ani 7z).\n", 0), 0u);
    EXPECT_EQ(Pytania[0].Flagi, 48);
    // The box from the chooser is still recorded, so a count that stays at 1 means no new one.
    Okno->Kontrolka<TKLVEdit>("Ed7Zip")->SetText("   ");
    Okno->Kontrolka<TKLVEdit>("Ed7Zip")->OnExit(nullptr);
    EXPECT_EQ(Pytania.size(), 1u) << "leaving a field of blanks shows nothing";
}

TEST_F(OknoGlowne, LeavingALimitFieldEmptiesAValueOutsideItsRange) {
    Otworz({"BAZA=Test"});
    TKLVEdit* pole = Okno->Kontrolka<TKLVEdit>("EdLimitTowarow");
    struct {
        const char *wpisane, *zostaje;
    } przypadki[] = {{"-5", ""}, {"abc", ""}, {"1000000000", ""}, {"0", "0"}, {"999999999", "999999999"}};
    for (const auto& p : przypadki) {
        pole->SetText(p.wpisane);
        pole->OnExit(nullptr);
        EXPECT_EQ(pole->Text(), p.zostaje) << p.wpisane;
    }
}

TEST_F(OknoGlowne, TheSwitchesEnableWhatTheirBoxesGovern) {
    Otworz({"BAZA=Test"});
    auto* domyslny = Okno->Kontrolka<TKLVCheckBox>("CbDomyslnyPortFTP");
    auto* port = Okno->Kontrolka<TKLVEdit>("EdPortFTP");
    domyslny->SetChecked(false);
    Okno->CbDomyslnyPortFTPClick();
    // A port other than 21, so that the 21 read below can only come from ticking the box.
    port->SetText("2121");
    EXPECT_TRUE(port->Enabled());
    domyslny->SetChecked(true);
    Okno->CbDomyslnyPortFTPClick();
    EXPECT_FALSE(port->Enabled());
    EXPECT_EQ(port->Text(), "21");

    auto* pdf = Okno->Kontrolka<TKLVCheckBox>("CbPdfNaFtp");
    // Runs on and then off, so a handler that only ever enables or only ever disables the fields
    // fails.
    for (bool zaznaczony : {true, false}) {
        pdf->SetChecked(zaznaczony);
        Okno->UstawPolaPdfNaFtp();
        for (const char* n : {"EdKatalogLokalnyPdf", "EdKatalogZdalnyPdf", "SbKatalogLokalnyPdf"})
            EXPECT_EQ(Okno->Kontrolka<TControl>(n)->Enabled(), zaznaczony) << n;
    }
    Okno->Kontrolka<TButtonControl>("RbGrupy")->SetChecked(true);
    Okno->UstawFiltryTowarow();
    EXPECT_TRUE(Okno->Kontrolka<TKLVEdit>("EdGrupa")->Enabled());
    // RbGrupy is not unticked by hand: choosing the other option has to be enough to switch the
    // group field off.
    Okno->Kontrolka<TButtonControl>("RbWszystkie")->SetChecked(true);
    Okno->UstawFiltryTowarow();
    EXPECT_FALSE(Okno->Kontrolka<TKLVEdit>("EdGrupa")->Enabled());
}
