// The reject file: the refused orders of one order file with their reasons,
// in the frame of an order file. It is written whole through the caller's
// atomic writer, so a reader never finds half of it.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "library/foundation/EMFileError.h"
#include "platform/FileSystem.h"

namespace {

void Zapisz(TAtomicFileWriter* Plik, const AnsiString& Linia) {
    if (!Plik->Write(Linia + "\r\n"))
        throw Exception(Ansi("Nie udało się zapisać pliku odrzuconych dokumentów zamówień"));
}

}  // namespace

bool XmlImport::ZapiszOdrzucone(TAtomicFileWriter* Plik) {
    if (Odrzucone.getCount() == 0 || !Plik) return false;
    TQXmlNode dane("dane");
    Odrzucone.setName("dokumenty_zamowien");
    if (!TransmisjaId.empty()) dane.addNode(TQXmlNode("transmisja_id", TransmisjaId));
    dane.addNode(Odrzucone);
    Zapisz(Plik, Konfig->NaglowekXml());
    ZapiszWezel(dane, Plik, 0);
    return true;
}

void XmlImport::ZapiszWezel(const TQXmlNode& Wezel, TAtomicFileWriter* Plik, int Glebokosc) {
    AnsiString linia = AnsiString(static_cast<size_t>(Glebokosc), '\t') + "<" + Wezel.getName() + ">";
    if (Wezel.getCount() == 0) {
        linia += SkIntKLVKonfig::KodujXml(Wezel.getValue());
    } else {
        Zapisz(Plik, Konfig->KonwertujDoPliku(linia));
        linia = AnsiString(static_cast<size_t>(Glebokosc), '\t');
        for (int i = 0; i < Wezel.getCount(); ++i) ZapiszWezel(Wezel.getNode(i), Plik, Glebokosc + 1);
    }
    linia += "</" + Wezel.getName() + ">";
    Zapisz(Plik, Konfig->KonwertujDoPliku(linia));
}
