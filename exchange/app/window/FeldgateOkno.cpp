// The window module's one entry (WejscieOkna.h).
#include "exchange/app/window/TFrmMain.h"
#include "exchange/app/window/WejscieOkna.h"
#include "exchange/print/TFmKLVWydrukDokOkno.h"
#include "exchange/print/TKLVOknaWydrukuOkienne.h"
#include "library/foundation/TxTools.h"
#include "outside/business/window/TFmKLVProgressOkno.h"
#include "outside/business/window/TFmKLVWyborElementow.h"
#include "platform/Exception.h"

// The print dialogs, the printout's prompts, the progress window and the
// lists' pick window take their windows when the module loads.
static const bool OknoWydrukuZainstalowane = (ZainstalujOknoWydrukuDok(), ZainstalujOknaWydruku(),
                                              ZainstalujOknoPostepu(), ZainstalujOknoWyboruElementow(), true);

extern "C" __attribute__((visibility("default"))) void FeldgateUruchomOkno(const TStartOkna* Start,
                                                                           TKoniecOkna* Koniec) {
    Application->Initialize();
    if (!Start->MutexUtworzony) {
        TxTools::MsgBox(Ansi("Błąd utworzenia mutex"), "KLV<->SklepInternetowy", 0);
        return;
    }
    try {
        auto* okno = new TFrmMain(Application, Start->Parametry);
        if (okno->Zamykanie()) {
            Koniec->PowodNiepowodzenia = okno->PowodZamkniecia();
            return;
        }
        okno->Show();
        Application->Run();
    } catch (const Exception& e) {
        Application->HandleException(nullptr, e);
    }
}
