// The order import on a real retail database (SQLite, made once per process
// by the demo generator in a private folder; no network). Whatever the shop
// sends: every order of the file is written, refused or already present,
// never more; the reject file reads back as an order file with exactly the
// refused orders and the file's transmission id (less the control characters
// an XML text cannot hold); no transaction is left open.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "fuzz/FuzzRetailDatabase.h"
#include "fuzz/FuzzSupport.h"
#include "library/data/TKMQuery.h"
#include "outside/retaildb/TKLVDaneDemo.h"     // the fuzz build finds the database's
#include "outside/retaildb/TKLVSchematBazy.h"  // sources through the targets' includes
#include "outside/utility/TQXmlNode.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

struct TRetail : fuzz::TRetailDatabase {
    SkIntKLVKonfig Konfig;
    std::unique_ptr<XmlImport> Import;
    // The count of orders, a statement made once and run again for each
    // count: making a statement anew cost more than running it.
    TKMQuery Count{nullptr};

    TRetail() {
        Konfig.Wczytaj(Wykazy.get());
        Konfig.PolskieZnaki = KLV_ZNAKI_UTF8;
        Konfig.KatImportu = fuzz::MemoryFolder();
        Import = std::make_unique<XmlImport>(&Konfig, Wykazy.get(), nullptr);
        Baza->PowiazQuery(&Count);
        Count.SetForwardOnly(true);
        Count.GetSQL()->SetText("select count(*) from Dok where TypDok = 49");
    }

    int Orders() {
        Count.Close();
        Count.Open();
        const int orders = Count.GetEof() ? -1 : Count.GetFields()->GetFields(0)->GetAsInteger();
        Count.Close();
        return orders;
    }
};

// The orders of a file as the import reads it: under the list of orders in
// its first element.
int OrdersIn(AnsiString text, AnsiString* transmission) {
    TQXmlNode dane;
    try {
        dane.QXmlParse(text);
    } catch (const Exception&) {
        return -1;
    }
    int count = 0;
    for (int i = 0; i < dane.getCount(); ++i) {
        const TQXmlNode& child = dane.getNode(i);
        if (child.getName() == "transmisja_id" && transmission) *transmission = child.getValue();
        if (child.getName() != "dokumenty_zamowien") continue;
        for (int j = 0; j < child.getCount(); ++j) count += child.getNode(j).getName() == "dokument_zamowienia";
    }
    return count;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Every input runs the import, some ten thousand features of coverage.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::FewRareFeatures(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TRetail retail;
    // Only the import writes to the database, so an input starts with the
    // orders the last one left; one input in a hundred counts them again to
    // show that nothing else changed them.
    static int orders = retail.Orders();
    static unsigned inputs = 0;
    if (++inputs % 100 == 0) fuzz::Require(retail.Orders() == orders, "only the import changes the orders");
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    const int before = orders;
    bool refused = false;
    bool read = false;
    try {
        read = retail.Import->ImportujTekst(text, refused);
    } catch (const Exception&) {
        // A fault of the database link stops the file; it stays queued.
    }
    fuzz::Require(!retail.Baza->GetCzyWTransakcji(), "no transaction is left open");
    orders = retail.Orders();
    const int written = orders - before;
    const int rejected = retail.Import->Odrzucone.getCount();
    fuzz::Require(refused == (rejected > 0), "a refusal is reported");
    if (!read) {
        fuzz::Require(written == 0 && rejected == 0, "an unreadable file writes and refuses nothing");
        return 0;
    }
    const AnsiString converted = retail.Konfig.KonwertujZPliku(text);
    if (Trim(converted).empty()) {
        fuzz::Require(written == 0 && rejected == 0, "an empty file writes and refuses nothing");
        return 0;
    }
    const int offered = OrdersIn(converted, nullptr);
    fuzz::Require(offered >= 0, "a file the import read parses");
    fuzz::Require(written + rejected <= offered, "no order is written or refused twice");
    if (rejected == 0) return 0;
    for (int i = 0; i < rejected; ++i)
        fuzz::Require(retail.Import->Odrzucone.getNode(i).getCount() > 0, "a refused order keeps its elements");

    const std::string path = fuzz::MemoryFolder() + "/err_imp_dok_0001_1.xml";
    {
        TAtomicFileWriter file(path);
        fuzz::Require(file.Open(), "the reject file opens");
        retail.Import->ZapiszOdrzucone(&file);
        fuzz::Require(file.Commit(), "the reject file is written");
    }
    AnsiString transmission;
    const int back = OrdersIn(retail.Konfig.KonwertujZPliku(ReadWhole(path)), &transmission);
    fuzz::Require(back == rejected, "the reject file holds exactly the refused orders");
    // The writer drops control characters, which an XML text cannot hold;
    // the rest of the id comes back as the shop sent it.
    const AnsiString written_id = SkIntKLVKonfig::DekodujXml(SkIntKLVKonfig::KodujXml(retail.Import->TransmisjaId));
    fuzz::Require(transmission == written_id, "the reject file keeps the transmission id");
    return 0;
}
