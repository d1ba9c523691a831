// Runs the document print dialog on a real X server (the test starts one)
// and presses real keys on it through xdotool, each run through the
// window's own modal call; prints what each run saw:
//
//   scenario <name>
//   active:<the option that had the focus after each key, "|"-joined>
//   menu:<the help menu's captions, "|"-joined, when it opened>
//   result:<1 when confirmed, else 0>
//   stocktake:<the chosen stocktake option>
//   row:<a text preview's scroll position>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "exchange/print/TFmKLVWydrukDokOkno.h"
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMEditor.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "library/printui/TMPrintTextPreview.h"
#include "platform/Registry.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/Menus.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

namespace {

using xinput::DrainUntil;
using xinput::WaitFor;
using xinput::XDo;

// One key and the state it must bring before the next key goes; a key that
// is to change nothing is waited for by its release instead.
struct TStep {
    std::string Keys;
    int Vk = 0;
    std::function<bool(TFmKLVWydrukDokOkno*)> Done;
};

// The releases of keys the application has seen, as "up <virtual key>".
std::vector<std::string> Zwolnione;
// The help menu's captions as the last run saw them.
std::string Menu;

std::string Nazwa(TFmKLVWydrukDokOkno* AOkno, TWinControl* AKontrolka) {
    if (AKontrolka == AOkno->CbPlik) return "CbPlik";
    if (AKontrolka == AOkno->CbRem) return "CbRem";
    if (AKontrolka == AOkno->CbTylkoNiezerowe) return "CbTylkoNiezerowe";
    if (AKontrolka == AOkno->MEdWartoscRoznicy || (AKontrolka && AKontrolka->Parent() == AOkno->MEdWartoscRoznicy))
        return "MEdWartoscRoznicy";
    return AKontrolka ? AKontrolka->ClassName() : "none";
}

TFmKLVWydrukDokOkno* Dialog() { return dynamic_cast<TFmKLVWydrukDokOkno*>(Screen->ActiveForm()); }

void Run(const char* AScenariusz, std::vector<TStep> AKroki) {
    TKLVWyborWydruku wybor;
    wybor.Opisy = {"Remanent", "Remanent wg cen"};
    wybor.PanelRemanentu = wybor.PanelNiezerowych = true;
    wybor.RozniceRemanentu = 3;
    std::string aktywne;
    std::string& menu = Menu;
    menu.clear();
    // The help menu runs a loop of its own: a second timer reads it there.
    TTimer sonda(nullptr);
    sonda.SetInterval(10);
    sonda.OnTimer = [&](TObject*) {
        TPopupMenu* popup = TPopupMenu::ActivePopup();
        if (!popup || !popup->PopupWidget() || !popup->PopupWidget()->isVisible()) return;
        for (int i = 0; i < popup->Items()->Count(); ++i)
            menu += (menu.empty() ? "" : "|") + std::string(popup->Items()->Items(i)->Caption());
        popup->CloseUp();
    };
    TTimer skrypt(nullptr);
    skrypt.SetInterval(20);
    skrypt.OnTimer = [&](TObject*) {
        TFmKLVWydrukDokOkno* okno = Dialog();
        if (!okno || !okno->Widget()->windowHandle() || !okno->Widget()->windowHandle()->isExposed()) return;
        skrypt.SetEnabled(false);
        okno->UstawFokus(okno->CbPlik);
        WaitFor([&] { return okno->CbPlik->Focused(); });
        for (const TStep& krok : AKroki) {
            const std::string zwolniony = "up " + std::to_string(krok.Vk);
            const int juz = static_cast<int>(std::count(Zwolnione.begin(), Zwolnione.end(), zwolniony));
            XDo("key " + krok.Keys);
            if (krok.Done) WaitFor([&] { return krok.Done(okno); });
            else DrainUntil(Zwolnione, zwolniony, juz + 1);
            if (okno->ModalResult() != mrNone) return;
            aktywne += (aktywne.empty() ? "" : "|") + Nazwa(okno, okno->ActiveControl());
        }
        okno->SetModalResult(mrAbort);
    };
    sonda.SetEnabled(true);
    skrypt.SetEnabled(true);
    const bool potwierdzono = TFmKLVWydrukDokOkno::Pokaz(wybor);
    std::printf("scenario %s\nactive:%s\nmenu:%s\nresult:%d\nstocktake:%d\n", AScenariusz, aktywne.c_str(),
                menu.c_str(), potwierdzono ? 1 : 0, wybor.RozniceRemanentu);
    std::fflush(stdout);
}

bool Aktywna(TFmKLVWydrukDokOkno* AOkno, TWinControl* AKontrolka) { return AOkno->ActiveControl() == AKontrolka; }

// A print dialog holding an option and a text preview below it: Down on
// the option moves to the preview, Down on the preview scrolls it and the
// focus stays. Reports "active:" after each key and "row:" the preview's
// scroll position at the end.
void TekstowyPodglad() {
    TFmKLVPrintDlgBase okno(nullptr);
    okno.SetBounds(40, 40, 520, 420);
    auto* opcja = new TEdit(&okno);
    opcja->SetParent(&okno);
    opcja->SetBounds(8, 8, 200, 24);
    opcja->SetTabOrder(0);
    auto band = std::make_unique<TMPrintBand>(nullptr);
    band->Columns()->Add()->SetTextWidth(40);
    band->Rows()->Add()->SetTextHeight(1);
    TMPrintField* pole = band->Fields()->Add();
    pole->SetColBegin(band->Columns()->GetColumns(0));
    pole->SetColEnd(band->Columns()->GetColumns(0));
    pole->SetRowBegin(band->Rows()->GetRows(0));
    pole->SetRowEnd(band->Rows()->GetRows(0));
    TMPrintDocument dokument(true);
    dokument.SetTextHeight(60);
    for (int i = 0; i < 3; ++i) {
        auto* strona = new TMPrintPage(&dokument, nullptr);
        for (int wiersz = 0; wiersz < 60; wiersz += 3) {
            pole->GetLines()->SetText("Wiersz " + IntToStr(wiersz));
            TRect r{1, wiersz, 41, wiersz + 1};
            strona->AddBandImage(band.get(), r, TMPrintRecordDescription{}, maLeftTop, maLeftTop, false, false);
        }
    }
    auto* podglad = new TMPrintTextPreview(&okno);
    podglad->SetParent(&okno);
    podglad->SetBounds(8, 40, 500, 300);
    podglad->SetTabStop(true);
    podglad->SetTabOrder(1);
    podglad->SetPrintDoc(&dokument);
    okno.Show();
    WaitFor([&] { return okno.Widget()->windowHandle() && okno.Widget()->windowHandle()->isExposed(); });
    okno.UstawFokus(opcja);
    WaitFor([&] { return opcja->Focused(); });
    std::string aktywne;
    auto nazwa = [&] {
        TWinControl* a = okno.ActiveControl();
        return std::string(a == opcja ? "opcja" : a == podglad ? "podglad" : a ? a->ClassName() : "none");
    };
    XDo("key Down");
    WaitFor([&] { return okno.ActiveControl() == podglad; });
    aktywne += nazwa();
    for (int i = 0; i < 2; ++i) {
        const int przed = podglad->VertScrollBar()->Position();
        XDo("key Down");
        WaitFor([&] { return podglad->VertScrollBar()->Position() != przed; });
        aktywne += "|" + nazwa();
    }
    std::printf("scenario text preview\nactive:%s\nrow:%d\n", aktywne.c_str(), podglad->VertScrollBar()->Position());
    std::fflush(stdout);
}

}  // namespace

