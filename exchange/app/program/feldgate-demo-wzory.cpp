// feldgate-demo-wzory: writes the demo's print templates into the shop's
// own templates folder (FolderWzorowSklepu: "Dokumenty" beside the programs
// in the build tree, else in the data folder for state), which the document
// printout looks in first, or into the folder given: the definition file
// "DokDruki.def" and the band projects of the
// sale invoice and of the warehouse issue that realises a web-shop order,
// so that the exchange can print the realising documents to PDF for the
// shop, and the bank transfer form, which a definition line may offer. The
// templates come from the description the template tool reads
// (tools/band-templates/document-templates.txt), built into this program.
//
//   feldgate-demo-wzory [FOLDER]
//
// The templates are written anew on every call; nothing else in the folder
// is touched, and nothing is ever written under an installed program's
// prefix, whoever runs it.
#include <cstdio>
#include <string>

#include "exchange/app/FolderDanych.h"
#include "feldgate-demo-wzory-opis.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/programoptions/ProgramOptions.h"
#include "tools/band-templates/BandTemplateDescription.h"

namespace {

const char Usage[] =
    "usage: feldgate-demo-wzory [FOLDER]\n"
    "Writes the demo's print templates (DokDruki.def, Faktura.rvp, WZ.rvp, Przelew.rvp), anew on\n"
    "every call, into FOLDER or else the shop's own templates folder, where the printout looks\n"
    "before the program's own: Dokumenty in the data folder for state ($STATE_DIRECTORY, else\n"
    "~/.local/state/kelvora; the service's is /var/lib/kelvora/Dokumenty), or beside the\n"
    "programs in the build tree.\n";

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "feldgate-demo-wzory", Usage); status >= 0) return status;
    if (const char* option = FirstOption(argc, argv)) return RefuseOption("feldgate-demo-wzory", option, Usage);
    if (argc > 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    try {
        const std::string folder = argc == 2 ? std::string(argv[1]) : AnsiToUtf8(FolderWzorowSklepu());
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
