// The system-printer session: settings, lines, documents and templates.

#include "drivers/devices/FunSys.h"

#include <cmath>
#include <cstring>

#include "drivers/devices/DF_SYSTEM_LIB.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TxfTools.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintProject.h"
#include "library/print/TMPrinter.h"
#include "platform/FileSystem.h"
#include "platform/Printer.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"

namespace {

const char* const InstallationKey = "SOFTWARE\\VARNHOLT\\KLVWin\\Instalacja\\";
const char* const TemplateFiles[] = {"DfParag.rvp", "DfWyplat.rvp", "DfWplata.rvp", "DfZamkn.rvp", "DfOtw.rvp"};

// The host's subfolder must be one plain folder name: no separator, no
// "..", nothing absolute, so a host text cannot lead outside "Dokumenty".
bool SubfolderOf(const AnsiString& folder, const AnsiString& name, AnsiString& path) {
    if (name.find('\\') != AnsiString::npos || name.find('/') != AnsiString::npos) return false;
    if (!JoinInFolder(folder, name, path)) return false;
    for (char& c : path)
        if (c == '/') c = '\\';
    return true;
}

}  // namespace

void TowarBuf::KopiujRec(const DataRecBase& from, DataRecBase& to) {
    static_cast<TowarRec&>(to) = static_cast<const TowarRec&>(from);
}

const TowarRec* TowarBuf::Linia(int index) const {
    DataRecBase* record = nullptr;
    if (!CzytajRecPtr(index, record)) return nullptr;
    return static_cast<const TowarRec*>(record);
}

long double WartoscPozycjiSys(int kind, long double quantity, long double price, long double discount) {
    long double value = TxfTools::Round(quantity * price, 2);
    value = TxfTools::Round(value - discount, 2);
    return kind == 1 ? -value : value;
}

TDF_SYSTEM_SES::TDF_SYSTEM_SES(TComponent* owner) : TComponent(owner) { CreateComponents(); }

TDF_SYSTEM_SES::TDF_SYSTEM_SES(DF_SYSTEM_LIB* lib, int hostContext) : TComponent(nullptr) {
    CreateComponents();
    Lib = lib;
    KontekstHosta = hostContext;
    TowarBufor = std::make_unique<TowarBuf>();
    ReadConfig();
    ReadCashier();
    Drukarka->PrintOptions = mpoGraphic;
    // A session opens on the queues as they are now, not as the process
    // first found them: the print server may have started since.
    Printer()->Refresh();
}

TDF_SYSTEM_SES::~TDF_SYSTEM_SES() {
    if (TowarBufor) TowarBufor->Czysc();
}

// The form: the printer with its text font, page break and events, and the
// seven bands, empty until a template fills them.
void TDF_SYSTEM_SES::CreateComponents() {
    Drukarka = new TMPrinter(this);
    Drukarka->SetName("Drukarka");
    TFont font;
    font.SetName("Courier New");
    font.SetCharset(EASTEUROPE_CHARSET);
    font.SetHeight(-16);
    Drukarka->SetTextFont(&font);
    Drukarka->ExportPageBreak = "****************";
    Drukarka->OnBuildDoc = [this](TObject* sender, TMPrintDocument* doc) { DrukarkaBuildDoc(sender, doc); };
    Drukarka->OnReadConfig = [this](TObject* sender) { DrukarkaReadConfig(sender); };
    Drukarka->OnPageRange = [this](TObject* sender, bool& ok, int& from, int& to, int count, bool exportMode,
                                   int& copies) { DrukarkaPageRange(sender, ok, from, to, count, exportMode, copies); };

    using Handler = void (TDF_SYSTEM_SES::*)(TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription&);
    auto band = [this](const char* name, Handler handler) {
        auto* b = new TMPrintBand(this);
        b->SetName(name);
        if (handler)
            b->OnPlacement = [this, handler](TMPrintBand* sender, TMPrintDocument* doc,
                                             TMPrintRecordDescription& description) {
                (this->*handler)(sender, doc, description);
            };
        return b;
    };
    BLinia = band("BLinia", &TDF_SYSTEM_SES::BLiniaPlacement);
    BNaglowek = band("BNaglowek", &TDF_SYSTEM_SES::BNaglowekPlacement);
    BRozbicie = band("BRozbicie", &TDF_SYSTEM_SES::BRozbiciePlacement);
    BPodsumowanie = band("BPodsumowanie", &TDF_SYSTEM_SES::BPodsumowaniePlacement);
    BLiniaBackup = band("BLiniaBackup", nullptr);
    BRozbicieBackup = band("BRozbicieBackup", nullptr);
    BOpis = band("BOpis", &TDF_SYSTEM_SES::BOpisPlacement);
}

