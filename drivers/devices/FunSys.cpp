// The system-printer session: settings, lines, documents and templates.

#include "drivers/devices/FunSys.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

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

// Keeps one receipt's lines and running total in memory and prints documents through the print
// engine. Sales and stornos change TowarBufor and DaneKoncowe.DoZaplaty together, so the total
// matches the lines that are left. The methods that end a document convert its amounts to grosze,
// store them in the session's fields and call PrintDocument. RodzajDokumentu links these steps: it
// picks the template file and the job title, so it must be set before printing. PrintDocument
// loads the bands anew, and the handlers wired up in CreateComponents bring the engine back into
// the session for the content.
const char* const InstallationKey = "SOFTWARE\\VARNHOLT\\KLVWin\\Instalacja\\";
// Indexed by RodzajDokumentu, so the order must follow TRodzajDokumentuSys: rdZamkniecie is 3 and
// picks "DfZamkn.rvp".
const char* const TemplateFiles[] = {"DfParag.rvp", "DfWyplat.rvp", "DfWplata.rvp", "DfZamkn.rvp", "DfOtw.rvp"};

// The host's subfolder must be one plain folder name: no separator, no
// "..", nothing absolute, so a host text cannot lead outside "Dokumenty".
bool SubfolderOf(const AnsiString& folder, const AnsiString& name, AnsiString& path) {
    if (name.find('\\') != AnsiString::npos || name.find('/') != AnsiString::npos) return false;
    if (!JoinInFolder(folder, name, path)) return false;
    // The joined path may hold forward slashes; they become backslashes to match the "\" that
    // TemplateFolders puts after it.
    for (char& c : path)
        if (c == '/') c = '\\';
    return true;
}

// The limit itself is refused on both sides, so the largest amount accepted is 99 999 999 999 999
// 999 grosze.
void SprawdzGroszeSys(TGroszeSys grosze) {
    if (grosze <= -NajwiekszeGroszeSys || grosze >= NajwiekszeGroszeSys)
        throw Exception(u"Kwota poza zakresem: " + AnsiToUnicode(KwotaSys(grosze)));
}

}  // namespace

void TowarBuf::KopiujRec(const DataRecBase& from, DataRecBase& to) {
    // The casts rely on both records being TowarRec, which holds because NowyRec creates nothing
    // else. A new field in TowarRec is copied without a change here.
    static_cast<TowarRec&>(to) = static_cast<const TowarRec&>(from);
}

const TowarRec* TowarBuf::Linia(int index) const {
    DataRecBase* record = nullptr;
    if (!CzytajRecPtr(index, record)) return nullptr;
    return static_cast<const TowarRec*>(record);
}

void SprawdzKwoteSys(long double amount) {
    // The test is written as "not below" so that a NaN is refused too: a comparison with NaN is
    // false, and "amount >= limit" would let it through.
    if (!(std::fabs(amount) < NajwiekszaKwotaSys))
        throw Exception(u"Kwota poza zakresem: " + AnsiToUnicode(FloatToStr(amount)));
}

TGroszeSys GroszeSys(long double amount) {
    SprawdzKwoteSys(amount);
    // Below 10^17 an 80-bit number holds every whole number, so the
    // hundredfold amount rounds to its grosze as the class library rounds
    // an amount to two places, tolerance and all.
    const auto grosze = static_cast<TGroszeSys>(TxfTools::Round(amount * 100, 0));
    // Rounding can reach the limit after the first check has passed: 999999999999999.996 is below
    // 10^15, but becomes 10^17 grosze.
    SprawdzGroszeSys(grosze);
    return grosze;
}

TGroszeSys SumaGroszySys(TGroszeSys a, TGroszeSys b) {
    // Both are below the limit, so their sum is far from overflowing.
    const TGroszeSys sum = a + b;
    SprawdzGroszeSys(sum);
    return sum;
}

