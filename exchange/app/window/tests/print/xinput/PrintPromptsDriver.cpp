// Runs the printout's prompts and the PDF run's progress window on a real
// X server (the test starts one) and answers them with real keys and clicks
// through xdotool, each through the call the printout makes; prints what
// each run gave:
//
//   scenario <name>
//   result:<the answer: the text, the chosen index, "cancelled", or the
//           pages of the PDF file>
//   seen:<what the window showed>
//
// The price list's goods pick runs on a SQLite demo database. With
// "pick-layout FILE" the driver only shows the pick window and reports its
// layout (see UkladOknaWyboru), its picture saved in FILE.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "exchange/app/window/tests/print/xinput/CennikDemo.h"
#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TFmKLVLuznyTekst.h"
#include "exchange/print/TFmKLVWyborAdresuKontrahenta.h"
#include "exchange/print/TKLVOknaWydrukuOkienne.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "library/controls/TMHeader.h"
#include "library/controls/TMTextGrid.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/window/TFmKLVProgressOkno.h"
#include "outside/business/window/TFmKLVWyborElementow.h"
#include "platform/Exception.h"
#include "platform/tests/DrawingTestSupport.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/ListBox.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/StdEdits.h"
#include "platform/windows/WindowFrame.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

namespace {

using xinput::WaitFor;
using xinput::XDo;

void Raport(const char* AScenariusz, const std::string& AWynik, const std::string& AWidziane) {
    std::printf("scenario %s\nresult:%s\nseen:%s\n", AScenariusz, AWynik.c_str(), AWidziane.c_str());
    std::fflush(stdout);
}

bool Odslonieta(TForm* AOkno) {
    return AOkno && AOkno->Visible() && AOkno->Widget()->windowHandle() && AOkno->Widget()->windowHandle()->isExposed();
}

// Runs AWywolanie; once a window of class T is on the screen, AKroki act on
// it from a timer of its modal loop.
template <class T, class Kroki, class Wywolanie>
void GdyOkno(Kroki AKroki, Wywolanie AWywolanie) {
    TTimer skrypt(nullptr);
    skrypt.SetInterval(20);
    skrypt.OnTimer = [&](TObject*) {
        auto* okno = dynamic_cast<T*>(Screen->ActiveForm());
        if (!Odslonieta(okno)) return;
        skrypt.SetEnabled(false);
        AKroki(okno);
    };
    skrypt.SetEnabled(true);
    AWywolanie();
}

void LuznyTekst(const char* AScenariusz, const std::string& AKlawisze) {
    wydruktest::TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVWydrukDok modul(dok, false);
    std::string widziane, wynik;
    GdyOkno<TFmKLVLuznyTekst>(
        [&](TFmKLVLuznyTekst* AOkno) {
            widziane = AnsiToUtf8(AOkno->Caption() + "|" + AOkno->LblPodpis->Caption() + "|" + AOkno->EdTekst->Text());
            AOkno->EdTekst->SetFocus();
            WaitFor([&] { return AOkno->EdTekst->Focused(); });
            XDo("key ctrl+a");
            XDo(AKlawisze);
            WaitFor([&] { return AOkno->ModalResult() != mrNone; });
        },
        [&] {
            try {
                int pozycja = 0;
                wynik = AnsiToUtf8(modul.PobierzLuznyTekst("{Uwagi;brak}", pozycja, 72, false, false));
            } catch (const EAbort&) {
                wynik = "cancelled";
            }
        });
    Raport(AScenariusz, wynik, widziane);
}

void WyborAdresu(const char* AScenariusz, const std::string& AKlawisze) {
    wydruktest::TWydruk w;
    TDmKLVKontrahent* kontrahent = w.NowyKontrahent();
    kontrahent->SetOpisy(61, "3");
    for (int i = 0; i < 3; ++i) kontrahent->SetPoleAdresu(i, 1, "Magazyn " + std::to_string(i + 1));
    std::string widziane;
    int indeks = 0;
    bool wybrano = false;
    GdyOkno<TFmKLVWyborAdresuKontrahenta>(
        [&](TFmKLVWyborAdresuKontrahenta* AOkno) {
            widziane = std::to_string(AOkno->LbAdresy->Items()->Count());
            AOkno->LbAdresy->SetFocus();
            WaitFor([&] { return AOkno->LbAdresy->Focused(); });
            XDo(AKlawisze);
            WaitFor([&] { return AOkno->ModalResult() != mrNone; });
        },
        [&] { wybrano = TKLVOknaWydruku::Programu()->WybierzAdresKontrahenta(kontrahent, indeks); });
    Raport(AScenariusz, wybrano ? std::to_string(indeks) : "cancelled", widziane);
}

// Five pages; the stop button is clicked after the second, and no further
// step runs until the click has arrived.
void PostepPdf(const char* AScenariusz, int AZatrzymajPo) {
    TTestFolder folder;
    TMPrinter drukarka(nullptr);
    auto pasmo = GraphicTextBand("Strona raportu", 1500, 2000);
    drukarka.JobTitle = "Raport";
    drukarka.OnBuildDoc = [&](TObject*, TMPrintDocument* ADok) {
        if (!ADok->TextMode()) AddRecords(ADok, pasmo.get(), 5);
    };
    TKLVBazaDanych baza{0, "test", 0};
    TDmKLVWDWykazy wykazy{nullptr, nullptr, &baza, nullptr};
    TDmKLVEksportDoPDF pdf(nullptr, &wykazy);
    pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
    if (!pdf.PodlaczDrukarke(&drukarka, "Jan Kowalski")) return Raport(AScenariusz, "no library", "");
    std::string widziane;
    int kroki = 0;
    TFmKLVProgress::UstawOkno([&](TDmKLVWDWykazy* AWykazy, bool APrzerywalne, int AInterwal, const AnsiString& ATytul,
                                  const TFmKLVProgress::TObsluga& AObsluga) {
        TFmKLVProgressOkno::Pokaz(AWykazy, APrzerywalne, AInterwal, ATytul, [&](TFmKLVProgress* AOkno, bool& AKoniec) {
            AObsluga(AOkno, AKoniec);
            auto* okno = static_cast<TFmKLVProgressOkno*>(AOkno);
            widziane = AnsiToUtf8(okno->LblTekst1->Caption() + "|" + okno->LblTekst2->Caption());
            if (++kroki != AZatrzymajPo) return;
            WaitFor([&] { return Odslonieta(okno); });
            XDo("mousemove " + xinput::Centre(okno->BtnPrzerwij) + " click 1");
            WaitFor([&] { return okno->CzyPrzerwac(); });
        });
    });
    const std::string plik = folder / "raport.pdf";
    drukarka.ExportToPDFWithoutPreview(plik);
    TFmKLVProgress::UstawOkno(nullptr);
    const std::string info = RunProgram({"pdfinfo", plik}).Output;
    const size_t p = info.find("Pages:");
    Raport(AScenariusz, p == std::string::npos ? "no file" : std::to_string(std::stoi(info.substr(p + 6))), widziane);
}

// The price list of a stored invoice (goods 1 to 3) on a SQLite demo
// database: the goods-pick window opens with the invoice's goods marked;
// AKlawisze run on it with the filter focused. Reports the price list's
// goods ids, or "cancelled", and what the window showed: the rows, the
// marked ones, and the rows the filter left.
void CennikZDokumentu(const char* AScenariusz, const std::vector<std::string>& AKlawisze) {
    TCennikDemo cennik(std::string("cennik-") + AScenariusz);
    std::string widziane, wynik;
    GdyOkno<TFmKLVWyborElementow>(
        [&](TFmKLVWyborElementow* AOkno) {
            int zaznaczone = 0;
            for (int i = 0; i < AOkno->IloscWidocznych(); ++i) zaznaczone += AOkno->CzyZaznaczony(i) ? 1 : 0;
            widziane = std::to_string(AOkno->IloscWidocznych()) + " rows, " + std::to_string(zaznaczone) + " marked";
            AOkno->EdFiltr->SetFocus();
            WaitFor([&] { return AOkno->EdFiltr->Focused(); });
            for (const std::string& k : AKlawisze) {
                XDo(k);
                if (k.find("type") == 0) {
                    WaitFor([&] { return AOkno->IloscWidocznych() == 1; });
                    widziane += ", filtered " + std::to_string(AOkno->IloscWidocznych()) + " (" +
                                std::to_string(AOkno->IdWidocznego(0)) + ")";
                } else if (k == "key Tab") {
                    WaitFor([&] { return AOkno->GrWiersze->Focused(); });
                } else if (k == "key space") {
                    WaitFor([&] { return AOkno->CzyZaznaczony(0); });
                } else if (k == "key shift+Tab") {
                    WaitFor([&] { return AOkno->EdFiltr->Focused(); });
                } else if (k == "key ctrl+a BackSpace") {
                    WaitFor([&] { return AOkno->IloscWidocznych() > 1; });
                    widziane += ", all " + std::to_string(AOkno->Wybrane().size()) + " marked";
                }
            }
            WaitFor([&] { return AOkno->ModalResult() != mrNone; });
        },
        [&] { wynik = cennik.Przygotuj(); });
    Raport(AScenariusz, wynik, widziane);
}

// Where a control's window lies on its form's window, as the X server
// shows it: "top..bottom left+width".
std::string NaOknie(TWinControl* AKontrolka) {
    QWidget* w = AKontrolka->Widget();
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return std::to_string(r.top()) + ".." + std::to_string(r.top() + r.height()) + " " + std::to_string(r.left()) +
           "+" + std::to_string(r.width());
}

// The pick window as it first comes up with the demo's goods, its picture
// saved in AObraz: where the filter, the header and the grid lie on the
// window, and which of its bars the grid shows:
//
//   seen:filter T..B L+W, header T..B L+W, grid T..B L+W, bars <V or -><H or ->
void UkladOknaWyboru(const char* AScenariusz, const std::string& AObraz) {
    TCennikDemo cennik(std::string("cennik-") + AScenariusz);
    std::string widziane;
    GdyOkno<TFmKLVWyborElementow>(
        [&](TFmKLVWyborElementow* AOkno) {
            // A few more rounds, so the last paints have reached the server.
            for (int i = 0; i < 20; ++i) xinput::Drain();
            const TWindowParts siatka = GetWindowParts(AOkno->GrWiersze->Handle());
            widziane = "filter " + NaOknie(AOkno->EdFiltr) + ", header " + NaOknie(AOkno->HdWiersze) + ", grid " +
                       NaOknie(AOkno->GrWiersze) + ", bars " + (siatka.VScroll.IsEmpty() ? "-" : "V") +
                       (siatka.HScroll.IsEmpty() ? "-" : "H");
            QGuiApplication::primaryScreen()->grabWindow(AOkno->Widget()->winId()).save(QString::fromStdString(AObraz));
            AOkno->SetModalResult(mrCancel);
        },
        [&] { cennik.Przygotuj(); });
    Raport(AScenariusz, "", widziane);
}

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    if (argc > 2 && std::string(argv[1]) == "pick-layout") {
        ZainstalujOknoWyboruElementow();
        UkladOknaWyboru("pick-layout", argv[2]);
        return 0;
    }
    ZainstalujOknaWydruku();
    LuznyTekst("text", "type --delay 20 'Dostawa w piatek' && xdotool key Return");
    LuznyTekst("text-esc", "type --delay 20 'nie to' && xdotool key Escape");
    WyborAdresu("address", "key Down Down Return");
    WyborAdresu("address-esc", "key Down Escape");
    PostepPdf("progress", 0);
    PostepPdf("progress-stop", 2);
    ZainstalujOknoWyboruElementow();
    CennikZDokumentu("price-list", {"type --delay 30 'zzyzx'", "key Tab", "key space", "key shift+Tab",
                                    "key ctrl+a BackSpace", "key Return"});
    CennikZDokumentu("price-list-esc", {"key Escape"});
    return 0;
}
