#pragma once
// The system's own document templates and their print-definition file,
// made from the description kept with the template tool, as the demo makes
// them: whatever prints an invoice or a warehouse issue in a test or a
// benchmark prints it as an installation would.
#include <fstream>
#include <iterator>
#include <string>

#include "tools/band-templates/BandTemplateDescription.h"

namespace wydruktest {

inline void ZapiszWzoryDokumentow(const std::string& AKatalogDokumentow) {
    std::ifstream opis(DOCUMENT_TEMPLATES, std::ios::binary);
    if (!opis) throw Exception(AnsiString("cannot read ") + DOCUMENT_TEMPLATES);
    WriteBandTemplates(std::string(std::istreambuf_iterator<char>(opis), {}), AKatalogDokumentow);
}

}  // namespace wydruktest
