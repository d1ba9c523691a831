// The goods' pictures: carried inside the list file as Base64 text, or
// saved as files into the additional folder that the run hands over with
// the list files.
#include <openssl/evp.h>

#include <string>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/XmlEksport.h"
#include "library/foundation/EMFileError.h"
#include "outside/business/TKLVTowZdjecia.h"
#include "platform/FileSystem.h"

namespace {
constexpr int TrybWLiscie = 0;
constexpr int TrybWPlikach = 1;
}  // namespace

AnsiString XmlEksport::DaneZdjecia(TKLVDlugiZasobZdjecieTowaru& Zdjecie) {
    switch (FKonfig->JakEkspZdjecTowarow) {
        case TrybWLiscie: return ZdjecieBase64(Zdjecie);
        case TrybWPlikach: ZapiszZdjecieDoPliku(Zdjecie); return AnsiString();
        default: return AnsiString();
    }
}

AnsiString XmlEksport::ZdjecieBase64(TKLVDlugiZasobZdjecieTowaru& Zdjecie) {
    AnsiString Tekst;
    try {
        const std::string& Dane = Zdjecie.Dane;
        // One text without line breaks, "=" fill at the end: the block
        // encoder writes exactly that, plus a terminating zero.
        Tekst.resize(4 * ((Dane.size() + 2) / 3) + 1);
        const int Dlugosc =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(Tekst.data()),
                            reinterpret_cast<const unsigned char*>(Dane.data()), static_cast<int>(Dane.size()));
        Tekst.resize(Dlugosc < 0 ? 0 : static_cast<size_t>(Dlugosc));
    } catch (const std::exception&) {
        Tekst.clear();
    }
    std::string().swap(Zdjecie.Dane);
    return Tekst;
}

void XmlEksport::ZapiszZdjecieDoPliku(TKLVDlugiZasobZdjecieTowaru& Zdjecie) {
    if (!FKonfig->WysylacDodKat || Trim(FKonfig->DodKat).empty()) return;
    const AnsiString& Katalog = FKonfig->DodKat;
    if (!DirectoryExists(Katalog) && !CreateDir(Katalog)) return;
    // The name comes from the retail database: it may name a file of the
    // folder, never one outside it.
    AnsiString Sciezka;
    if (!JoinInFolder(Katalog, Zdjecie.Nazwa + Zdjecie.GetRozszerzenie(), Sciezka)) return;
    if (!ReplaceFileContents(Sciezka, Zdjecie.Dane)) EMFileError::Generate({"XmlEksport", "", Sciezka}, 109, "write");
}