int main() {
    char wzor[] = "/tmp/feldgate-print-keys-XXXXXX";
    const std::string rejestr = mkdtemp(wzor);
    TRegistry::SetStoreRoot(rejestr);
    Application->Initialize();
    Application->OnMessage = [](TMessage& AWiadomosc, HWND, bool&) {
        if (AWiadomosc.Msg == WM_KEYUP || AWiadomosc.Msg == WM_SYSKEYUP)
            Zwolnione.push_back("up " + std::to_string(AWiadomosc.WParam & 0xFFFF));
    };

    // Down and Up move between the options; Ctrl+Tab stays.
    Run("arrows", {{"Down", VK_DOWN, [](auto* o) { return Aktywna(o, o->CbRem); }},
                   {"ctrl+Tab", VK_TAB, nullptr},
                   {"Up", VK_UP, [](auto* o) { return Aktywna(o, o->CbPlik); }}});
    // F1 opens the help menu of the visible buttons; Esc closes it and
    // leaves the dialog open.
    Run("help", {{"F1", VK_F1, [](auto*) { return !Menu.empty(); }},
                 {"Down", VK_DOWN, [](auto* o) { return Aktywna(o, o->CbRem); }}});
    // Enter on the last option confirms; Ctrl+Enter there stays.
    Run("enter", {{"Down", VK_DOWN, [](auto* o) { return Aktywna(o, o->CbRem); }},
                  {"Down", VK_DOWN, [](auto* o) { return Aktywna(o, o->CbTylkoNiezerowe); }},
                  {"ctrl+Return", VK_RETURN, nullptr},
                  {"Return", VK_RETURN, [](auto* o) { return o->ModalResult() != mrNone; }}});
    // A dropped list keeps F2 from confirming; the list's Up and Enter
    // choose its item, and F2 then confirms. (The option lists open with
    // F4: their Up and Down keys, Alt held or not, do nothing on a closed
    // list.)
    Run("f2", {{"Down", VK_DOWN, [](auto* o) { return Aktywna(o, o->CbRem); }},
               {"F4", VK_F4, [](auto* o) { return o->CbRem->DroppedDown(); }},
               {"F2", VK_F2, nullptr},
               {"Up", VK_UP, nullptr},
               {"Return", VK_RETURN, [](auto* o) { return !o->CbRem->DroppedDown(); }},
               {"F2", VK_F2, [](auto* o) { return o->ModalResult() != mrNone; }}});
    // Esc cancels.
    Run("esc", {{"Escape", VK_ESCAPE, [](auto* o) { return o->ModalResult() != mrNone; }}});
    TekstowyPodglad();
    std::system(("rm -rf '" + rejestr + "'").c_str());
    return 0;
}
