#pragma once
// The window of the document print dialog: the format of the printout and
// the options that fit it, on the print dialog bases. Installed on the
// printout's dialog seam (TFmKLVWydrukDok::UstawOkno) by the window module.
#include "exchange/print/TFmKLVPrintBase.h"
#include "exchange/print/TFmKLVWydrukDok.h"

class TKLVComboBox;
class TKLVPanel;
class TLabel;

class TFmKLVWydrukDokOkno : public TFmKLVPrintDlgBase {
    BRL_CLASS(TFmKLVWydrukDokOkno, TFmKLVPrintDlgBase)
    explicit TFmKLVWydrukDokOkno(TComponent* AOwner);

    // Fills the window from AWybor, shows it and reads the selections back
    // into AWybor, also after a cancel; true when confirmed.
    static bool Pokaz(TKLVWyborWydruku& AWybor);
    void Wypelnij(const TKLVWyborWydruku& AWybor);
    void Odczytaj(TKLVWyborWydruku& AWybor) const;

    void PodajTekstEdytora(AnsiString& ATekst, TMEditor* AEdytor, bool AWyswietlany) override;
    void AkceptujKontrolke(TWinControl* AKontrolka) override;
    void ObsluzEnter(TWinControl* AKontrolka, bool& APrzejdzDalej, bool ACtrl) override;
    void OdswiezKontrolke(TWinControl* AKontrolka) override;
    void UstawPasekStatusu(TMStatusButtonBar* APasek) override;
    bool ObsluzPrzycisk(TMStatusButton* APrzycisk, bool APrzyciski, bool AWykonaj) override;

    // The option control Enter confirms the dialog on.
    TWinControl* OstatniaOpcja() const;

    TKLVPanel *PanPlik, *PanDuplikatDokumentu, *PanCennik, *PanRoznice, *PanRem, *PanNiezerowe, *PanSeryjnyWydruk;
    TLabel *LblPlik, *LblDuplikatDokumentu, *LblPoziomCennika, *LblTylkoRoznice, *LblRem, *LblWartoscRoznicy,
        *LblTylkoNiezerowe, *LblSeryjnyWydruk;
    TKLVComboBox *CbPlik, *CbDuplikatDokumentu, *CbPoziomCennika, *CbTylkoRoznice, *CbRem, *CbTylkoNiezerowe,
        *CbSeryjnyWydruk;
    TMEditor* MEdWartoscRoznicy;
    long double WartoscRoznicy = 0;
};

// Puts the window on the printout's dialog seam.
void ZainstalujOknoWydrukuDok();
