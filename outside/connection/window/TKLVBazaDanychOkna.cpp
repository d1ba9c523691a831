// The window side of the database package: the scaling of the retail
// product's windows and their refresh after a resize. Built into the window
// module only.
#include "outside/connection/TKLVBazaDanych.h"

#include "platform/windows/Forms.h"
#include "platform/windows/StdCtrls.h"

namespace {

// The density the retail windows are laid out at.
constexpr int GestoscProjektu = 96;

// Every label below AOkno, at any depth.
template <typename F>
void DlaLabelek(TWinControl* AOkno, const F& AKrok) {
    for (int i = 0; i < AOkno->ControlCount(); ++i) {
        TControl* c = AOkno->Controls(i);
        if (auto* label = dynamic_cast<TLabel*>(c)) AKrok(label);
        if (auto* okno = dynamic_cast<TWinControl*>(c)) DlaLabelek(okno, AKrok);
    }
}

}  // namespace

TKLVBazaDanych::TSkalowanieOkien TKLVBazaDanych::SkalowanieOkien;

bool TKLVBazaDanych::CzySkalowanieOkien(int& AMnoznik, int& ADzielnik) {
    if (SkalowanieOkien.Mnoznik > 0 && SkalowanieOkien.Dzielnik > 0) {
        AMnoznik = SkalowanieOkien.Mnoznik;
        ADzielnik = SkalowanieOkien.Dzielnik;
    } else {
        AMnoznik = Screen->PixelsPerInch();
        ADzielnik = GestoscProjektu;
    }
    return AMnoznik != ADzielnik;
}

std::vector<TLabel*> TKLVBazaDanych::WylaczAutoSizeLabelkomRownanymDoPrawej(TWinControl* AOkno) {
    std::vector<TLabel*> wynik;
    if (AOkno == nullptr) return wynik;
    DlaLabelek(AOkno, [&wynik](TLabel* ALabel) {
        if (!ALabel->AutoSize() || ALabel->Alignment() != taRightJustify) return;
        ALabel->SetAutoSize(false);
        wynik.push_back(ALabel);
    });
    return wynik;
}

void TKLVBazaDanych::WlaczAutoSizeLabelkomRownanymDoPrawej(const std::vector<TLabel*>& ALabelki) {
    for (TLabel* label : ALabelki) label->SetAutoSize(true);
}

void TKLVBazaDanych::OdswiezKontrolkiPoResize(TWinControl* AOkno) {
    if (AOkno == nullptr) return;
    for (int i = 0; i < AOkno->ControlCount(); ++i) AOkno->Controls(i)->Invalidate();
    AOkno->Invalidate();
}
