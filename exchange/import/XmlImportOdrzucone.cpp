// The reject file: the refused orders of one order file with their reasons,
// in the frame of an order file. It is written whole through the caller's
// atomic writer, so a reader never finds half of it.
#include <errno.h>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "library/foundation/EMFileError.h"
#include "outside/utility/TQXmlNodeWalk.h"
#include "platform/FileSystem.h"

// The system's error is kept before the exception leaves: the caller tells
// a full disk from a name that cannot be used, and unwinding may change errno.
void XmlImport::ZapiszLinie(TAtomicFileWriter* Plik, const AnsiString& Linia) {
    if (Plik->Write(Linia + "\r\n")) return;
    BladZapisuOdrzuconych = errno;
    throw Exception(Ansi("Nie udało się zapisać pliku odrzuconych dokumentów zamówień"));
}

bool XmlImport::ZapiszOdrzucone(TAtomicFileWriter* Plik) {
    if (Odrzucone.getCount() == 0 || !Plik) return false;
    TQXmlNode dane("dane");
    Odrzucone.setName("dokumenty_zamowien");
    if (!TransmisjaId.empty()) dane.addNode(TQXmlNode("transmisja_id", TransmisjaId));
    dane.addNode(Odrzucone);
    BladZapisuOdrzuconych = 0;
    ZapiszLinie(Plik, Konfig->NaglowekXml());
    ZapiszWezel(dane, Plik, 0);
    return true;
}

void XmlImport::ZapiszWezel(const TQXmlNode& Wezel, TAtomicFileWriter* Plik, int Glebokosc) {
    PrzejdzDrzewo(Wezel, Glebokosc, [&](const TQXmlNode& W, const TQXmlNode*, int, int G, TQXmlKrok Krok) {
        AnsiString linia(static_cast<size_t>(G), '\t');
        if (Krok == TQXmlKrok::Zamkniecie) linia += "</" + W.getName() + ">";
        else linia += "<" + W.getName() + ">";
        if (Krok == TQXmlKrok::Lisc) linia += SkIntKLVKonfig::KodujXml(W.getValue()) + "</" + W.getName() + ">";
        ZapiszLinie(Plik, Konfig->KonwertujDoPliku(linia));
        return true;
    });
}
