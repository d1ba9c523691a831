#pragma once
// The exporter without a database, as the transfer and sent-state tests
// drive it: every folder of its configuration in one fresh folder of the
// test's own (removed afterwards), the list definition the session builds,
// and its log kept for the test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"
#include "platform/testsupport/TZapisLogu.h"

namespace eksporttest {

class TEksporterWFolderze : public ::testing::Test, protected testsupport::TZapisLogu {
protected:
    void SetUp() override {
        Katalog = FFolder.Sciezka();
        Konfig.KatExportu = Katalog;
        Konfig.KatStanow = Katalog;
        ZbudujDefinicjeWykazow(&Definicja, true);
        Konfiguruj();
        Eksporter = EksporterZLogiem();
    }
    // What a fixture adds to the configuration before the exporter is made.
    virtual void Konfiguruj() {}

    // A new exporter on the same configuration, logging into Log.
    std::unique_ptr<SklIntEksporter> EksporterZLogiem() {
        return std::make_unique<SklIntEksporter>(nullptr, &Konfig, Zapisuj(), &Definicja, nullptr, nullptr);
    }

    TFolderTestu FFolder;
    std::string Katalog;
    SkIntKLVKonfig Konfig;
    DefinicjePol Definicja;
    std::unique_ptr<SklIntEksporter> Eksporter;
};

}  // namespace eksporttest
