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
    AnsiString tekst;
    try {
        const std::string& dane = Zdjecie.Dane;
        // One text without line breaks, "=" fill at the end: the block
        // encoder writes exactly that, plus a terminating zero.
        tekst.resize(4 * ((dane.size() + 2) / 3) + 1);
        const int dlugosc =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(tekst.data()),
                            reinterpret_cast<const unsigned char*>(dane.data()), static_cast<int>(dane.size()));
        tekst.resize(dlugosc < 0 ? 0 : static_cast<size_t>(dlugosc));
    } catch (const std::exception&) {
        tekst.clear();
    }
    std::string().swap(Zdjecie.Dane);
    return tekst;
}

void XmlEksport::ZapiszZdjecieDoPliku(TKLVDlugiZasobZdjecieTowaru& Zdjecie) {
    if (!FKonfig->WysylacDodKat || Trim(FKonfig->DodKat).empty()) return;
    const AnsiString& katalog = FKonfig->DodKat;
    if (!DirectoryExists(katalog) && !CreateDir(katalog)) return;
    // The name comes from the retail database: it may name a file of the
    // folder, never one outside it.
    AnsiString sciezka;
    if (!JoinInFolder(katalog, Zdjecie.Nazwa + Zdjecie.GetRozszerzenie(), sciezka)) return;
    if (!ReplaceFileContents(sciezka, Zdjecie.Dane)) EMFileError::Generate({"XmlEksport", "", sciezka}, 109, "write");
}
