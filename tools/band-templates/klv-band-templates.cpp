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
#include "tools/band-templates/BandTemplateDescription.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: klv-band-templates DESCRIPTION FOLDER\n";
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
