/*
 * Builds serial port errors from a number and a port name, and raises them with the failed system
 * call as cause. The port name is kept as the detail text of the base class, so there is no field
 * for it here and no Assign of its own. The description is put together on request, not stored.
 */
#include "library/foundation/EMPortError.h"

#include "library/foundation/EMCatalogue.h"
#include "library/foundation/EMWin32LastError.h"

namespace {

constexpr EMCatalogueEntry Catalogue[] = {
    {401, 401, "Port is open - invalid operation", "Port jest otwarty - operacja zabroniona"},
    {402, 402, "Port is closed - invalid operation", "Port jest zamknięty - operacja zabroniona"},
    {403, 403, "Port opening error", "Błąd otwarcia portu"},
    {404, 404, "Error while retrieving received bytes count", "Błąd pobierania liczby odebranych bajtów"},
    {405, 405, "DCB structure modification error", "Błąd podczas modyfikacji struktury DCB"},
    {406, 406, "Timeouts modification error", "Błąd podczas modyfikacji timeoutów"},
    {407, 407, "Buffer lengths modification error", "Błąd podczas modyfikacji długości buforów"},
    {408, 408, "Error while reading received data", "Błąd odczytu przysłanej informacji"},
    {409, 409, "Error while writing data for transition", "Błąd zapisu informacji do wysłania"},
    {410, 410, "Error while clearing input buffer", "Błąd podczas czyszczenia bufora wejściowego"},
    {411, 411, "Error while checking modem status", "Błąd podczas pobierania stanu modemu"},
    {412, 412, "Error while retrieving count of bytes awaiting transmission",
     "Błąd pobierania liczby niewysłanych bajtów"},
};

const EMCatalogueSection Section{"COM/", "Communication port error", "Błąd operacji na porcie komunikacyjnym",
                                 EMException::IconWarning, Catalogue};

}  // namespace

EMPortError::EMPortError(int number, const AnsiString& portName, const Exception* cause)
    : EMCatalogueErrorOf(Section, number, portName, cause) {
    AfterConstruction();
}

void EMPortError::Generate(int number, const AnsiString& portName, const AnsiString& functionName) {
    // The cause lives only while the lambda runs; the new error keeps its own deep copy of it.
    EMRaiseWithLastError(functionName, [&](const Exception* cause) { return EMPortError(number, portName, cause); });
}

AnsiString EMPortError::BrlDescription() const {
    AnsiString text;
    // Number 403 on COM3 gives "Port: COM3", CR LF and the port opening text; an unknown port
    // leaves the catalogue text alone.
    if (!GetPortName().empty()) text = "Port: " + GetPortName() + "\r\n";
    return text + EMCatalogueText(Catalogue, GetNumber());
}

std::unique_ptr<EMException> EMPortError::Clone() const {
    // The name has to be passed here, since the constructor is what stores the detail.
    return std::make_unique<EMPortError>(GetNumber(), GetPortName());
}
