// feldgate-demo-wzory: writes the demo's print templates into the folder
// "Dokumenty" beside the programs, where the document printout looks for
// them: the definition file "DokDruki.def" and the band projects of the
// sale invoice and of the warehouse issue that realises a web-shop order,
// so that the exchange can print the realising documents to PDF for the
// shop, and the bank transfer form, which a definition line may offer. The
// templates come from the description the template tool reads
// (tools/band-templates/document-templates.txt), built into this program.
//
//   feldgate-demo-wzory
//
// The templates are written anew on every call; nothing else in the folder
// is touched.
#include <cstdio>
#include <string>

#include "feldgate-demo-wzory-opis.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "tools/band-templates/BandTemplateDescription.h"

int main() {
    try {
        const std::string folder = AnsiToUtf8(TKLVBazaDanych::KatalogProgramu()) + "Dokumenty";
        WriteBandTemplates(OpisWzorowDokumentow, folder);
        std::printf("print templates written: %s (DokDruki.def, Faktura.rvp, WZ.rvp, Przelew.rvp)\n", folder.c_str());
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "feldgate-demo-wzory: %s\n", AnsiToUtf8(e.GetAnsiMessage()).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "feldgate-demo-wzory: %s\n", e.what());
        return 1;
    }
}
