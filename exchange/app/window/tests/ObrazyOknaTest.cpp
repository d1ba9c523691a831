// The main window's looks against reference pictures (made once and checked
// by eye; BRASSEL_WRITE_REFERENCES=1 writes them anew): the configuration
// tab as the operator first sees it, and the messages-only view from the
// tray. The date is fixed and the folders of the test are replaced by fixed
// texts, so the pictures do not depend on when or where the test runs.
#include <gtest/gtest.h>

#include <QWidget>

#include "exchange/app/window/tests/OknoTestSupport.h"
#include "platform/Clock.h"

using namespace okno_test;

namespace {

TDateTime StalaData() { return EncodeDate(2026, 3, 14) + EncodeTime(9, 26, 53, 0); }

// The reference helper names a picture by its path from the source root,
// counted two folders above the test's own.
void JakWzorzec(const QImage& obraz, const std::string& nazwa) {
    ExpectLikeReference(obraz, "app/window/tests/reference/" + nazwa);
}

}  // namespace

TEST_F(OknoGlowne, TheConfigurationAndTheMessagesOnlyViewLookAsTheirReferences) {
    const TClockSource dawne = SetClockSource(TClockSource{nullptr, nullptr, &StalaData});
    Otworz({"BAZA=Test"});
    for (const char* pole : {"EdImportDir", "EdStany"}) Okno->Kontrolka<TKLVEdit>(pole)->SetText("/srv/wymiana");
    Okno->Show();
    Application->ProcessMessages();
    JakWzorzec(Okno->Widget()->grab().toImage(), "okno_konfiguracja");

    Okno->KomunikatyClick(nullptr);
    Application->ProcessMessages();
    JakWzorzec(Okno->Widget()->grab().toImage(), "okno_komunikaty");
    SetClockSource(dawne);
}
