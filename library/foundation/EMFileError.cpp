/*
 * Builds file errors from a number, which selects the catalogue text, and from up to three origin
 * texts, which head the description. Generate raises such an error by way of EMRaiseWithLastError,
 * so a named system call ends up as its cause. Clone passes on the number alone, so a copy has its
 * origin and cause only after Assign has run on it.
 */
#include "library/foundation/EMFileError.h"

#include "library/foundation/EMCatalogue.h"
#include "library/foundation/EMWin32LastError.h"

namespace {

// Three entries hold two different numbers, such as 211 and 215 for decoding. The pairs ascend
// without overlapping, and a new entry has to keep that.
constexpr EMCatalogueEntry Catalogue[] = {
    {101, 101, "File is not open. Operation impossible in current state.",
     "Plik nie jest otwarty. Operacja niemożliwa w tym stanie."},
    {102, 102, "File is open for reading only. Operation impossible in current state.",
     "Plik jest otwarty tylko do odczytu. Operacja niemożliwa w tym stanie."},
    {103, 103, "File is open. Operation impossible in current state.",
     "Plik jest otwarty. Operacja niemożliwa w tym stanie."},
    {104, 104, "File opening error.", "Błąd otwarcia pliku."},
    {105, 105, "File path could not be set.", "Nie można było zmienić ścieżki pliku."},
    {106, 106, "Read-Only file property could not be changed.", "Nie można było zmienić własności Tylko Do Odczytu"},
    {107, 107, "Random Access file property could not be changed.",
     "Nie można było zmienić własności Plik Swobodnego Dostępu."},
    {108, 108, "File pointer could not be set.", "Nie można było przesunąć wskaźnika pliku."},
    {109, 109, "File write error.", "Błąd zapisu do pliku."},
    {110, 110, "File write could not be completed.", "Niepełny zapis do pliku."},
    {111, 111, "File read error.", "Błąd odczytu z pliku."},
    {112, 112, "File output buffer flush error.", "Błąd czyszczenia bufora wyjściowego pliku."},
    {113, 113, "End-Of-File could not be set", "Nie można było przesunąć znacznika końca pliku."},
    {201, 201, "File record encode error", "Błąd kodowania rekordu pliku"},
    {211, 215, "File record decode error", "Błąd dekodowania rekordu pliku"},
    {251, 252, "File record index out of range", "Indeks rekordu pliku poza zakresem"},
    {253, 255, "File record read error", "Błąd odczytu rekordu pliku"},
};

const EMCatalogueSection Section{"F/", "File i/o operation error", "Błąd operacji we/wy na pliku",
                                 EMException::IconWarning, Catalogue};

// Each line brings its own CR LF, so the catalogue text can follow directly; an empty value leaves
// no bare label behind.
void AddLabelled(AnsiString& text, const char* label, const AnsiString& value) {
    if (!value.empty()) text += label + value + "\r\n";
}

}  // namespace

EMFileError::EMFileError(int number, const Exception* cause) : EMFileError(EMFileErrorOrigin{}, number, cause) {}

EMFileError::EMFileError(const EMFileErrorOrigin& file, int number, const Exception* cause)
    : EMCatalogueErrorOf(Section, number, AnsiString(), cause), FFile(file) {
    AfterConstruction();
}

void EMFileError::Generate(const EMFileErrorOrigin& file, int number, const AnsiString& functionName) {
    // Capturing by reference is enough, because the lambda is called before this frame is left.
    EMRaiseWithLastError(functionName, [&](const Exception* cause) { return EMFileError(file, number, cause); });
}

AnsiString EMFileError::BrlDescription() const {
    AnsiString text;
    AddLabelled(text, "Type: ", FFile.Type);
    AddLabelled(text, "Object: ", FFile.Object);
    AddLabelled(text, "Path: ", FFile.Path);
    // Number 104 with only the path a.txt gives "Path: a.txt", CR LF and then the file opening
    // text.
    return text + EMCatalogueText(Catalogue, GetNumber());
}

std::unique_ptr<EMException> EMFileError::Clone() const { return std::make_unique<EMFileError>(GetNumber()); }

void EMFileError::Assign(const EMException& source) {
    // Must precede the base call, which may release the chain that source belongs to.
    if (const auto* same = AssignSource<EMFileError>(source)) FFile = same->FFile;
    EMCatalogueErrorOf::Assign(source);
}