void TDF_SYSTEM_SES::ReadConfig() {
    for (int i = 0; i < 6; ++i) KONFIG.Nagl[i] = Lib->GetParam("Nagl" + IntToStr(i + 1));
    KONFIG.SzerokoscDruku = StrToInt(Lib->GetParam("SzerokoscDruku")) * 10;
    KONFIG.MarginesLewo = StrToInt(Lib->GetParam("MarginesLewo"));
    KONFIG.MarginesPrawo = StrToInt(Lib->GetParam("MarginesPrawo"));
    KONFIG.MarginesGora = StrToInt(Lib->GetParam("MarginesGora"));
    KONFIG.MarginesDol = StrToInt(Lib->GetParam("MarginesDol"));
    KONFIG.Drukarka = Lib->GetParam("Drukarka");
    KONFIG.DaneKontrahenta = StrToInt(Lib->GetParam("DaneKontrahenta"));
}

void TDF_SYSTEM_SES::ReadCashier() {
    char name[KLV_CASHIER_BUFFER] = {};
    Lib->GetCashier(&NrKasy, name, &NrKasjera);
    // Whatever the host wrote, the name ends within the buffer.
    name[KLV_CASHIER_BUFFER - 1] = '\0';
    Kasjer = name;
}

void SprawdzKwoteSys(long double amount) {
    if (!(std::fabs(amount) < NajwiekszaKwotaSys))
        throw Exception(u"Kwota poza zakresem: " + AnsiToUnicode(FloatToStr(amount)));
}

bool TDF_SYSTEM_SES::SprzedazTowaru(const AnsiString& name, const AnsiString& unit, short rate, long double quantity,
                                    long double price, long double discount, short kind) {
    // A line that cannot be shown is refused before it joins the receipt.
    for (const long double amount : {quantity, price, discount}) SprawdzKwoteSys(amount);
    const long double value = WartoscPozycjiSys(kind, quantity, price, discount);
    SprawdzKwoteSys(value);
    SprawdzKwoteSys(DaneKoncowe.DoZaplaty + value);
    RodzajDokumentu = rdParagon;
    TowarRec line;
    line.NazwaTow = name;
    line.Jednostka = unit;
    line.StawkaVat = rate;
    line.Ilosc = static_cast<double>(quantity);
    line.Cena = static_cast<double>(price);
    line.RabatTow = static_cast<double>(discount);
    line.RodzajPozycji = kind;
    TowarBufor->DodajRec(&line);
    DaneKoncowe.DoZaplaty += static_cast<double>(value);
    return true;
}

bool TDF_SYSTEM_SES::SprzedazOpakowania(const AnsiString& name, bool returned, long double quantity,
                                        long double price) {
    (returned ? KaucjeZwrocone : KaucjeSprzedane).Dodaj(name, quantity, price);
    return SprzedazTowaru(name, "", -2, quantity, price, 0, returned ? 1 : 2);
}

void TDF_SYSTEM_SES::ZakonczenieTransakcji(int nrSys, const AnsiString& text, long double cash, long double card,
                                           long double cheque, long double voucher, long double further1,
                                           long double further2, long double further3, long double further4) {
    for (const long double amount : {cash, card, cheque, voucher, further1, further2, further3, further4})
        SprawdzKwoteSys(amount);
    SprawdzKwoteSys(cash + card + cheque + voucher);
    DaneKoncowe.Gotowka = cash < 0 ? 0 : static_cast<double>(cash);
    DaneKoncowe.Karta = static_cast<double>(card);
    DaneKoncowe.Czek = static_cast<double>(cheque);
    DaneKoncowe.Bon = static_cast<double>(voucher);
    DaneKoncowe.NrSys = nrSys;
    const long double further[4] = {further1, further2, further3, further4};
    for (int i = 0; i < 4; ++i) DaneKoncowe.Dalsze[i] = static_cast<double>(further[i]);
    DaneKoncowe.Tekst = text;
    PrintDocument();
}

void TDF_SYSTEM_SES::PokwitowanieWplaty(const AnsiString& first, const AnsiString& second, double amount,
                                        const AnsiString& third) {
    SprawdzKwoteSys(amount);
    RodzajDokumentu = rdWplata;
    Wplata = {amount, first, second, third};
    PrintDocument();
}

void TDF_SYSTEM_SES::PokwitowanieWyplaty(const AnsiString& first, const AnsiString& second, double amount,
                                         const AnsiString& third) {
    SprawdzKwoteSys(amount);
    RodzajDokumentu = rdWyplata;
    Wyplata = {amount, first, second, third};
    PrintDocument();
}

