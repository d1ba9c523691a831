#pragma once
// The two bases of Feldgate's print dialogs.
//
// TFmKLVPrintBase is an option form: its controls edit options, and it may
// sit as a child panel inside another option form. Every operation that
// needs the whole dialog (state, accept all, refresh all) goes to the
// outermost option form; those about one control go to the embedded form
// that owns it. The busy flag keeps change processing from starting again
// while a control's value is being taken over.
//
// TFmKLVPrintDlgBase adds the function-key bar with its four hidden
// buttons, which turn Up, Down, Enter and Ctrl+Enter into moves between
// controls, and the modal showing of the database package (automatic
// logout, bringing the dialog to the front).
#include <vector>

#include "platform/windows/Forms.h"

class TMEditor;
class TMStatusButton;
class TMStatusButtonBar;

class TFmKLVPrintBase : public TForm {
    BRL_CLASS(TFmKLVPrintBase, TForm)
    explicit TFmKLVPrintBase(TComponent* AOwner);
    // The designed controls exist only once the most derived constructor
    // has made them, so that constructor ends by calling this: the form is
    // scaled as the database package asks (once) and gets the retail look.
    virtual void AfterConstruction();
    // An embedded form takes the look again in its new parent.
    void SetParent(TWinControl* AParent) override;

    virtual bool CzySkalowac() { return true; }
    virtual void OdswiezStan();
    virtual void AkceptujWszystko();
    virtual void OdswiezWszystko();
    virtual void PodajTekstEdytora(AnsiString& ATekst, TMEditor* AEdytor, bool AWyswietlany);
    // Raises when the control's value is invalid.
    virtual void AkceptujKontrolke(TWinControl* AKontrolka);
    virtual void ObsluzEnter(TWinControl* AKontrolka, bool& APrzejdzDalej, bool ACtrl);
    virtual void OdswiezKontrolke(TWinControl* AKontrolka);
    virtual void UstawPasekStatusu(TMStatusButtonBar* APasek);
    virtual bool ObsluzPrzycisk(TMStatusButton* APrzycisk, bool APrzyciski, bool AWykonaj);

    // Brings the control's tab sheets to the front and focuses it.
    void UstawFokus(TWinControl* AKontrolka);
    TWinControl* AktywnaKontrolka() const;

    // The window's place below "SOFTWARE\VARNHOLT\KLVWin\" + AKlucz, with
    // the integers AParametry ("Param1"...). Reading: true when anything
    // was stored; the place is clamped to the screen.
    bool WczytajUstawieniaOkna(const AnsiString& AKlucz, std::vector<int>* AParametry);
    void ZapiszUstawieniaOkna(const AnsiString& AKlucz, const std::vector<int>* AParametry);

    // The handlers shared by the option controls of the derived forms.
    void MEditorAcceptText(TObject* ASender, const AnsiString& ATekst);
    void MEditorGetEditText(TObject* ASender, AnsiString& ATekst);
    void MEditorGetText(TObject* ASender, AnsiString& ATekst);
    void ZmianaKontrolki(TObject* ASender);

    bool Zajety() const { return FZajety; }
    bool Akceptowanie() const { return FAkceptowanie; }

protected:
    // The embedded option form holding AKontrolka (null: none, or this one).
    TFmKLVPrintBase* FormularzKontrolki(TWinControl* AKontrolka) const;
    // The nearest enclosing option form; null for the outermost one.
    TFmKLVPrintBase* FormularzZewnetrzny() const;
    // The option forms embedded directly in this one, in tab order.
    std::vector<TFmKLVPrintBase*> FormularzeWewnetrzne() const;
    void CMDialogKey(TMessage& AWiadomosc);
    void WMSizePrint(TMessage& AWiadomosc);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_DIALOGKEY, CMDialogKey)
    BRL_MESSAGE(WM_SIZE, WMSizePrint)
    BRL_MESSAGE_MAP_END(TForm)

    bool FZajety = false;
    bool FAkceptowanie = false;
    bool FZmianaUkladu = false;

private:
    void Skaluj();
    void ZastosujWyglad();

    bool FPrzeskalowany = false;
};

class TFmKLVPrintDlgBase : public TFmKLVPrintBase {
    BRL_CLASS(TFmKLVPrintDlgBase, TFmKLVPrintBase)
    explicit TFmKLVPrintDlgBase(TComponent* AOwner);

    virtual bool CzyZglaszacOknoModalne() { return true; }
    virtual bool CzyMoznaZamknac() { return true; }
    virtual bool ZamknijPrzyWylogowaniu();
    virtual bool CzyMoznaPokazac();

    void OdswiezStan() override;
    // Cancel without showing while an automatic logout is in progress.
    int ShowModal();
    bool CloseQuery() override;
    void StatBarButtonClick(TMStatusButtonBar* APasek, TMStatusButton* APrzycisk, bool& AObsluzony);

    TMStatusButtonBar* StatBar = nullptr;
};