// Worked example: -123405 has the magnitude 123405, which gives 1234 whole zloty and 5 hundredths,
// so the text is "-1234,05" with a comma as separator. The sign comes from the amount and not from
// the whole part, because -5 has a whole part of 0 and must still print as "-0,05".
AnsiString KwotaSys(TGroszeSys grosze) {
    // Negated as an unsigned number, every value has its magnitude, the
    // most negative one too.
    const unsigned long long magnitude =
        grosze < 0 ? 0ULL - static_cast<unsigned long long>(grosze) : static_cast<unsigned long long>(grosze);
    const unsigned long long hundredths = magnitude % 100;
    AnsiString text = grosze < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += FormatSettings.DecimalSeparator;
    text += static_cast<char>('0' + hundredths / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

TGroszeSys WartoscPozycjiSys(int kind, long double quantity, long double price, TGroszeSys discount) {
    // The product is rounded once, as the host's own line value is, not
    // the price first.
    const TGroszeSys value = SumaGroszySys(GroszeSys(quantity * price), -discount);
    // The sign turns after the discount is taken off, so a discount makes a returned deposit
    // smaller: 500 less 50 gives -450, not -550.
    return kind == 1 ? -value : value;
}

// Lib and TowarBufor stay null here. ZnajdzLinie, WyczyscParagon and TemplateFolders test for
// that, but a sale, ReadConfig and PodajStawki need the other constructor.
TDF_SYSTEM_SES::TDF_SYSTEM_SES(TComponent* owner) : TComponent(owner) { CreateComponents(); }

TDF_SYSTEM_SES::TDF_SYSTEM_SES(DF_SYSTEM_LIB* lib, int hostContext) : TComponent(nullptr) {
    // The order matters: the printer must exist before its PrintOptions are set, and Lib must be
    // set before ReadConfig and ReadCashier, which call it without a null test.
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
    // The printer and the bands take the session as their owner, so the destructor does not delete
    // them. The event handlers below capture the session's pointer, which makes them valid only as
    // long as the session lives.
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
        // The backup bands pass a null handler and get no placement event; calling through a null
        // member pointer would be undefined.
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
    // The parameters are numbered from 1, so Nagl[0] comes from "Nagl1" and Nagl[5] from "Nagl6".
    for (int i = 0; i < 6; ++i) KONFIG.Nagl[i] = Lib->GetParam("Nagl" + IntToStr(i + 1));
    // The width is set in millimetres and kept in tenths: "50" becomes 500. The margins below are
    // kept as they are given.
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

TowarRec TDF_SYSTEM_SES::NowaLinia(const AnsiString& name, const AnsiString& unit, short rate, long double quantity,
                                   long double price, long double discount, short kind) {
    // The quantity needs its own check because a small price can hide it: 10^16 pieces at 0.01
    // make 10^14, which the check on the product accepts.
    SprawdzKwoteSys(quantity);
    TowarRec line;
    line.NazwaTow = name;
    line.Jednostka = unit;
    line.StawkaVat = rate;
    line.Ilosc = quantity;
    line.Cena = GroszeSys(price);
    line.RabatTow = GroszeSys(discount);
    line.RodzajPozycji = kind;
    // The value is worked out from the price as given, not from the rounded Cena. With a price of
    // 0.333 and a quantity of 10, Cena is 33 grosze but Wartosc is 333, not 330.
    line.Wartosc = WartoscPozycjiSys(kind, quantity, price, 0);
    line.WartoscPozycji = WartoscPozycjiSys(kind, quantity, price, line.RabatTow);
    return line;
}

bool TDF_SYSTEM_SES::SprzedazTowaru(const AnsiString& name, const AnsiString& unit, short rate, long double quantity,
                                    long double price, long double discount, short kind) {
    // A line that cannot be shown is refused before it joins the receipt.
    const TowarRec line = NowaLinia(name, unit, rate, quantity, price, discount, kind);
    const TGroszeSys total = SumaGroszySys(DaneKoncowe.DoZaplaty, line.WartoscPozycji);
    CheckBreakdownSum(line);
    // ZakonczenieTransakcji sets no document kind, so it is the sale that makes the next printout
    // a receipt.
    RodzajDokumentu = rdParagon;
    TowarBufor->DodajRec(&line);
    // The total changes after the line is stored, so an exception from DodajRec leaves it as it
    // was.
    DaneKoncowe.DoZaplaty = total;
    return true;
}

bool TDF_SYSTEM_SES::SprzedazOpakowania(const AnsiString& name, bool returned, long double quantity,
                                        long double price) {
    // A deposit has no unit and no discount, and carries the rate mark -2. A returned one is kind
    // 1, whose value is negative and so lowers the total to pay.
    return SprzedazTowaru(name, "", -2, quantity, price, 0, returned ? 1 : 2);
}

int TDF_SYSTEM_SES::ZnajdzLinie(const TowarRec& wanted) const {
    if (!TowarBufor) return -1;
    // The search runs from the end, so of several equal lines the latest is found. The index stays
    // within the buffer, which is why Linia's result is used without a null test.
    for (int i = TowarBufor->PodajIlosc() - 1; i >= 0; --i) {
        const TowarRec& line = *TowarBufor->Linia(i);
        if (line.RodzajPozycji == wanted.RodzajPozycji && line.NazwaTow == wanted.NazwaTow &&
            line.Jednostka == wanted.Jednostka && line.StawkaVat == wanted.StawkaVat && line.Ilosc == wanted.Ilosc &&
            line.Cena == wanted.Cena && line.RabatTow == wanted.RabatTow)
            return i;
    }
    return -1;
}

bool TDF_SYSTEM_SES::AnulowanieSprzedazyTowaru(const AnsiString& name, const AnsiString& unit, short rate,
                                               long double quantity, long double price, long double discount,
                                               short kind) {
    // A storno names the line as it was sold; a line that is not on the
    // receipt cannot be taken off it.
    const TowarRec wanted = NowaLinia(name, unit, rate, quantity, price, discount, kind);
    const int index = ZnajdzLinie(wanted);
    if (index < 0) throw Exception(u"Na paragonie nie ma pozycji do stornowania: " + AnsiToUnicode(name));
    // Subtracting the signed value also suits a returned deposit: taking off a line worth -450
    // raises the total by 450.
    const TGroszeSys total = SumaGroszySys(DaneKoncowe.DoZaplaty, -wanted.WartoscPozycji);
    CheckBreakdownSumWithout(index);
    // The other lines go into a new buffer first, so a failure on the way
    // leaves the receipt as it was.
    auto kept = std::make_unique<TowarBuf>();
    for (int i = 0; i < TowarBufor->PodajIlosc(); ++i)
        if (i != index) kept->DodajRec(TowarBufor->Linia(i));
    // From here on the old buffer is gone, and pointers that Linia gave from it are no longer
    // valid. The checks that can refuse the storno must therefore stay above.
    TowarBufor = std::move(kept);
    DaneKoncowe.DoZaplaty = total;
    return true;
}

bool TDF_SYSTEM_SES::AnulowanieSprzedazyOpakowania(const AnsiString& name, bool returned, long double quantity,
                                                   long double price) {
    return AnulowanieSprzedazyTowaru(name, "", -2, quantity, price, 0, returned ? 1 : 2);
}

void TDF_SYSTEM_SES::ZakonczenieTransakcji(int nrSys, const AnsiString& text, long double cash, long double card,
                                           long double cheque, long double voucher, long double further1,
                                           long double further2, long double further3, long double further4) {
    // The amounts are converted before DaneKoncowe is touched, so a refused one leaves the earlier
    // data whole.
    TGroszeSys payments[4] = {GroszeSys(cash), GroszeSys(card), GroszeSys(cheque), GroszeSys(voucher)};
    TGroszeSys further[4] = {GroszeSys(further1), GroszeSys(further2), GroszeSys(further3), GroszeSys(further4)};
    // The change is worked out from what was paid in all.
    SumaGroszySys(SumaGroszySys(payments[0], payments[1]), SumaGroszySys(payments[2], payments[3]));
    // Negative cash is stored as zero; the other payments keep their sign.
    DaneKoncowe.Gotowka = payments[0] < 0 ? 0 : payments[0];
    DaneKoncowe.Karta = payments[1];
    DaneKoncowe.Czek = payments[2];
    DaneKoncowe.Bon = payments[3];
    DaneKoncowe.NrSys = nrSys;
    for (int i = 0; i < 4; ++i) DaneKoncowe.Dalsze[i] = further[i];
    DaneKoncowe.Tekst = text;
    PrintDocument();
}

void TDF_SYSTEM_SES::PokwitowanieWplaty(const AnsiString& first, const AnsiString& second, long double amount,
                                        const AnsiString& third) {
    const TGroszeSys grosze = GroszeSys(amount);
    RodzajDokumentu = rdWplata;
    // The values go in by the order of TWplataSys's members: amount, WplKasjer, WplOdKogo,
    // WplTytul. Reordering the struct would swap the texts without a compile error.
    Wplata = {grosze, first, second, third};
    PrintDocument();
}

void TDF_SYSTEM_SES::PokwitowanieWyplaty(const AnsiString& first, const AnsiString& second, long double amount,
                                         const AnsiString& third) {
    const TGroszeSys grosze = GroszeSys(amount);
    RodzajDokumentu = rdWyplata;
    // As with Wplata, member order decides: first goes to WypKasjer, second to WypKomu, third to
    // WypTytul.
    Wyplata = {grosze, first, second, third};
    PrintDocument();
}

void TDF_SYSTEM_SES::ZamkniecieZmianyKasjera(int receipts, int cancelled, const long double (&amounts)[11],
                                             int stornoLines, const long double (&more)[5], const AnsiString& text) {
    // Conversion goes through local arrays, so an amount refused halfway leaves Zamkniecie and the
    // document kind unchanged.
    TGroszeSys eleven[11], five[5];
    for (int i = 0; i < 11; ++i) eleven[i] = GroszeSys(amounts[i]);
    for (int i = 0; i < 5; ++i) five[i] = GroszeSys(more[i]);
    RodzajDokumentu = rdZamkniecie;
    TZamkniecieSys& z = Zamkniecie;
    // The table ties a position in the host's array to a field: amounts[6] goes to ZWplaty and
    // amounts[10] to ZStanKasy. Its order must match the caller's.
    TGroszeSys* elevenFields[11] = {&z.ZPrzychod, &z.ZRozchod, &z.ZGotowka,       &z.ZKarta,   &z.ZCzek,
                                    &z.ZBon,      &z.ZWplaty,  &z.ZKaucjaPobrana, &z.ZWyplaty, &z.ZKaucjaZwrocona,
                                    &z.ZStanKasy};
    for (int i = 0; i < 11; ++i) *elevenFields[i] = eleven[i];
    // The fourth value is the euro rate and is rounded like an amount: 4.3215 is kept as 432.
    TGroszeSys* fiveFields[5] = {&z.ZKwotaZliczona, &z.ZPln, &z.ZEuro, &z.ZKursEuro, &z.ZDalsza};
    for (int i = 0; i < 5; ++i) *fiveFields[i] = five[i];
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
    // The payments, the number and the closing text stay in DaneKoncowe until the next
    // ZakonczenieTransakcji overwrites them.
    DaneKoncowe.DoZaplaty = 0;
    NIP = KthNazwa = KthAdres = NrDok = "";
    JestKontr = false;
}

void TDF_SYSTEM_SES::TemplateFolders(AnsiString& general, AnsiString& specific) const {
    AnsiString program;
    {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        if (registry.OpenKeyReadOnly(InstallationKey)) {
            // A value of another type is not read. Without the key or the value, program stays
            // empty and the folder becomes "Dokumenty\", relative to the current directory.
            if (registry.GetDataType("Binaria") == rdString) program = registry.ReadString("Binaria");
            registry.CloseKey();
        }
    }
    if (!program.empty() && program.back() != '\\') program += '\\';
    general = program + "Dokumenty\\";
    specific = general;
    const AnsiString subfolder = Lib ? Lib->GetHostText(1) : AnsiString();
    AnsiString joined;
    // With an empty or refused name, specific stays equal to general, so TemplatePath looks in the
    // general folder both times.
    if (!subfolder.empty() && SubfolderOf(program + "Dokumenty", subfolder, joined)) specific = joined + "\\";
}

AnsiString TDF_SYSTEM_SES::TemplatePath(const AnsiString& general, const AnsiString& specific) const {
    // RodzajDokumentu is a plain int; a value outside 0 to 4 falls back to the receipt's template
    // instead of reading past the table.
    const char* file = TemplateFiles[RodzajDokumentu >= 0 && RodzajDokumentu <= 4 ? RodzajDokumentu : 0];
    // The choice is made file by file, so a subfolder may hold just the templates that differ. The
    // general path is returned without a check that the file exists.
    if (FileExists(specific + file)) return specific + file;
    return general + file;
}

void TDF_SYSTEM_SES::LoadTemplate() {
    TMPrintProject project(nullptr);
    AnsiString general, specific;
    TemplateFolders(general, specific);
    project.SetPath(TemplatePath(general, specific));
    // "Linia" and "Rozbicie" are read twice, so that each backup band starts with the same content
    // as its working band.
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
        // The try is inside the loop, so a band that fails to load does not stop the ones after
        // it.
        try {
            project.ReadBand(band, name, true);
        } catch (...) {
        }
    }
}

void TDF_SYSTEM_SES::PrintDocument() {
    // The template depends on the document kind and the host's subfolder, and both can change
    // between documents, so it is loaded for each one.
    LoadTemplate();
    // Without a print queue the engine only warns and prints nothing; the
    // host must hear that no document came out.
    if (!Drukarka->IsAvaiablePrinter(true)) throw Exception(Drukarka->UnavailablePrinterWarning());
    // A receipt's job is named by its number, so a queue shows which it is.
    Drukarka->JobTitle = RodzajDokumentu == rdParagon ? "Paragon " + IntToStr(DaneKoncowe.NrSys) : AnsiString();
    Drukarka->PrintWithoutPreview();
}