void TDF_SYSTEM_SES::ZamkniecieZmianyKasjera(int receipts, int cancelled, const long double (&amounts)[11],
                                             int stornoLines, const long double (&more)[5], const AnsiString& text) {
    for (const long double amount : amounts) SprawdzKwoteSys(amount);
    for (const long double amount : more) SprawdzKwoteSys(amount);
    RodzajDokumentu = rdZamkniecie;
    TZamkniecieSys& z = Zamkniecie;
    double* eleven[11] = {&z.ZPrzychod, &z.ZRozchod,       &z.ZGotowka, &z.ZKarta,          &z.ZCzek,    &z.ZBon,
                          &z.ZWplaty,   &z.ZKaucjaPobrana, &z.ZWyplaty, &z.ZKaucjaZwrocona, &z.ZStanKasy};
    for (int i = 0; i < 11; ++i) *eleven[i] = static_cast<double>(amounts[i]);
    double* five[5] = {&z.ZKwotaZliczona, &z.ZPln, &z.ZEuro, &z.ZKursEuro, &z.ZDalsza};
    for (int i = 0; i < 5; ++i) *five[i] = static_cast<double>(more[i]);
    z.ZIloscParagonow = receipts;
    z.ZIloscAnulowanych = cancelled;
    z.ZIloscStorno = stornoLines;
    z.ZTekst = text;
    PrintDocument();
}

void TDF_SYSTEM_SES::OtwarcieZmianyKasjera() {
    RodzajDokumentu = rdOtwarcie;
    PrintDocument();
}

bool TDF_SYSTEM_SES::PodajStawki(int* states, short* rates) {
    Lib->GetRates(states, rates);
    return true;
}

void TDF_SYSTEM_SES::WyczyscParagon() {
    if (TowarBufor) TowarBufor->Czysc();
    DaneKoncowe.DoZaplaty = 0;
    KaucjeSprzedane.Wyczysc();
    KaucjeZwrocone.Wyczysc();
    NIP = KthNazwa = KthAdres = NrDok = "";
    JestKontr = false;
}

void TDF_SYSTEM_SES::TemplateFolders(AnsiString& general, AnsiString& specific) const {
    AnsiString program;
    {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        if (registry.OpenKeyReadOnly(InstallationKey)) {
            if (registry.GetDataType("Binaria") == rdString) program = registry.ReadString("Binaria");
            registry.CloseKey();
        }
    }
    if (!program.empty() && program.back() != '\\') program += '\\';
    general = program + "Dokumenty\\";
    specific = general;
    const AnsiString subfolder = Lib ? Lib->GetHostText(1) : AnsiString();
    AnsiString joined;
    if (!subfolder.empty() && SubfolderOf(program + "Dokumenty", subfolder, joined)) specific = joined + "\\";
}

AnsiString TDF_SYSTEM_SES::TemplatePath(const AnsiString& general, const AnsiString& specific) const {
    const char* file = TemplateFiles[RodzajDokumentu >= 0 && RodzajDokumentu <= 4 ? RodzajDokumentu : 0];
    if (FileExists(specific + file)) return specific + file;
    return general + file;
}

void TDF_SYSTEM_SES::LoadTemplate() {
    TMPrintProject project(nullptr);
    AnsiString general, specific;
    TemplateFolders(general, specific);
    project.SetPath(TemplatePath(general, specific));
    const std::pair<const char*, TMPrintBand*> reads[] = {
        {"Opis", BOpis},
        {"Linia", BLinia},
        {"Naglowek", BNaglowek},
        {"Rozbicie", BRozbicie},
        {"Linia", BLiniaBackup},
        {"Rozbicie", BRozbicieBackup},
        {"Podsumowanie", BPodsumowanie},
    };
    // A missing file or band is no error: the band keeps what it holds.
    for (const auto& [name, band] : reads) {
        try {
            project.ReadBand(band, name, true);
        } catch (...) {
        }
    }
}

void TDF_SYSTEM_SES::PrintDocument() {
    LoadTemplate();
    // Without a print queue the engine only warns and prints nothing; the
    // host must hear that no document came out.
    if (!Drukarka->IsAvaiablePrinter(true)) throw Exception(Drukarka->UnavailablePrinterWarning());
    // A receipt's job is named by its number, so a queue shows which it is.
    Drukarka->JobTitle = RodzajDokumentu == rdParagon ? "Paragon " + IntToStr(DaneKoncowe.NrSys) : AnsiString();
    Drukarka->PrintWithoutPreview();
}
