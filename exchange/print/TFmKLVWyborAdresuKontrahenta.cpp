/*
 * Builds the address dialog in code and returns the operator's choice as an index. Pokaz creates
 * the window as a local object, lets Wypelnij turn the customer's addresses into list lines, shows
 * it modally and reads the selected line. The line number is the address index itself, so lines
 * must not be sorted, skipped or merged.
 */
#include "exchange/print/TFmKLVWyborAdresuKontrahenta.h"

#include "exchange/print/detail/OknoDialoguWydruku_p.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "platform/SysUtils.h"
#include "platform/windows/ListBox.h"

namespace {

// The address fields a line of the list shows.
constexpr int PoleNazwa = 1, PoleUlica = 2, PoleKod = 3, PoleMiasto = 4, PoleDalej = 13, PoleNrDomu = 14,
              PoleNrLokalu = 15;
// The customer's description that holds the number of its addresses.
constexpr int OpisIloscAdresow = 61;

}  // namespace

TFmKLVWyborAdresuKontrahenta::TFmKLVWyborAdresuKontrahenta(TComponent* AOwner) : TForm(AOwner) {
    oknawydruku::WygladDialogu(this, Ansi("Wybór adresu kontrahenta"), 480, 262);
    LblKontrahent = new TLabel(this);
    LblKontrahent->SetParent(this);
    LblKontrahent->SetBounds(8, 8, 464, 17);
    LbAdresy = new TCustomListBox(this);
    LbAdresy->SetParent(this);
    LbAdresy->SetBounds(8, 30, 464, 186);
    LbAdresy->SetTabStop(true);
    LblKontrahent->SetFocusControl(LbAdresy);
    BtnOK = oknawydruku::Przycisk(this, "OK", 302, 226, mrOk);
    BtnAnuluj = oknawydruku::Przycisk(this, "Anuluj", 391, 226, mrCancel);
    SetActiveControl(LbAdresy);
}

void TFmKLVWyborAdresuKontrahenta::Wypelnij(const TDmKLVKontrahent& AKontrahent) {
    LblKontrahent->SetCaption(AKontrahent.GetNazwa());
    // A count that is empty or not a number becomes 0; the list then stays empty and Pokaz returns
    // false without showing the window.
    const int ilosc = StrToIntDef(Trim(AKontrahent.GetOpisy(OpisIloscAdresow)), 0);
    LbAdresy->Items()->Clear();
    for (int i = 0; i < ilosc; ++i) {
        auto p = [&](int ANr) { return AKontrahent.GetPoleAdresu(i, ANr); };
        const AnsiString adres = TDmKLVKontrahent::GenerujAdres(p(PoleUlica), p(PoleKod), p(PoleMiasto), p(PoleDalej),
                                                                p(PoleNrDomu), p(PoleNrLokalu));
        const AnsiString nazwa = p(PoleNazwa);
        // The comma appears only between two non-empty parts. An address with neither part still
        // adds an empty line, which keeps line i matched to address i.
        LbAdresy->Items()->Add(nazwa.empty() ? adres : adres.empty() ? nazwa : nazwa + ", " + adres);
    }
    LbAdresy->ItemsChanged();
}

bool TFmKLVWyborAdresuKontrahenta::Pokaz(TDmKLVKontrahent* AKontrahent, int& AIndeks) {
    if (AKontrahent == nullptr) return false;
    TFmKLVWyborAdresuKontrahenta okno(nullptr);
    okno.Wypelnij(*AKontrahent);
    const int ilosc = okno.LbAdresy->Items()->Count();
    if (ilosc == 0) return false;
    // A starting index outside the list selects the first line: with 3 addresses, both -1 and 3
    // become 0.
    okno.LbAdresy->SetItemIndex(AIndeks >= 0 && AIndeks < ilosc ? AIndeks : 0);
    if (okno.ShowModal() != mrOk) return false;
    const int wybrany = okno.LbAdresy->ItemIndex();
    // AIndeks is written only below this point, so the caller's value survives every false result.
    if (wybrany < 0) return false;
    AIndeks = wybrany;
    return true;
}
