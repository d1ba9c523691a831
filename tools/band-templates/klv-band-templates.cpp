// klv-band-templates: writes band project files, and the print-definition
// file when the description has lines for it, from a readable description
// (its commands are in BandTemplateDescription.h).
//
//   klv-band-templates DESCRIPTION FOLDER

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/programoptions/ProgramOptions.h"
#include "tools/band-templates/BandTemplateDescription.h"

namespace {

const char Usage[] =
    "usage: klv-band-templates DESCRIPTION FOLDER\n"
    "Writes the band project files (and the print-definition file) a description names into FOLDER.\n";

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerHelpOrVersion(argc, argv, "klv-band-templates", Usage); status >= 0) return status;
    if (const char* option = FirstOption(argc, argv)) return RefuseOption("klv-band-templates", option, Usage);
    if (argc != 3) {
        std::cerr << Usage;
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 2;
    }
    const std::string description((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    try {
        WriteBandTemplates(description, argv[2]);
    } catch (const Exception& e) {
        std::cerr << argv[1] << ": " << AnsiToUtf8(e.GetAnsiMessage()) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
