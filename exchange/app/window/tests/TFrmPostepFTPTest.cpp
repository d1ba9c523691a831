// The FTP progress window shows what the FTP module queued: a row per
// operation, the status of the last one updated in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/app/window/TFrmPostepFTP.h"
#include "exchange/net/TFmKLVFTPProgress.h"
#include "library/controls/TLProgressView.h"
#include "platform/windows/tests/CaptionFaults.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

TEST(PostepFTP, ShowsARowPerOperationAndUpdatesTheLastOnesStatus) {
    StartOffscreen();
    TFmKLVFTPProgress postep(nullptr);
    TFrmPostepFTP okno(nullptr, &postep);
    postep.Komunikat("Łączenie z ftp.example", "...", 101);
    postep.Komunikat("", "OK", 102);
    postep.Komunikat(Ansi("Rozpoczynam wysyłanie pliku: a.xml.tmp"), "...", 101);
    postep.Komunikat("", "34 %", 102);
    okno.Odbierz();
    ASSERT_EQ(okno.Lista->Items()->Count(), 2);
    EXPECT_EQ(okno.Lista->Items()->Item(0)->Caption(), "Łączenie z ftp.example");
    EXPECT_EQ(okno.Lista->State(), LPV_Percent);
    EXPECT_EQ(okno.Lista->Items()->Item(1)->SubItems()->Strings(0), "34 %");

    postep.Komunikat("Znaleziono plików", "3", 101);
    postep.Komunikat(Ansi("Nie udało się zmienić katalogu FTP: /x"), "", 1);
    okno.Odbierz();
    ASSERT_EQ(okno.Lista->Items()->Count(), 4);
    EXPECT_EQ(okno.Lista->Items()->Item(2)->SubItems()->Strings(0), "3") << "a count";
    EXPECT_EQ(okno.Lista->State(), LPV_Error) << "an error line";
    EXPECT_TRUE(postep.Blad);
    EXPECT_EQ(postep.Nastepny(), nullptr) << "everything taken";
}

// The operation and its status each have a column of their own, wide
// enough for the texts the module sends, in the fonts this machine has.
TEST(PostepFTP, NoOperationOrStatusIsCutByItsColumn) {
    StartOffscreen();
    TFmKLVFTPProgress postep(nullptr);
    TFrmPostepFTP okno(nullptr, &postep);
    postep.Komunikat(Ansi("Rozpoczynam wysyłanie pliku: imp_dok_20260314_092653.xml"), "...", 101);
    postep.Komunikat("", "100 %", 102);
    postep.Komunikat(Ansi("Nie udało się zmienić katalogu FTP: /wymiana/zamowienia"), "", 1);
    okno.Odbierz();
    EXPECT_EQ(okno.Lista->Column(0).Caption, "Operacja");
    EXPECT_EQ(okno.Lista->Column(1).Caption, "Status");
    const TCaptionFaults bledy = CaptionFaultsOf(&okno);
    EXPECT_TRUE(bledy.Cut.empty()) << ::testing::PrintToString(bledy.Cut);
}
