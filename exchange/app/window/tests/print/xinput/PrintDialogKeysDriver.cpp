// Runs the document print dialog on a real X server (the test starts one)
// and presses real keys on it through xdotool, each run through the
// window's own modal call; prints what each run saw:
//
//   scenario <name>
//   active:<the option that had the focus after each key, "|"-joined>
//   menu:<the help menu's captions, "|"-joined, when it opened>
//   result:<1 when confirmed, else 0>
//   stocktake:<the chosen stocktake option>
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
#include "platform/Registry.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/Menus.h"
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
    std::system(("rm -rf '" + rejestr + "'").c_str());
    return 0;
}
