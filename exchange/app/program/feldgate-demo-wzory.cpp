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
#include "platform/programoptions/ProgramOptions.h"
#include "tools/band-templates/BandTemplateDescription.h"

namespace {

const char Usage[] =
    "usage: feldgate-demo-wzory\n"
    "Writes the demo's print templates (DokDruki.def, Faktura.rvp, WZ.rvp, Przelew.rvp) into the\n"
    "folder Dokumenty beside the programs, anew on every call.\n";

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "feldgate-demo-wzory", Usage); status >= 0) return status;
    if (const char* option = FirstOption(argc, argv)) return RefuseOption("feldgate-demo-wzory", option, Usage);
    if (argc > 1) {
        std::fputs(Usage, stderr);
        return 2;
    }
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
